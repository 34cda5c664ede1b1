// The simulation display and the signal generator on the page: graphs
// created and removed by ticking, fed by a run (sampled steps, window,
// pauses), the linked cursor, zoom and scroll carried to the linked graphs,
// saving a graph, the graph options and colours, the array graph, and the
// generator's window and menu feeding an input.

#include "support/ScriptedPrompts.h"

#include "charts/SignalChart.h"
#include "document/XMLClasses.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "shell/RandomGenerator.h"
#include "simulation/GeneratorClass.h"
#include "simulation/SimulationRunner.h"
#include "simulation/ui/GeneratorForm.h"
#include "simulation/ui/GrapheSimulFrame.h"
#include "simulation/ui/GrapheTabSimulForm.h"
#include "simulation/ui/CurveColours.h"
#include "simulation/ui/SimulFrame.h"
#include "simulation/ui/ValueGrid.h"
#include "stimuli/ui/ShapeDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using namespace tavilo;
using namespace tavilo::simulation;

namespace {

// Ceiling for both waits of runPast together. It is reached only when a run does not advance or
// pause, and turns a hang into a failed test.
constexpr int RunTimeoutMs = 30000;

// The example experiment with an internal array "Profil" of 3 elements,
// Profil[k] = k × Force, written beside a copy of its stimulus file.
QString writeDisplayDocument(const QString &directory)
{
    const QString resources = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/");
    QFile example(resources + QStringLiteral("Reaction.tvl"));
    if (!example.open(QIODevice::ReadOnly))
        qFatal("no example");
    QByteArray text = example.readAll();
    const QByteArray array = "  <CANINT NOM=\"Profil\" GENRE=\"PUR\" FENUMPAR=\"1000\" TAILLE=\"3\" FORMAT=\"Flottant\" "
                             "PROPAG=\"0\" VALEUR=\"0\" TAILLETAMPON=\"1000\" />\n";
    // Both insertions look for exact text of the example, indentation included, so they depend on
    // how Reaction.tvl is laid out. The channel goes in just before the trial type, which makes it
    // the last CANINT; a later test removes it by that place.
    text.insert(text.indexOf("  <ST NOM=\"Entrainement\""), array);
    QByteArray functions;
    // One gain and offset function per element, with parameters k and 0: Profil[2] gets 2 × Force
    // + 0. The three elements thus have known ratios, whatever the value of Force.
    for (const char *k : {"1", "2", "3"}) {
        functions += QByteArray("      <FONCTION GENRE=\"T\" TITRE=\"Profil ") + k
                     + "\" FICHIER=\"GainOffset\" DUREE=\"0\">\n        <ENTREE NOM=\"Force\" />\n"
                       "        <SORTIE NOM=\"Profil["
                     + k + "]\" />\n        <PARAM NOM=\"" + k + "\" />\n        <PARAM NOM=\"0\" />\n      </FONCTION>\n";
    }
    text.insert(text.indexOf("      <FONCTION GENRE=\"T\" TITRE=\"Filtrage\""), functions);
    const QString path = QDir(directory).filePath(QStringLiteral("affichage.tvl"));
    QFile out(path);
    // Comparing the count written with the size also catches a partial write, which would
    // otherwise show up later as a document that does not load.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        qFatal("cannot write the test document");
    QFile::copy(resources + QStringLiteral("Reaction_Consigne.dat"),
                QDir(directory).filePath(QStringLiteral("Reaction_Consigne.dat")));
    return path;
}

// Reads a file of little-endian 32-bit floats. A file that cannot be opened gives an empty list,
// and up to three bytes left at the end are ignored: 10 bytes give 2 values.
QList<float> floats(const QString &path)
{
    QFile file(path);
    QList<float> values;
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QByteArray bytes = file.readAll();
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        values << qFromLittleEndian<float>(bytes.constData() + i);
    return values;
}

} // namespace

// Each test works on a document and a page of its own, made by init() and released by cleanup(),
// which Qt Test calls around every test function. The helpers drive the page as a user would,
// through its list, actions and mouse events, and find widgets by object name, so those names are
// part of what the tests rely on.
class SimulDisplayTest : public QObject
{
    Q_OBJECT

private:
    // A missing widget ends the whole program through qFatal, so callers can use the result
    // without checking it. To test that something is absent, use findChild directly, or graph().
    template <class T>
    T *child(const QString &name) const
    {
        T *widget = m_frame->findChild<T *>(name);
        if (!widget)
            qFatal("no child %s", qPrintable(name));
        return widget;
    }

    // The match is exact, since "Force" is also the beginning of "Force_filtre".
    QListWidgetItem *item(const QString &name) const
    {
        const QList<QListWidgetItem *> found =
            child<QListWidget>(QStringLiteral("GraphCheckListBox"))->findItems(name, Qt::MatchExactly);
        if (found.isEmpty())
            qFatal("no channel %s", qPrintable(name));
        return found.front();
    }

    // Works through the item's check state, so the page reacts to the list's own signal. Setting a
    // state the item already has changes nothing.
    void tick(const QString &name, bool on = true)
    {
        item(name)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    // Null when the channel has no graph, which tests use to check a removal. The caption is
    // turned into the object name the page gave the frame: "Profil[2]" becomes
    // "Profil2GrapheSimulFrame".
    TGrapheSimulFrame *graph(const QString &caption) const
    {
        return m_frame->findChild<TGrapheSimulFrame *>(TGrapheSimulFrame::identifier(caption));
    }

    // Triggering a disabled action does nothing, so the selection an action depends on must be
    // made first.
    void trigger(const char *action) const { child<QAction>(QLatin1String(action))->trigger(); }

    // Builds a new runner for "Entrainement". The page shows its failures as text instead of
    // throwing them, so the absence of a runner is the sign of failure and the text goes into the
    // test's message.
    void reinitialise()
    {
        child<QComboBox>(QStringLiteral("STCombobox"))->setCurrentText(QStringLiteral("Entrainement"));
        trigger("ReinitAction");
        QVERIFY2(m_frame->runner(), qPrintable(m_frame->findChild<QWidget *>(QStringLiteral("MessageRichEdit"))
                                                   ->property("plainText")
                                                   .toString()));
    }

    // Runs until the runner has passed `index`, then pauses; false when the
    // run ended or did not get there.
    bool runPast(qint32 index)
    {
        // The same action starts, pauses and resumes, so it must be triggered exactly once for
        // each change.
        trigger("LancerSimulationAction");
        QElapsedTimer waited;
        waited.start();
        // The run advances while qWait processes events, and the page may drop its runner
        // meanwhile; the pointer is therefore fetched and checked again on every round.
        while (m_frame->runner() && m_frame->runner()->index() <= index && waited.elapsed() < RunTimeoutMs)
            QTest::qWait(5);
        if (!m_frame->runner() || m_frame->runner()->index() <= index)
            return false;
        // Paused once the batch under way is handed over.
        QSignalSpy paused(m_frame->runner(), &SimulationRunner::paused);
        trigger("LancerSimulationAction");
        while (m_frame->runner() && paused.isEmpty() && waited.elapsed() < RunTimeoutMs)
            QTest::qWait(5);
        return m_frame->runner() && !paused.isEmpty();
    }

    // A generator on Force: sample k = k (in steps of Force, period 1).
    TGenerator *rampOnForce(int samples)
    {
        // The generator action works on the current item of the list, not on the ticked ones.
        m_frame->findChild<QListWidget *>(QStringLiteral("GraphCheckListBox"))->setCurrentItem(item("Force"));
        trigger("GenerateurAction");
        auto *form = m_frame->findChild<TGeneratorForm *>();
        if (!form || !form->generator())
            qFatal("no generator window");
        TGenerator *generator = form->generator();
        // The signal has a sample at both ends, so with period 1 a duration of 9 gives 10 samples.
        generator->setDuration(samples - 1);
        for (qsizetype k = 0; k < generator->sampleCount(); ++k)
            generator->setValue(k, double(k));
        return generator;
    }

    // Finds the pixel of a time at mid-height of the plot. The mapping is read at each call,
    // because zooming, scrolling or a new layout changes it. Rounding to a pixel means the point
    // hit can be a few samples away from x.
    QPoint plotPoint(TGrapheSimulFrame *graph, double x) const
    {
        const charts::PlotMapping map = graph->chart()->mapping();
        return QPoint(int(std::lround(map.xToPixel(x))), int(map.plot.center().y()));
    }

    static QString label(const QWidget *graph, const char *name)
    {
        return graph->findChild<QLabel *>(QLatin1String(name))->text();
    }

    // Whether the cursor over `from` shows on `to` as well (each graph is
    // given a point at t = 0 first). With `to` null: the cursor shows on
    // `from`, no graph it was linked to being touched.
    bool cursorReaches(TGrapheSimulFrame *from, TGrapheSimulFrame *to)
    {
        // The cursor needs a point to mark, so graphs that no run has fed get one. A null `to` is
        // passed over.
        for (TGrapheSimulFrame *each : {from, to}) {
            if (each && each->points().window().empty()) {
                each->points().add(0.0, 1.0);
                each->pointsChanged();
            }
        }
        QCoreApplication::processEvents(); // laid out again
        // Entering and leaving are sent by hand around the move. Leaving takes the markers away
        // again, so the result has to be read before it, and the next call starts with none.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(from->chart(), &enter);
        QTest::mouseMove(from->chart(), plotPoint(from, 0.0));
        const bool reached = from->chart()->hasMarker(1) && (!to || to->chart()->hasMarker(1));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(from->chart(), &leave);
        return reached;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The configuration and the current document are shared by the whole program, so
        // everything the page reads is set here before it is created. The experiments directory is
        // the temporary one, which keeps written files out of the resources.
        shell::Configuration &c = shell::programConfiguration();
        c.RepRacine = QStringLiteral(TAVILO_RESOURCE_DIR "/");
        c.RepFichiersInf = QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/");
        c.RepManips = m_dir->path() + QLatin1Char('/');
        c.NbProcess = 1;
        c.NumProcess = 1;
        shell::currentDocument().load(writeDisplayDocument(m_dir->path()));
        // "Entrainement" lasts 1000 s instead of 2, longer than any test.
        for (document::TXMLSTType trialType : shell::currentDocument().root().ST()) {
            // The loop variables are copies, but they stand for nodes of the same document: the
            // new duration reaches the document itself, before loadFromDocument reads it.
            for (document::TXMLBLOCType block : trialType.BLOC()) {
                for (document::TXMLFONCTIONType function : block.FONCTION()) {
                    if (function.FICHIER() == QLatin1String("Duree"))
                        function.PARAM().Items(0).setNOM(QStringLiteral("1000"));
                }
            }
        }
        m_frame = std::make_unique<SimulFrame>();
        m_frame->resize(1000, 700);
        // Shown for real, because the tests ask for isVisible(), which is false for a widget whose
        // parent is hidden.
        m_frame->show();
        m_frame->loadFromDocument();
    }

    void cleanup()
    {
        // The page goes first, so it is never left working on a closed document.
        m_frame.reset();
        shell::currentDocument().close();
    }

    void tickingCreatesAndRemovesExactlyItsGraph()
    {
        tick(QStringLiteral("Force"));
        tick(QStringLiteral("Profil[2]"));
        tick(QStringLiteral("Profil"));
        QCoreApplication::processEvents(); // the graphs are laid out
        TGrapheSimulFrame *element = m_frame->findChild<TGrapheSimulFrame *>(QStringLiteral("Profil2GrapheSimulFrame"));
        QVERIFY(element);
        QCOMPARE(element->caption(), QStringLiteral("Profil[2]"));
        QCOMPARE(element->findChild<QLabel *>(QStringLiteral("CaptionLabel"))->text(), QStringLiteral("Profil[2]"));
        // Checked in both directions, because the link between two graphs has to be made on each
        // of them.
        QVERIFY(cursorReaches(graph(QStringLiteral("Force")), element));
        QVERIFY(cursorReaches(element, graph(QStringLiteral("Force"))));

        // Both share the graph area's height; one splitter moves every name panel.
        const int height = child<QScrollArea>(QStringLiteral("GraphScrollBox"))->viewport()->height();
        // Only the two channel graphs share the height, since the array graph is a window of its
        // own. An odd height is rounded: 601 gives 301 for each.
        QCOMPARE(element->height(), int(std::lround(height / 2.0)));
        QCOMPARE(graph(QStringLiteral("Force"))->height(), element->height());
        QCOMPARE(element->namePanelWidth(), 97);
        auto *splitter = element->findChild<QSplitter *>(QStringLiteral("Splitter"));
        splitter->setSizes({150, 600});
        // setSizes moves the handle without emitting splitterMoved, which a drag by the user would
        // emit, so the signal is sent by hand.
        Q_EMIT splitter->splitterMoved(150, 1);
        QCOMPARE(graph(QStringLiteral("Force"))->namePanelWidth(), 150);

        auto *array = m_frame->findChild<TGrapheTabSimulForm *>(QStringLiteral("ProfilGrapheTabSimulForm"));
        // The array graph is an independent window on screen but still a child object of the page,
        // which is why findChild reaches it.
        QVERIFY(array);
        QVERIFY(array->isWindow());
        QVERIFY(array->isVisible());
        QCOMPARE(array->windowTitle(), QStringLiteral("Profil"));
        QCOMPARE(array->height(), 115);
        QVERIFY(array->windowFlags() & Qt::WindowStaysOnTopHint);

        tick(QStringLiteral("Profil[2]"), false);
        QVERIFY(!m_frame->findChild<TGrapheSimulFrame *>(QStringLiteral("Profil2GrapheSimulFrame")));
        QVERIFY(graph(QStringLiteral("Force")));
        // With the linked graph deleted, moving the cursor must work on the remaining one alone.
        // The call also processes events, so the layout is up to date for the height check that
        // follows.
        QVERIFY(cursorReaches(graph(QStringLiteral("Force")), nullptr));
        QCOMPARE(graph(QStringLiteral("Force"))->height(), height);
        tick(QStringLiteral("Profil"), false);
        QVERIFY(!m_frame->findChild<TGrapheTabSimulForm *>());

        // Closing the document takes every graph.
        tick(QStringLiteral("Profil"));
        m_frame->clearPage();
        QVERIFY(!m_frame->findChild<TGrapheSimulFrame *>());
        QVERIFY(!m_frame->findChild<TGrapheTabSimulForm *>());
    }

    void aRefreshFromTheDocumentRetimesTheGraphsAndDropsWhatLeft()
    {
        // The generator is made before the document changes, to check that a refresh adapts the
        // existing object instead of replacing it: the same pointer is read again below.
        TGenerator *generator = rampOnForce(10);
        tick(QStringLiteral("Force"));
        tick(QStringLiteral("Profil[2]"));
        tick(QStringLiteral("Profil"));
        const document::TXMLROOTType root = shell::currentDocument().root();
        root.EAN().Items(0).setFE(500); // Force: period 2
        // Profil is the last internal channel. Removing it must take away both the graph of its
        // element and the window of the whole array.
        root.CANINT().Remove(root.CANINT().Items(root.CANINT().Count() - 1));
        // Changing the document does not touch the page; the refresh is what brings the two
        // together. At 500 Hz against the 1 kHz loop, Force now has a point every 1000 / 500 = 2
        // steps.
        m_frame->refreshOnShow();
        QCOMPARE(graph(QStringLiteral("Force"))->points().period(), 2);
        QCOMPARE(generator->period(), 2);
        QVERIFY(!graph(QStringLiteral("Profil[2]")));
        QVERIFY(!m_frame->findChild<TGrapheTabSimulForm *>());
        QVERIFY(cursorReaches(graph(QStringLiteral("Force")), nullptr));

        // The input gone, its generator goes and the window forgets it.
        root.EAN().Delete(0);
        // `generator` must not be used after this call. The window survives its input: it is still
        // found, but hidden and without a generator.
        m_frame->refreshOnShow();
        QVERIFY(!graph(QStringLiteral("Force")));
        auto *form = m_frame->findChild<TGeneratorForm *>();
        QVERIFY(!form->generator());
        QVERIFY(!form->isVisible());
    }

    void aRunShowsTheGeneratedInputAndItsOutputsInTheirWindow()
    {
        // 100000 samples last 100 s at 1 kHz, far more than the test runs, so the ramp keeps
        // rising and every step has a value of its own.
        TGenerator *generator = rampOnForce(100000);
        tick(QStringLiteral("Force"));
        tick(QStringLiteral("Force_filtre"));
        tick(QStringLiteral("Profil"));
        reinitialise();
        // More than two windows long, so the window has filled and moved on from t = 0 by the time
        // it is checked.
        QVERIFY(runPast(2500));

        // W = U = 1 s at 1 kHz: at most 1001 points, gathered by 1000, each
        // the value the generator gave at its step.
        for (const QString &name : {QStringLiteral("Force"), QStringLiteral("Force_filtre")}) {
            const ChannelGraphPoints &points = graph(name)->points();
            QCOMPARE(points.bufferSize(), 1000);
            QCOMPARE(points.pendingCount(), 0); // brought up to date at the pause
            const std::span<const float> window = points.window();
            QCOMPARE(window.size(), size_t(1001));
            // Turns the window's start back into an Index, the first step being at t = 0: a window
            // that starts at 1.5 s begins with Index 1501.
            const qint32 first = qint32(std::lround(points.windowStart() * 1000)) + 1;
            // The filtered channel is held to the same values as Force, so in this document it
            // passes its input on unchanged and within the same step.
            for (size_t k = 0; k < window.size(); ++k)
                QCOMPARE(window[k], float(generator->valueAt(first + qint32(k))));
            // The 1001 points follow one another without a gap up to the last step taken: from
            // Index 1501 they end at 2501.
            QCOMPARE(first + 1000, m_frame->runner()->index());
            QCOMPARE(graph(name)->chart()->series(0).samples().back(), window.back());
        }

        // Resumed, then paused again: the points shown at the pause come once.
        QVERIFY(runPast(m_frame->runner()->index() + 1500));
        const ChannelGraphPoints &points = graph(QStringLiteral("Force"))->points();
        // A point drawn twice or lost around the pause would shift the ones after it, and the ramp
        // shows that at once: the value at Index i is i - 1.
        const qint32 first = qint32(std::lround(points.windowStart() * 1000)) + 1;
        for (size_t k = 0; k < points.window().size(); ++k)
            QCOMPARE(points.window()[k], float(first + qint32(k) - 1));

        // The array: element k at x = k − 1, Profil[k] = k × Force.
        auto *array = m_frame->findChild<TGrapheTabSimulForm *>(QStringLiteral("ProfilGrapheTabSimulForm"));
        // The array graph may be brought up to date a little later than the channel graphs, so its
        // three points are waited for.
        QTRY_COMPARE(array->chart()->series(0).count(), 3);
        const auto elements = array->chart()->series(0).samples();
        // The elements are compared with one another, not with a fixed value, because the step
        // they show depends on when the pause fell. Equal ratios also prove that all three come
        // from the same step.
        QCOMPARE(elements[1], 2 * elements[0]);
        QCOMPARE(elements[2], 3 * elements[0]);
        // The run is well past Index 1000, so a smaller value would be one left from its
        // beginning.
        QVERIFY(elements[0] > 1000);

        // Stopping shows the rest and keeps the graphs; a new library
        // empties them.
        trigger("ArreterSimulationAction");
        QVERIFY(!m_frame->runner());
        QVERIFY(!graph(QStringLiteral("Force"))->points().window().empty());
        reinitialise();
        QVERIFY(graph(QStringLiteral("Force"))->points().window().empty());
        // The same window is read through the pointer taken before: a new library empties the
        // graphs without creating them again.
        QCOMPARE(array->chart()->series(0).count(), 0);
    }

    void emptyBuffersAreWarnedOfAtTheFirstRunAndSavingAnEmptyGraphWritesNothing()
    {
        // Stands in for the program's dialogs: the answers queued here are given in order, and
        // messages are recorded instead of shown.
        test::ScriptedPrompts prompts;
        tick(QStringLiteral("Force"));
        // 0.0004 s at 1 kHz is 0.4 of a point, less than one whole point, so the buffer size comes
        // out as 0.
        child<QLineEdit>(QStringLiteral("MAJAffichageLabeledEdit"))->setText(QStringLiteral("0.0004"));
        reinitialise();
        // Nothing drawn yet: saving says so and writes nothing.
        prompts.files.enqueue(m_dir->filePath(QStringLiteral("vide.sau")));
        graph(QStringLiteral("Force"))->findChild<QToolButton *>(QStringLiteral("SaveButton"))->click();
        QCOMPARE(prompts.messages, QStringList{QStringLiteral("Aucun point dans le canal...")});
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("vide.sau"))));

        QVERIFY(runPast(10));
        // The first message is the one from saving. The warning comes with the run, not with the
        // new library: only the saving message was there before runPast.
        QCOMPARE(prompts.messages.mid(1), QStringList{QStringLiteral("Attention taille Buffer Graphe nulle")});
        // Without a buffer every point shows at once.
        QVERIFY(graph(QStringLiteral("Force"))->points().window().size() > 10);

        // A graph ticked during the run is set up with the same options.
        tick(QStringLiteral("Force_filtre"));
        QCOMPARE(prompts.messages.last(), QStringLiteral("Attention taille Buffer Graphe nulle"));
        // The visible window does not depend on the missing buffer: 1 s at 1 kHz is still 1000.
        QCOMPARE(graph(QStringLiteral("Force_filtre"))->points().visibleSize(), 1000);
        QVERIFY(runPast(m_frame->runner()->index() + 100));
        QVERIFY(!graph(QStringLiteral("Force_filtre"))->points().window().empty());
    }

    void saveWritesTheMostRecentPointsOfTheWindow()
    {
        test::ScriptedPrompts prompts;
        rampOnForce(100000);
        tick(QStringLiteral("Force"));
        reinitialise();
        // Past 2200 steps the window has moved on, so a file starting with the first points of the
        // run would fail the checks below.
        QVERIFY(runPast(2200));
        const QString file = m_dir->filePath(QStringLiteral("force.sau"));
        prompts.files.enqueue(file);
        graph(QStringLiteral("Force"))->findChild<QToolButton *>(QStringLiteral("SaveButton"))->click();
        const QList<float> saved = floats(file);
        // 1001 points of 4 bytes each: the whole window and nothing else.
        QCOMPARE(QFileInfo(file).size(), qint64(4004));
        // The ramp's value is its Index − 1: the last one is the last step's.
        QCOMPARE(saved.back(), float(m_frame->runner()->index() - 1));
        // Rising by 1 at each step, 1001 consecutive points span exactly 1000.
        QCOMPARE(saved.front(), saved.back() - 1000);
    }

    void theCursorShowsOnEveryChannelGraphWithItsOwnValues()
    {
        rampOnForce(100000);
        tick(QStringLiteral("Force"));
        tick(QStringLiteral("Profil[2]"));
        reinitialise();
        QVERIFY(runPast(1500));
        TGrapheSimulFrame *force = graph(QStringLiteral("Force"));
        TGrapheSimulFrame *element = graph(QStringLiteral("Profil[2]"));
        const double t = force->points().windowStart() + 0.2505; // between two points
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(force->chart(), &enter);
        // Entering one graph is enough to show the value labels of all linked graphs, before the
        // mouse has moved.
        QVERIFY(force->findChild<QLabel *>(QStringLiteral("ValueLabel"))->isVisible());
        QVERIFY(element->findChild<QLabel *>(QStringLiteral("ValueLabel"))->isVisible());

        QTest::mouseMove(force->chart(), plotPoint(force, t));
        QVERIFY(force->chart()->hasMarker(1));
        QVERIFY(element->chart()->hasMarker(1));
        // Both labels read the point of the same time, each its own value.
        const QString time = label(force, "TimeLabel");
        QVERIFY(time.startsWith(QLatin1String("t = ")));
        QCOMPARE(label(element, "TimeLabel"), time);
        bool sameStep = false;
        const std::span<const float> forces = force->points().window();
        const std::span<const float> elements = element->points().window();
        // The target lies between points 250 and 251, and a pixel can cover several points, so the
        // cursor may settle on a neighbour. Every point from 245 to 255 is tried, and one of them
        // must explain both labels at the same position in both windows.
        for (size_t k = 245; k < 256; ++k) {
            // Exact comparison holds here: the ramp gives whole numbers small enough for a float,
            // and so are their doubles.
            sameStep = sameStep
                       || (label(force, "ValueLabel") == QStringLiteral("A = ") + force->chart()->formatValue(forces[k])
                           && label(element, "ValueLabel") == QStringLiteral("A = ") + element->chart()->formatValue(elements[k])
                           && elements[k] == 2 * forces[k]);
        }
        QVERIFY2(sameStep, qPrintable(label(force, "ValueLabel") + QLatin1Char(' ') + label(element, "ValueLabel")));

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(force->chart(), &leave);
        QVERIFY(!force->chart()->hasMarker(1));
        QVERIFY(!element->chart()->hasMarker(1));
        QVERIFY(!element->findChild<QLabel *>(QStringLiteral("ValueLabel"))->isVisible());
    }

    void zoomUndoAndScrollAreCarriedToTheLinkedGraphs()
    {
        rampOnForce(100000);
        tick(QStringLiteral("Force"));
        tick(QStringLiteral("Force_filtre"));
        reinitialise();
        QVERIFY(runPast(1500));
        TGrapheSimulFrame *force = graph(QStringLiteral("Force"));
        charts::SignalChart *linked = graph(QStringLiteral("Force_filtre"))->chart();
        const double start = force->points().windowStart();
        // The drag runs right and downwards, from 20 pixels above mid-height to 20 below, since
        // that direction zooms in. The same two points taken backwards undo the zoom at the end of
        // the test.
        const QPoint from = plotPoint(force, start + 0.2) - QPoint(0, 20);
        const QPoint to = plotPoint(force, start + 0.6) + QPoint(0, 20);
        QTest::mousePress(force->chart(), Qt::LeftButton, {}, from);
        QTest::mouseMove(force->chart(), to);
        QTest::mouseRelease(force->chart(), Qt::LeftButton, {}, to);
        QVERIFY(force->chart()->isZoomed());
        QVERIFY(linked->isZoomed());
        // Only the limits in time are compared; nothing is required of the linked graph's vertical
        // scale.
        QCOMPARE(linked->mapping().xMin, force->chart()->mapping().xMin);
        QCOMPARE(linked->mapping().xMax, force->chart()->mapping().xMax);

        QTest::mousePress(force->chart(), Qt::RightButton, {}, to);
        // Dragging the plot 80 pixels to the left with the right button brings later times into
        // view, so the lower limit rises above the one the zoom had set.
        QTest::mouseMove(force->chart(), to - QPoint(80, 0));
        QTest::mouseRelease(force->chart(), Qt::RightButton, {}, to - QPoint(80, 0));
        QVERIFY(force->chart()->mapping().xMin > start + 0.2);
        QCOMPARE(linked->mapping().xMin, force->chart()->mapping().xMin);

        QTest::mousePress(force->chart(), Qt::LeftButton, {}, to);
        QTest::mouseMove(force->chart(), from);
        QTest::mouseRelease(force->chart(), Qt::LeftButton, {}, from);
        QVERIFY(!force->chart()->isZoomed());
        QVERIFY(!linked->isZoomed());
    }

    void graphOptionsAndColoursApplyToTheGraphs()
    {
        test::ScriptedPrompts prompts;
        // Each graph draws its colour from the program's generator, in
        // ticking order, channel graph or array graph alike.
        shell::programRandom().seed(2024);
        // A second generator with the same seed gives the same sequence. Its draws must be made in
        // the order the graphs were ticked, one per graph, or the colours no longer correspond.
        shell::RandomGenerator same(2024);
        tick(QStringLiteral("Force"));
        tick(QStringLiteral("Profil"));
        QCOMPARE(graph(QStringLiteral("Force"))->chart()->series(0).style().colour,
                 curveColour(same.below(CurveColourCount)));
        QCOMPARE(m_frame->findChild<TGrapheTabSimulForm *>(QStringLiteral("ProfilGrapheTabSimulForm"))
                     ->chart()->series(0).style().colour,
                 curveColour(same.below(CurveColourCount)));
        QCOMPARE(curveColour(0), QColor(0, 255, 255)); // aqua first, yellow last
        QCOMPARE(curveColour(CurveColourCount - 1), QColor(255, 255, 0));
        charts::SignalChart *chart = graph(QStringLiteral("Force"))->chart();
        charts::SignalChart *arrayChart =
            m_frame->findChild<TGrapheTabSimulForm *>(QStringLiteral("ProfilGrapheTabSimulForm"))->chart();
        // The state before any option is touched, so that the checks after the changes prove an
        // effect.
        QVERIFY(!chart->isAxisVisible(Qt::Horizontal));
        QVERIFY(chart->series(0).style().stairs);
        QCOMPARE(chart->background(), QColor(Qt::black));

        auto *options = child<QWidget>(QStringLiteral("GraphOptions"));
        options->findChild<QCheckBox *>(QStringLiteral("XAxisCheck"))->setChecked(true);
        options->findChild<QCheckBox *>(QStringLiteral("StairsCheck"))->setChecked(false);
        options->findChild<QSpinBox *>(QStringLiteral("LineWidthSpin"))->setValue(3);
        // The settings for points can be reached only while points are shown.
        QVERIFY(!options->findChild<QWidget *>(QStringLiteral("PointGroup"))->isEnabled());
        options->findChild<QCheckBox *>(QStringLiteral("PointsCheck"))->setChecked(true);
        QVERIFY(options->findChild<QWidget *>(QStringLiteral("PointGroup"))->isEnabled());
        // One set of options serves both kinds of graph, the channel graphs on the page and the
        // array window.
        for (charts::SignalChart *each : {chart, arrayChart}) {
            QVERIFY(each->isAxisVisible(Qt::Horizontal));
            QVERIFY(!each->series(0).style().stairs);
            QCOMPARE(each->series(0).style().penWidth, 3);
            QVERIFY(each->series(0).style().pointsVisible);
        }
        // A graph ticked afterwards takes the options shown.
        tick(QStringLiteral("Detection"));
        QCOMPARE(graph(QStringLiteral("Detection"))->chart()->series(0).style().penWidth, 3);

        // Answers the colour dialog that the button's click opens.
        prompts.colours.enqueue(QColor(12, 34, 56));
        graph(QStringLiteral("Force"))->findChild<QToolButton *>(QStringLiteral("ColourButton"))->click();
        QCOMPARE(chart->series(0).style().colour, QColor(12, 34, 56));
        // The caption and the button panel take it too.
        TGrapheSimulFrame *force = graph(QStringLiteral("Force"));
        QCOMPARE(force->findChild<QLabel *>(QStringLiteral("CaptionLabel"))->palette().color(QPalette::WindowText),
                 QColor(12, 34, 56));
        QCOMPARE(force->findChild<QWidget *>(QStringLiteral("ButtonPanel"))->palette().color(QPalette::Window),
                 QColor(12, 34, 56));
    }

    void theGeneratorWindowEditsTheSignalOfAnInputOnly()
    {
        test::ScriptedPrompts prompts;
        auto *list = child<QListWidget>(QStringLiteral("GraphCheckListBox"));
        QAction *use = child<QAction>(QStringLiteral("UtiliserGenerateurAction"));
        QAction *open = child<QAction>(QStringLiteral("GenerateurAction"));
        // An output cannot be given a signal, so neither generator action is offered for it.
        list->setCurrentItem(item(QStringLiteral("Force_filtre")));
        QVERIFY(!open->isEnabled());
        QVERIFY(!use->isEnabled());
        list->setCurrentItem(item(QStringLiteral("Force")));
        QVERIFY(open->isEnabled());
        // Selecting the input creates no generator yet; the check mark appears once the window has
        // been opened, as seen further down.
        QVERIFY(!use->isChecked());
        open->trigger();

        auto *form = m_frame->findChild<TGeneratorForm *>();
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("Simulation - Génération du signal \"Force\""));
        // An analogue input takes the continuous shapes but not the levels. The digital input at
        // the end of the test has it the other way round.
        QVERIFY(form->findChild<QAction *>(QStringLiteral("ApplSinusAction"))->isEnabled());
        QVERIFY(!form->findChild<QAction *>(QStringLiteral("ApplNivAction"))->isEnabled());
        QCOMPARE(form->findChild<QAction *>(QStringLiteral("ApplRampeAction"))->text(),
                 QStringLiteral("Appliquer  \"Rampe\""));

        // Duration, then a sine through the shape dialog.
        auto *duration = form->findChild<QLineEdit *>(QStringLiteral("DurationEdit"));
        QCOMPARE(duration->text(), QStringLiteral("0"));
        duration->setText(QStringLiteral("1000"));
        // The text is taken over when Return is pressed; setText alone does not commit it.
        QTest::keyClick(duration, Qt::Key_Return);
        TGenerator *generator = form->generator();
        QCOMPARE(generator->sampleCount(), 1001);
        form->findChild<QAction *>(QStringLiteral("ApplSinusAction"))->trigger();
        auto *dialog = form->findChild<stimuli::TShapeDialog *>();
        QVERIFY(dialog->isVisible());
        // The fields describe one period over 1000 ms with amplitude 2. A quarter of the way, at
        // sample 250, the sine is at +2, and at sample 750 it is at -2.
        const QStringList sine{"0", "1000", "2", "1", "0", "0"};
        for (int k = 0; k < sine.size(); ++k)
            dialog->findChild<QLineEdit *>(QStringLiteral("Sinus_%1").arg(k))->setText(sine[k]);
        dialog->apply();
        QVERIFY(std::abs(generator->value(250) - 2.0) < 1e-9);
        auto *generatorChart = form->findChild<charts::SignalChart *>(QStringLiteral("GeneratorChart"));
        QCOMPARE(generatorChart->series(0).count(), 1001);
        // The chart holds floats and the generator doubles, hence the wider tolerance here than
        // for the generator's own value.
        QVERIFY(std::abs(generatorChart->series(0).samples()[750] + 2.0f) < 1e-6f);

        // ".sim" save and open through the file dialogs.
        const QString file = m_dir->filePath(QStringLiteral("sinus.sim"));
        prompts.files.enqueue(file);
        form->findChild<QAction *>(QStringLiteral("SaveAsAction"))->trigger();
        // The file is the bare samples, 8 bytes each, without a header: 8008 bytes for 1001
        // samples.
        QCOMPARE(QFileInfo(file).size(), qint64(1001 * 8));
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("FileNameLabel"))->text(), file);
        // Cut down to a single sample first, so that finding 1001 again proves they came from the
        // file.
        generator->setDuration(0);
        prompts.files.enqueue(file);
        form->findChild<QAction *>(QStringLiteral("OpenAction"))->trigger();
        QCOMPARE(generator->sampleCount(), 1001);
        QCOMPARE(duration->text(), QStringLiteral("1000"));
        QFile broken(m_dir->filePath(QStringLiteral("coupe.sim")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Seven bytes cannot be whole 8-byte samples. The file must be refused with a message, and
        // the signal already there must stay as it was.
        broken.write("1234567");
        broken.close();
        prompts.files.enqueue(broken.fileName());
        form->findChild<QAction *>(QStringLiteral("OpenAction"))->trigger();
        QVERIFY(prompts.messages.last().contains(QStringLiteral("multiple de 8")));
        QCOMPARE(generator->sampleCount(), 1001);

        // The menu's check mark follows the use flag of the selected input.
        list->setCurrentItem(item(QStringLiteral("Force")));
        QVERIFY(use->isChecked());
        // The action toggles the flag of the selected input's generator without deleting it.
        use->trigger();
        QVERIFY(!generator->isUsed());

        // A digital input: the level shapes.
        list->setCurrentItem(item(QStringLiteral("Bouton")));
        open->trigger();
        // The window is reused for another input: the same form takes a new title, other shapes
        // and the other generator.
        QCOMPARE(form->windowTitle(), QStringLiteral("Simulation - Génération du signal \"Bouton\""));
        QVERIFY(form->findChild<QAction *>(QStringLiteral("ApplNivAction"))->isEnabled());
        QVERIFY(!form->findChild<QAction *>(QStringLiteral("ApplSinusAction"))->isEnabled());
        QVERIFY(form->generator()->wholeNumbers());

        // Closing the document releases the generators and the window.
        m_frame->clearPage();
        // The form is still a valid object after clearPage, merely hidden and without a generator,
        // so it can be asked.
        QVERIFY(!form->isVisible());
        QVERIFY(!form->generator());
    }

    void aGeneratorFeedsItsInputUnlessItsUseFlagIsCleared()
    {
        TGenerator *generator = rampOnForce(2);
        // Both samples get the same value, so the result does not depend on which of the two steps
        // is looked at. This replaces the ramp that the helper filled in.
        generator->setValue(0, 7.5);
        generator->setValue(1, 7.5);
        auto *grid = child<ValueGrid>(QStringLiteral("CanauxValueListEditor"));
        reinitialise();
        // Stepped directly on the runner, so the number of steps is exact and no event loop is
        // involved.
        m_frame->runner()->runSteps(2);
        // The grid is read after stopping, when it shows the run's last values. Force_filtre
        // passes Force on, so it tells which value the input really had.
        trigger("ArreterSimulationAction");
        QCOMPARE(grid->text(QStringLiteral("Force_filtre")), QStringLiteral("7.5"));

        // Cleared: the grid's value again, the generator kept.
        grid->setValue(QStringLiteral("Force"), 1.25);
        child<QListWidget>(QStringLiteral("GraphCheckListBox"))->setCurrentItem(item(QStringLiteral("Force")));
        child<QAction>(QStringLiteral("UtiliserGenerateurAction"))->trigger();
        QVERIFY(!generator->isUsed());
        // A new runner is needed for the second run, as stopping released the first. It has to
        // take the value confirmed in the grid, because the generator's flag is now cleared.
        reinitialise();
        m_frame->runner()->runSteps(2);
        trigger("ArreterSimulationAction");
        QCOMPARE(grid->text(QStringLiteral("Force_filtre")), QStringLiteral("1.25"));
        QCOMPARE(m_frame->findChild<TGeneratorForm *>()->generator(), generator);
    }

private:
    // Declared before the page, so it is destroyed after it; deleting it removes the document and
    // whatever a test saved there. init() replaces it for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimulFrame> m_frame;
};

// Supplies main() with the application object that widgets require. The moc output is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(SimulDisplayTest)
#include "SimulDisplayTest.moc"

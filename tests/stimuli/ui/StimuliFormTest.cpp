// The stimulus editor wired to its model: opening from a Stimulus function,
// the lists and the shape dialog's target, saving on close, the question
// for a missing file, and what the function takes back.

#include "support/ScriptedPrompts.h"

#include "document/ProtocolDocument.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"
#include "shell/Configuration.h"
#include "pages/Placement.h"
#include "stimuli/StimuliClass.h"
#include "stimuli/ui/EditStimulusFunction.h"
#include "stimuli/ui/ShapeDialog.h"
#include "stimuli/ui/StimuliForm.h"
#include "stimuli/ui/StimulusChart.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <sstream>

using namespace tavilo;
using namespace tavilo::stimuli;

namespace {

// Drives the real editor window with scripted answers in place of message boxes and file dialogs.
// Two routes are used: editStimulusFunction, which blocks in a modal window and writes the result
// to the document itself, and openEditor, which shows the window without blocking and leaves the
// result in the editor. Each test puts its stimulus files in the temporary folder first, acts on
// widgets found by object name, then checks the window, the prompts, the files and the function.
// Prompts, protocol and configuration are renewed for each test, but the folder is shared by all
// of them.
const QByteArray kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<ROOT>
  <EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="x"><DUMMYNODEEXPE /></EXPERIENCE>
  <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" />
  <CTRLSAN AMPLITUDE="-10-10V" />
  <CTRLESNUM FE="1000" />
  <SAN NOM="Consigne" FE="1000" NUMERO="1" TAILLETAMPON="100" />
  <SAN NOM="Lent" FE="250" NUMERO="2" TAILLETAMPON="100" />
  <SNUM NOM="Led" NUMERO="17" TAILLETAMPON="100" />
  <ST NOM="A" FULLSCREEN="0" STATUSBAR="1">
    <BLOC NOM="B" GENRE="NORMAL">
      <FONCTION GENRE="S" TITRE="Stim" FICHIER="a.dat" DUREE="0">
        <SORTIE NOM="Consigne" />
        <ADBASIC /><PASCAL />
      </FONCTION>
      <FONCTION GENRE="S" TITRE="Autre" FICHIER="shared.dat" DUREE="0" />
    </BLOC>
  </ST>
</ROOT>
)";

QStringList listed(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

void select(QListWidget *list, const QStringList &names)
{
    // Starting from an empty selection makes the names given here the whole selection; a name that
    // is not in the list is passed over.
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i) {
        if (names.contains(list->item(i)->text())) {
            list->item(i)->setSelected(true);
            // The explicit Select command makes the item current without clearing the items
            // already selected, which the tests with two channels depend on.
            list->setCurrentItem(list->item(i), QItemSelectionModel::Select);
        }
    }
}

// Looks a widget or action up by type and object name. A missing one ends the program through
// qFatal, so callers use the result without testing for null.
template <class T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

// Qt Test runs all the slots on this one object, so m_dir and the files in it last from one test
// to the next.
class StimuliFormTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<document::ProtocolDocument> m_protocol;
    shell::Configuration m_configuration;
    std::unique_ptr<test::ScriptedPrompts> m_prompts;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString documentPath() const { return path(QStringLiteral("manip.tvl")); }
    // Index 0 is the function on a.dat that most tests edit; index 1 is "Autre", which is there to
    // claim shared.dat.
    document::TXMLFONCTIONType function(int index = 0) const
    {
        return m_protocol->root().ST().Items(0).BLOC().Items(0).FONCTION().Items(index);
    }

    // Every stimulus is added at 1000, even for Lent, whose channel runs at 250.
    void writeSet(const QString &name, const QStringList &titles, double duration)
    {
        TStimuli set;
        set.SetDuration(duration);
        for (const QString &title : titles)
            set.Add(title, 1000);
        set.Write(path(name), 1000);
    }

    // Opens the window without a nested event loop, so the test goes on beside it. Scripted
    // answers must be queued before the call, since openSet may ask about a missing file. Null
    // means the set could not be opened.
    std::unique_ptr<TStimuliForm> openEditor(int index = 0)
    {
        auto editor = createStimulusEditor(nullptr, function(index), m_configuration, documentPath());
        if (!editor->openSet())
            return nullptr;
        editor->show();
        return editor;
    }

private Q_SLOTS:
    void init()
    {
        m_protocol = std::make_unique<document::ProtocolDocument>();
        // The path gives the document a place in the temporary folder, where the relative names
        // a.dat and shared.dat are then looked for.
        m_protocol->loadFromBytes(kDocument, documentPath());
        m_configuration = shell::defaultConfiguration(m_dir.path());
        // This setting and the decimal separator below belong to the whole program, not to the
        // test object.
        shell::programConfiguration().ShowAlphaBlending = false;
        m_prompts = std::make_unique<test::ScriptedPrompts>();
        platform::setDecimalSeparator(u'.');
        // A file left by the test before would hide the missing-file case; tests that need a.dat
        // write it themselves.
        QFile::remove(path(QStringLiteral("a.dat")));
    }

    void cleanup()
    {
        m_prompts.reset();
        platform::resetDecimalSeparator();
    }

    // The whole road: opened from the function, a sine drawn through the
    // shape dialog, the duration changed; closing saves without asking and
    // the function takes back file, outputs and duration.
    void editsASineAndSavesOnClose()
    {
        writeSet(QStringLiteral("a.dat"), {"Consigne"}, 1000);
        bool checked = false;
        // editStimulusFunction does not return until its window closes, so the steps are queued
        // beforehand and run inside the modal event loop. A failed check leaves only the lambda,
        // which is why checked is set on its last line and tested outside.
        QTimer::singleShot(0, this, [&] {
            auto *editor = qobject_cast<TStimuliForm *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Edition des Stimuli - a.dat"));
            QCOMPARE(listed(child<QListWidget>(editor, "UsedList")), QStringList{"Consigne"});
            QCOMPARE(listed(child<QListWidget>(editor, "AvailableList")), (QStringList{"Lent", "Led"}));
            QCOMPARE(child<QLineEdit>(editor, "DurationEdit")->text(), QStringLiteral("1000"));

            select(child<QListWidget>(editor, "UsedList"), {"Consigne"});
            QVERIFY(child<QAction>(editor, "ApplSinusAction")->isEnabled());
            // Consigne is an analog channel: it is offered the sine but not the level shape, which
            // belongs to digital signals.
            QVERIFY(!child<QAction>(editor, "ApplNivAction")->isEnabled());
            child<QAction>(editor, "ApplSinusAction")->trigger();
            TShapeDialog *dialog = editor->shapeDialog();
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->currentShape() == Shape::Sinus);
            const char *fields[] = {"Sinus_0", "Sinus_1", "Sinus_2", "Sinus_3", "Sinus_4", "Sinus_5"};
            // The last value has a comma although the separator was set to a point; the 0.5
            // expected in the saved file shows that both are read.
            const char *values[] = {"0", "1000", "2", "1", "0", "0,5"};
            for (int k = 0; k < 6; ++k)
                child<QLineEdit>(dialog, fields[k])->setText(QLatin1String(values[k]));
            child<QPushButton>(dialog, "ApplyButton")->click();

            auto *duration = child<QLineEdit>(editor, "DurationEdit");
            // keyClicks types into the existing text, so the old 1000 has to go first. The keys
            // include a letter and a minus sign, which the field must drop to leave 500.
            duration->clear();
            QTest::keyClicks(duration, "5x00-");
            QCOMPARE(duration->text(), QStringLiteral("500"));
            child<QPushButton>(editor, "DurationButton")->click();
            editor->close();
            checked = !editor->isVisible();
        });
        QVERIFY(editStimulusFunction(nullptr, function(), m_configuration, documentPath()));
        QVERIFY(checked);
        QVERIFY(m_prompts->questions.isEmpty());
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->messages.join(u'\n')));

        const TStimuli saved(path(QStringLiteral("a.dat")));
        QCOMPARE(saved.duration(), 500.0);
        // The set was cut from 1000 to 500, and 500 steps at 1000 give 501 samples.
        QCOMPARE(saved.at(0).sampleCount(), 501);
        // Sample 250 is a quarter period of the sine, its peak: 2 * 1 + 0.5 = 2.5. Sample 0 holds
        // the offset alone, 0.5. Shortening the set must not rescale the curve.
        QVERIFY(std::abs(saved.at(0).value(250) - 2.5) < 1e-12);
        QVERIFY(std::abs(saved.at(0).value(0) - 0.5) < 1e-12);
        QCOMPARE(function().DUREE(), 500.0);
        QCOMPARE(function().FICHIER(), QStringLiteral("a.dat"));
        QCOMPARE(function().SORTIE().Count(), 1);
    }

    // A file whose channels and duration are not the function's: the
    // editor shows the file, and closing it without applying anything
    // leaves the function byte for byte as it was.
    void openingAndClosingChangesNothing()
    {
        writeSet(QStringLiteral("a.dat"), {"Lent", "Led"}, 300);
        std::ostringstream before;
        // The element is printed as text so that any change of attribute, child or order shows,
        // not only the fields the editor knows.
        function().dom().print(before);
        m_protocol->setModified(false);
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            auto *editor = qobject_cast<TStimuliForm *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(listed(child<QListWidget>(editor, "UsedList")), (QStringList{"Lent", "Led"}));
            QCOMPARE(child<QLineEdit>(editor, "DurationEdit")->text(), QStringLiteral("300"));
            shown = true;
            editor->close();
        });
        // False tells the caller that nothing was changed. The file lists Lent and Led for 300,
        // while the function keeps Consigne and 0.
        QVERIFY(!editStimulusFunction(nullptr, function(), m_configuration, documentPath()));
        QVERIFY(shown);
        std::ostringstream after;
        function().dom().print(after);
        QCOMPARE(after.str(), before.str());
        QVERIFY(!m_protocol->isModified());
        QVERIFY(m_prompts->questions.isEmpty());
    }

    // The shape dialog opens beside the chart it draws on, so that what
    // "Appliquer" does can be seen.
    void shapeDialogOpensBesideTheChart()
    {
        writeSet(QStringLiteral("a.dat"), {"Consigne"}, 100);
        auto editor = openEditor();
        editor->move(0, 0);
        // Pending move and layout events are handled first, so that the dialog is placed from the
        // chart's final position.
        QApplication::processEvents();
        select(child<QListWidget>(editor.get(), "UsedList"), {"Consigne"});
        child<QAction>(editor.get(), "ApplCsteAction")->trigger();
        TShapeDialog *dialog = editor->shapeDialog();
        QVERIFY(dialog->isVisible());
        const QWidget *chart = editor->findChild<TStimulusChart *>();
        // The chart's corner is converted to screen coordinates, the same ones frameGeometry()
        // uses for the dialog.
        const QRect drawn(chart->mapToGlobal(QPoint(0, 0)), chart->size());
        // The test screen has no room beside the chart: the dialog goes
        // against the edge on the side with the most room, as little over
        // the chart as it can.
        QCOMPARE(dialog->frameGeometry().topLeft(),
                 pages::positionBeside(dialog->frameGeometry().size(), drawn, chart->screen()->availableGeometry()));
        const QRect covered = dialog->frameGeometry().intersected(drawn);
        QVERIFY(covered.width() * covered.height() < drawn.width() * drawn.height() / 2);
    }

    // One selected channel is the shape dialog's target and gives it the
    // pages of its kind; none or several leave it without target.
    void shapeDialogFollowsTheSelection()
    {
        writeSet(QStringLiteral("a.dat"), {"Consigne", "Led"}, 100);
        auto editor = openEditor();
        QVERIFY(editor);
        auto *used = child<QListWidget>(editor.get(), "UsedList");
        TShapeDialog *dialog = editor->shapeDialog();
        QVERIFY(!dialog->target());

        select(used, {"Led"});
        // The stimulus is cast to its base so that both sides are ShapeTarget pointers. The target
        // is the editor's own stimulus, not a copy, so applying a shape writes straight into the
        // set.
        QCOMPARE(dialog->target(), static_cast<ShapeTarget *>(editor->editing().stimulusOf(QStringLiteral("Led"))));
        QCOMPARE(dialog->shapes(), shapesFor(SignalKind::Num));
        auto *pages = child<QTabWidget>(dialog, "ShapePages");
        // Page 0 is hidden and page 3 shown for a digital channel, in step with
        // shapesFor(SignalKind::Num).
        QVERIFY(!pages->isTabVisible(0));
        QVERIFY(pages->isTabVisible(3));
        QVERIFY(child<QAction>(editor.get(), "ImportTextAction")->isEnabled());

        dialog->showPage(Shape::Niveau);
        child<QLineEdit>(dialog, "Niveau_0")->setText(QStringLiteral("10"));
        child<QLineEdit>(dialog, "Niveau_1")->setText(QStringLiteral("19"));
        dialog->apply();
        const TStimulus *led = editor->editing().stimulusOf(QStringLiteral("Led"));
        // The level runs from 10 to 19: sample 10 is high and sample 20, just past the end, is
        // back at 0. Consigne stays at 0 because only the target is written.
        QCOMPARE(led->value(10), 1.0);
        QCOMPARE(led->value(20), 0.0);
        QCOMPARE(editor->editing().stimulusOf(QStringLiteral("Consigne"))->value(10), 0.0);

        select(used, {"Led", "Consigne"});
        QVERIFY(!dialog->target());
        QVERIFY(dialog->shapes().isEmpty());
        QVERIFY(!child<QAction>(editor.get(), "ApplSinusAction")->isEnabled());
        QVERIFY(!child<QAction>(editor.get(), "ImportTextAction")->isEnabled());

        // A bad field: the conversion message, nothing written.
        select(used, {"Consigne"});
        dialog->showPage(Shape::Constante);
        child<QLineEdit>(dialog, "Constante_2")->setText(QStringLiteral("1.2.3"));
        dialog->apply();
        // One bad field gives one message, not one for each field or sample.
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->messages[0].startsWith(QStringLiteral("Erreur de convertion : ")));
    }

    // "Ajouter  ce canal" then "Supprimer ce canal": the function keeps no
    // output for the channel, and the dialog never keeps the removed one.
    void addingThenRemovingAChannel()
    {
        writeSet(QStringLiteral("a.dat"), {"Consigne"}, 100);
        auto editor = openEditor();
        auto *available = child<QListWidget>(editor.get(), "AvailableList");
        auto *used = child<QListWidget>(editor.get(), "UsedList");
        select(available, {"Lent"});
        child<QPushButton>(editor.get(), "AddChannelButton")->click();
        QCOMPARE(listed(used), (QStringList{"Consigne", "Lent"}));
        QCOMPARE(editor->editing().function().outputs, (QStringList{"Consigne", "Lent"}));
        // Lent runs at 250, so a duration of 100 gives 100 * 250 / 1000 = 25 steps and 26 samples.
        QCOMPARE(editor->editing().stimulusOf(QStringLiteral("Lent"))->sampleCount(), 26);

        select(used, {"Lent"});
        QVERIFY(editor->shapeDialog()->target());
        child<QPushButton>(editor.get(), "RemoveChannelButton")->click();
        // The target pointed at the stimulus just removed, so it has to be cleared along with the
        // list entry.
        QVERIFY(!editor->shapeDialog()->target());
        QCOMPARE(listed(available), (QStringList{"Lent", "Led"}));
        editor->close();
        // openEditor leaves the document alone, so the test writes the result back itself, as
        // editStimulusFunction would.
        writeStimulusFunction(function(), editor->result());
        QCOMPARE(function().SORTIE().Count(), 1);
        QCOMPARE(function().SORTIE().Items(0).NOM(), QStringLiteral("Consigne"));
    }

    void missingFileAskedAndForgotten()
    {
        // init removed a.dat, so opening asks the question; false declines to look for the file.
        m_prompts->answers.enqueue(false);
        auto editor = openEditor();
        QVERIFY(editor);
        QCOMPARE(m_prompts->questions,
                 QStringList{"Le fichier stimuli suivant n'existe pas : a.dat !Souhaitez-vous redéfinir le chemin "
                             "d'accès vers ce fichier ?"});
        QCOMPARE(editor->windowTitle(), QStringLiteral("Edition des Stimuli"));
        QCOMPARE(listed(child<QListWidget>(editor.get(), "UsedList")), QStringList{"Consigne"});
        // The signal made for Consigne is not a change, so the window closes without a further
        // question and without a file.
        editor->close();
        QVERIFY(!editor->isVisible());
        QCOMPARE(editor->result().file, QString());
        QCOMPARE(editor->result().outputs, QStringList{"Consigne"});
    }

    // A save that is cancelled or fails never drops the signals silently.
    void closingWithoutSavingAsks()
    {
        m_prompts->answers.enqueue(false); // the file is not looked for
        auto editor = openEditor();
        select(child<QListWidget>(editor.get(), "AvailableList"), {"Led"});
        // The added channel makes the set modified while it still has no file, so closing has to
        // go through "save as".
        child<QPushButton>(editor.get(), "AddChannelButton")->click();

        m_prompts->answers.enqueue(false); // "Enregistrer sous" cancelled, then: stay
        editor->close();
        QVERIFY(editor->isVisible());
        // One question came from opening and one from closing; the cancelled file dialog is not
        // counted as a question.
        QCOMPARE(m_prompts->questions.size(), 2);

        m_prompts->files.enqueue(path(QStringLiteral("shared.dat"))); // another function's file
        m_prompts->answers.enqueue(true); // refused, then: close without saving
        editor->close();
        QVERIFY(!editor->isVisible());
        QVERIFY(m_prompts->messages.last().contains(QStringLiteral("déjà utilisé")));
        // The refusal comes from the document, where "Autre" names shared.dat; no such file needs
        // to exist, and none may be created.
        QVERIFY(!QFile::exists(path(QStringLiteral("shared.dat"))));
        // Nothing was saved: the function keeps what matches the disk.
        QCOMPARE(editor->result().outputs, QStringList{"Consigne"});
    }

    void saveAsNamesTheNewFile()
    {
        writeSet(QStringLiteral("a.dat"), {"Consigne"}, 10);
        auto editor = openEditor();
        m_prompts->files.enqueue(path(QStringLiteral("b.dat")));
        QVERIFY(editor->saveAs());
        QCOMPARE(editor->windowTitle(), QStringLiteral("Edition des Stimuli - ") + path(QStringLiteral("b.dat")));
        QVERIFY(QFile::exists(path(QStringLiteral("b.dat"))));
        // Only the edited function used a.dat, so the old file goes once the set has its new name.
        QVERIFY(!QFile::exists(path(QStringLiteral("a.dat"))));
        editor->close();
        // The save left nothing pending, so closing has nothing to ask.
        QVERIFY(m_prompts->questions.isEmpty());
    }

    // The example experiment's Stimulus function, its file beside it.
    void opensOnTheExample()
    {
        // QFile::copy does not overwrite, so this works because no other test puts these names in
        // the shared folder.
        for (const char *name : {"Reaction.tvl", "Reaction_Consigne.dat"})
            QVERIFY(QFile::copy(QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/") + QLatin1String(name),
                                path(QLatin1String(name))));
        document::ProtocolDocument example;
        example.load(path(QStringLiteral("Reaction.tvl")));
        const document::TXMLFONCTIONType stimulus =
            example.root().ST().Items(0).BLOC().Items(1).FONCTION().Items(4);
        // The function is reached by its position in the example, so its kind is checked before
        // anything is built on it.
        QCOMPARE(stimulus.GENRE(), QStringLiteral("S"));

        // The example's own path is passed, not documentPath(), so that the stimulus file is
        // looked for beside the copied document.
        auto editor = createStimulusEditor(nullptr, stimulus, m_configuration, example.fileName());
        QVERIFY(editor->openSet());
        QCOMPARE(editor->windowTitle(), QStringLiteral("Edition des Stimuli - Reaction_Consigne.dat"));
        QCOMPARE(editor->editing().usedChannels(), QStringList{"Consigne"});
        const TStimulus *sine = editor->editing().stimulusOf(QStringLiteral("Consigne"));
        QCOMPARE(sine->signalKind(), SignalKind::Ana);
        QCOMPARE(sine->sampleCount(), 2001);
        // The peaks at samples 250 and 750, +5 and -5, are half a period apart, so a period is
        // 1000 samples and the 2001 samples hold two of them with both ends.
        QVERIFY(std::abs(sine->value(250) - 5) < 1e-9);
        QVERIFY(std::abs(sine->value(750) + 5) < 1e-9);
        editor->close();
        QVERIFY(m_prompts->questions.isEmpty());
        QCOMPARE(editor->result(), readStimulusFunction(stimulus));
    }

    void unreadableFileDoesNotOpen()
    {
        platform::writeFileBytes(path(QStringLiteral("a.dat")), "not a stimulus file");
        // No timer is queued to close a window here: the call must report the error and return
        // false by itself, before any modal loop starts.
        QVERIFY(!editStimulusFunction(nullptr, function(), m_configuration, documentPath()));
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->messages[0].contains(QStringLiteral("a.dat")));
        QCOMPARE(function().SORTIE().Count(), 1);
        // A file that cannot be read must not be replaced by an empty set, so its bytes are
        // compared as well as the function's output.
        QCOMPARE(platform::readFileBytes(path(QStringLiteral("a.dat"))), QByteArray("not a stimulus file"));
    }
};

// Creates the QApplication the widgets need and runs the private slots, with init before and
// cleanup after each test. The moc file is included below because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(StimuliFormTest)
#include "StimuliFormTest.moc"

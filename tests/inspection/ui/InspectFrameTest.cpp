// The inspection page wired to its model: ticking and dropping files into
// charts, the unknown-channel message, equal heights, previous and next
// signal, the markers, "Gain & Offset", the spectrum window and the exports.

#include "InspectionDocument.h"
#include "organisation/ui/PageTestSupport.h"
#include "support/SavedProgramConfiguration.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include "charts/SignalChart.h"
#include "inspection/AnalysisExport.h"
#include "inspection/TextExport.h"
#include "inspection/ui/DataFileList.h"
#include "inspection/ui/GrapheInspectFrame.h"
#include "inspection/ui/InspectFrame.h"
#include "inspection/ui/InspectTFDFrameForm.h"
#include "inspection/ui/ShiftGainInspectDLGForm.h"
#include "pages/ProgramEvents.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace tavilo;
using namespace tavilo::inspection;

namespace {

// Plays both halves of a drag from the file list onto the target. The events go straight to the
// widget, so nothing but the check between them stops a drop on a target that refused the drag. A
// failed check leaves this helper, not the calling test.
void drop(QWidget *target, int row)
{
    QMimeData mime;
    // The dragged file travels as its row in the list, in decimal text.
    mime.setData(DataFileMimeType, QByteArray::number(row));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The series hands out a view of its samples; the copy can be compared with a plain vector and
// does not depend on the chart staying unchanged.
std::vector<float> samplesOf(const charts::SignalChart *chart, int series)
{
    const std::span<const float> samples = chart->series(series).samples();
    return {samples.begin(), samples.end()};
}

QString captionOf(TGrapheInspectFrame *frame)
{
    return frame->findChild<QLabel *>(QStringLiteral("MarkerCaption"))->text();
}

} // namespace

// Each slot below is one test on a real page, driven through its widgets, found by object name. Qt
// Test calls init before and cleanup after each one, so no test sees the charts, files or settings
// of another.
class InspectFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order matters: the configuration is held before it is changed, the document is open
    // before the page loads its entries, and the files are written before the entry is selected,
    // which is when the list reads the folder.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_manips = m_dir.filePath(QStringLiteral("manips")) + u'/';
        QDir().mkpath(m_manips + "SUJ1");
        QDir().mkpath(m_manips + "Test_ST0");
        m_savedConfiguration.emplace();
        shell::programConfiguration().ShowAlphaBlending = false;
        shell::programConfiguration().RepManips = m_manips;
        // Labels, captions and exported texts are compared as strings, so the separator must not
        // depend on the machine's locale.
        platform::setDecimalSeparator(u'.');
        open(test::inspectionDocument());
        // The files cover the cases the tests need: two trials of one channel, a channel at half
        // the rate, one the document does not know (X) and one without points (EAN10).
        write("SUJ1/EAN1_S1_E1.sau", {1, 2, 3, 4});
        write("SUJ1/EAN1_S1_E2.sau", {5, 6});
        write("SUJ1/EAN2_S1_E1.sau", {7, 8, 9});
        write("SUJ1/X_S1_E1.sau", {1});
        write("SUJ1/EAN10_S1_E1.sau", {});
        m_page = std::make_unique<TInspectFrame>();
        m_page->resize(900, 700);
        m_page->show();
        m_page->loadFromDocument();
        m_page->selectEntry(0);
    }
    void cleanup()
    {
        // The page goes first, while the settings it was built with are still in place.
        m_page.reset();
        platform::resetDecimalSeparator();
        m_savedConfiguration.reset();
    }

    // A trial type appears as an entry with the prefix "Test_", which is also the name of its
    // folder. In the file list EAN10 precedes EAN1_ because the digit 0 sorts before the
    // underscore.
    void entriesAreSubjectsThenTests()
    {
        QCOMPARE(m_page->entries(), (QStringList{"SUJ1", "Test_ST0", "Test_ST1"}));
        QCOMPARE(m_page->fileList()->files(),
                 (QStringList{"EAN10_S1_E1.sau", "EAN1_S1_E1.sau", "EAN1_S1_E2.sau", "EAN2_S1_E1.sau", "X_S1_E1.sau"}));
        // Alternating group colours: S1 for every file here.
        QCOMPARE(m_page->fileList()->item(0)->background().color(), QColor(223, 248, 255));
        QCOMPARE(m_page->fileList()->item(4)->background().color(), QColor(223, 248, 255));
        // A chart is opened first so that its removal by the change of entry can be seen. Test_ST0
        // has an empty folder, so the list ends up empty too.
        tick("EAN1_S1_E1.sau");
        m_page->selectEntry(1);
        QVERIFY(m_page->charts().isEmpty());
        QVERIFY(m_page->fileList()->files().isEmpty());
    }

    void showingThePageAgainKeepsTheChartsUnlessTheDataChanged()
    {
        tick("EAN1_S1_E1.sau");
        // Nothing has changed since the page was loaded, so the chart and the selected entry must
        // survive.
        m_page->refreshOnShow();
        QCOMPARE(m_page->charts().size(), 1);
        QCOMPARE(m_page->selectedEntry(), QStringLiteral("SUJ1"));
        // Another FEG gives the curve another rate: the list is filled again.
        shell::currentDocument().root().EXPERIENCE().setFEG(200);
        m_page->refreshOnShow();
        QVERIFY(m_page->charts().isEmpty());
        // After the reload no entry is selected, and the user has to choose one again.
        QCOMPARE(m_page->selectedEntryIndex(), -1);
    }

    // Files written while the page was away (by the executor, by
    // "example-data") are there when it is shown again, and when the same
    // entry is chosen again; ticked files keep their charts, a file gone
    // takes its chart away.
    void theFolderIsReadAgainWhenShownAndWhenTheEntryIsChosenAgain()
    {
        // Two files are ticked so that one can lose its file later while the other keeps its
        // chart.
        tick("EAN1_S1_E1.sau");
        tick("EAN2_S1_E1.sau");
        // Written after the list was filled, so it can appear there only if the folder is read
        // again.
        write("SUJ1/EAN1_S2_E1.sau", {1});
        m_page->refreshOnShow();
        QVERIFY(m_page->fileList()->files().contains("EAN1_S2_E1.sau"));
        QCOMPARE(m_page->charts().size(), 2);
        QCOMPARE(m_page->fileList()->tickedFiles(), (QStringList{"EAN1_S1_E1.sau", "EAN2_S1_E1.sau"}));

        QVERIFY(QFile::remove(m_manips + "SUJ1/EAN2_S1_E1.sau"));
        write("SUJ1/EAN1_S2_E2.sau", {2});
        // The signal is emitted by hand because choosing the current entry again leaves the index
        // as it is: setCurrentIndex(0) would announce no change.
        auto *entries = test::child<QComboBox>(m_page.get(), "SujetCB");
        Q_EMIT entries->activated(0); // the list's own signal when the user picks the same entry
        QCOMPARE(m_page->fileList()->files(), (QStringList{"EAN10_S1_E1.sau", "EAN1_S1_E1.sau", "EAN1_S1_E2.sau",
                                                           "EAN1_S2_E1.sau", "EAN1_S2_E2.sau", "X_S1_E1.sau"}));
        QCOMPARE(m_page->charts().size(), 1);
        QCOMPARE(m_page->fileList()->tickedFiles(), QStringList{"EAN1_S1_E1.sau"});
        // The kept item still owns its curve: unticking it removes the chart.
        item("EAN1_S1_E1.sau")->setCheckState(Qt::Unchecked);
        QVERIFY(m_page->charts().isEmpty());
    }

    // Ticking takes effect at once, within the change of check state, so the chart can be examined
    // without waiting for events.
    void tickingShowsAFileAndUntickingRemovesIt()
    {
        QSignalSpy status(&pages::ProgramEvents::instance(), &pages::ProgramEvents::statusMessage);
        tick("EAN1_S1_E1.sau");
        QCOMPARE(m_page->charts().size(), 1);
        TGrapheInspectFrame *frame = m_page->charts().front();
        QCOMPARE(frame->objectName(), QStringLiteral("GrapheInspectFrame1"));
        QCOMPARE(samplesOf(frame->chart(), 0), (std::vector<float>{1, 2, 3, 4}));
        // The step is the inverse of the channel's rate: 1 / 100 = 0.01 s.
        QCOMPARE(frame->chart()->series(0).step(), 0.01);
        QVERIFY(frame->chart()->series(0).style().stairs);
        QCOMPARE(frame->chart()->series(0).style().penWidth, 2);
        // A successful load ends with an empty message, which clears an earlier one from the
        // status bar.
        QCOMPARE(status.last().first().toString(), QString());

        item("EAN1_S1_E1.sau")->setCheckState(Qt::Unchecked);
        QVERIFY(m_page->charts().isEmpty());
    }

    // The refusal happens while the item is being ticked: the page takes the tick back, so the
    // list does not show a file as displayed that has no chart.
    void anUnknownChannelIsRefused()
    {
        QSignalSpy status(&pages::ProgramEvents::instance(), &pages::ProgramEvents::statusMessage);
        tick("X_S1_E1.sau");
        QVERIFY(m_page->charts().isEmpty());
        QCOMPARE(item("X_S1_E1.sau")->checkState(), Qt::Unchecked);
        QCOMPARE(status.last().first().toString(), QStringLiteral("le canal \"X\" est inconnu !"));
    }

    void threeChartsShareTheScrollBoxHeight()
    {
        auto *scroll = m_page->findChild<QScrollArea *>(QStringLiteral("ScrollBox"));
        // Grows or shrinks the page by what the viewport lacks to be 600 high, since the rest of
        // the page keeps its height. 600 divides evenly by three charts (200) and by two (300), so
        // no rounding enters the comparison.
        m_page->resize(900, m_page->height() + 600 - scroll->viewport()->height());
        QCOMPARE(scroll->viewport()->height(), 600);
        for (const char *name : {"EAN1_S1_E1.sau", "EAN1_S1_E2.sau", "EAN2_S1_E1.sau"})
            tick(name);
        QCOMPARE(m_page->charts().size(), 3);
        for (TGrapheInspectFrame *frame : m_page->charts())
            QCOMPARE(frame->height(), 200);
        item("EAN1_S1_E2.sau")->setCheckState(Qt::Unchecked);
        for (TGrapheInspectFrame *frame : m_page->charts())
            QCOMPARE(frame->height(), 300);
        // The smallest free number names the next chart.
        tick("EAN1_S1_E2.sau");
        // Charts 1 and 3 are left after the unticking, so 2 is free. The new chart is still added
        // at the end, whatever its number.
        QCOMPARE(m_page->charts().back()->objectName(), QStringLiteral("GrapheInspectFrame2"));
    }

    void droppingOnAChartAddsTheCurveThereWithTheFirstCurvesLook()
    {
        tick("EAN1_S1_E1.sau");
        TGrapheInspectFrame *frame = m_page->charts().front();
        // The look is changed from the defaults of stairs and width 2; otherwise a new curve with
        // default style would pass as a copy of the first one.
        charts::SeriesStyle look = frame->chart()->series(0).style();
        look.stairs = false;
        look.penWidth = 4;
        frame->chart()->setSeriesStyle(0, look);

        drop(frame, m_page->fileList()->row(item("EAN2_S1_E1.sau")));
        QCOMPARE(m_page->charts().size(), 1);
        QCOMPARE(frame->curveCount(), 2);
        // A dropped file counts as shown, so its item is ticked as if by hand, without opening a
        // second chart.
        QCOMPARE(item("EAN2_S1_E1.sau")->checkState(), Qt::Checked);
        QCOMPARE(frame->chart()->series(1).style().penWidth, 4);
        QVERIFY(!frame->chart()->series(1).style().stairs);
        // EAN2 is sampled at 50 per second, hence 0.02: curves on one chart keep their own steps,
        // and just the look is taken over.
        QCOMPARE(frame->chart()->series(1).step(), 0.02);

        // Beside the charts: a chart of its own.
        drop(m_page->findChild<QWidget *>(QStringLiteral("ChartBox")),
             m_page->fileList()->row(item("EAN1_S1_E2.sau")));
        QCOMPARE(m_page->charts().size(), 2);

        // Unticking one of two curves keeps the chart.
        item("EAN1_S1_E1.sau")->setCheckState(Qt::Unchecked);
        // The curve removed was the first, so EAN2 moves up to index 0 in the chart and in its
        // channel list.
        QCOMPARE(frame->curveCount(), 1);
        QCOMPARE(frame->findChild<QComboBox *>(QStringLiteral("channelsCB"))->itemText(0),
                 QStringLiteral("EAN2_S1_E1"));
    }

    // The curve added last is the current one. With two curves, next from the second wraps to the
    // first, and previous from the first wraps to the second. Without markers the caption is the
    // bare name.
    void previousAndNextSignalWrapAround()
    {
        tick("EAN1_S1_E1.sau");
        TGrapheInspectFrame *frame = m_page->charts().front();
        drop(frame, m_page->fileList()->row(item("EAN1_S1_E2.sau")));
        frame->setCursorMode(true);
        QCOMPARE(captionOf(frame), QStringLiteral("EAN1_S1_E2"));
        frame->findChild<QToolButton *>(QStringLiteral("NextSB"))->click();
        QCOMPARE(captionOf(frame), QStringLiteral("EAN1_S1_E1"));
        frame->findChild<QToolButton *>(QStringLiteral("PreviousSB"))->click();
        QCOMPARE(captionOf(frame), QStringLiteral("EAN1_S1_E2"));
        frame->findChild<QToolButton *>(QStringLiteral("PreviousSB"))->click();
        QCOMPARE(captionOf(frame), QStringLiteral("EAN1_S1_E1"));
    }

    void markersMeasureAndKeepTheirLabelWhereThereIsNoPoint()
    {
        tick("EAN1_S1_E1.sau"); // 1, 2, 3, 4 at 0, 0.01, 0.02, 0.03
        TGrapheInspectFrame *frame = m_page->charts().front();
        frame->findChild<QToolButton *>(QStringLiteral("CursorModeSB"))->click();
        QVERIFY(frame->findChild<QWidget *>(QStringLiteral("MarkerPanel"))->isVisibleTo(frame));
        charts::SignalChart *chart = frame->chart();
        // Turns a time into a pixel halfway up the plot. The mapping is read at each call and not
        // kept, so the same helper still hits the right place after the zoom below.
        const auto at = [chart](double x) {
            const charts::PlotMapping map = chart->mapping();
            return QPoint(int(std::lround(map.xToPixel(x))), int(map.plot.center().y()));
        };
        // The first point less than a period away: 0.01 for 0.016, 0.02 for 0.026.
        QTest::mousePress(chart, Qt::LeftButton, {}, at(0.016));
        QTest::mouseRelease(chart, Qt::LeftButton, {}, at(0.016));
        QTest::mousePress(chart, Qt::RightButton, {}, at(0.026));
        QTest::mouseRelease(chart, Qt::RightButton, {}, at(0.026));
        // The left button sets the first marker, the right one the second.
        auto *m1 = frame->findChild<QLabel *>(QStringLiteral("M1Label"));
        QCOMPARE(m1->text(), QStringLiteral("(2,0.01)"));
        QCOMPARE(frame->findChild<QLabel *>(QStringLiteral("M2Label"))->text(), QStringLiteral("(3,0.02)"));
        // Second minus first: 3 − 2 = 1 and 0.02 − 0.01 = 0.01.
        QCOMPARE(captionOf(frame), QStringLiteral("EAN1_S1_E1 - dA = 1 - dt = 0.01"));
        QVERIFY(chart->hasMarker(1) && chart->hasMarker(2));

        // Zoomed out so that the plot reaches far past the last point.
        chart->zoomTo(-1.0, 1.0, 0.0, 5.0);
        // 0.5 is far more than a period past the last point at 0.03, so the click finds no point
        // and the old label stays.
        QTest::mousePress(chart, Qt::LeftButton, {}, at(0.5));
        QTest::mouseRelease(chart, Qt::LeftButton, {}, at(0.5));
        QCOMPARE(m1->text(), QStringLiteral("(2,0.01)"));

        // Back to zoom mode: markers erased, panel hidden.
        frame->findChild<QToolButton *>(QStringLiteral("ZoomModeSB"))->click();
        QVERIFY(!chart->hasMarker(1));
        QVERIFY(!frame->findChild<QWidget *>(QStringLiteral("MarkerPanel"))->isVisibleTo(frame));
    }

    void gainAndOffsetReloadTheFile()
    {
        tick("EAN1_S1_E1.sau");
        // The answer is prepared before the double click that opens the dialog. It also checks
        // that the dialog starts from the present gain of 1.
        test::answerNextDialog<TShiftGainInspectDLGForm>([](TShiftGainInspectDLGForm *dialog) {
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("GainEdit"))->text(), QStringLiteral("1"));
            dialog->findChild<QLineEdit *>(QStringLiteral("GainEdit"))->setText(QStringLiteral("2"));
            dialog->findChild<QLineEdit *>(QStringLiteral("OffsetEdit"))->setText(QStringLiteral("1"));
        });
        // visualItemRect gives viewport coordinates, so the clicks are sent to the viewport and
        // not to the list itself.
        QListWidget *list = m_page->fileList();
        const QRect place = list->visualItemRect(item("EAN1_S1_E1.sau"));
        // The press that precedes a double click selects the item.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
        // The gain is applied before the offset: 1 becomes 1 × 2 + 1 = 3 and 4 becomes 9. Adding
        // first would give 4 and 10.
        QCOMPARE(samplesOf(m_page->charts().front()->chart(), 0), (std::vector<float>{3, 5, 7, 9}));
    }

    void spectrumWindowShowsTheModulusAndOnRequestThePhase()
    {
        tick("EAN1_S1_E1.sau");
        m_page->charts().front()->findChild<QToolButton *>(QStringLiteral("computeTFDSB"))->click();
        auto *window = spectrumWindow();
        QVERIFY(window);
        // Four points at 100 per second: the bins are 100 / 4 = 25 Hz apart.
        QCOMPARE(window->windowTitle(), QStringLiteral("TFD de EAN1_S1_E1 - 4 points - df = 25"));
        auto *modulus = test::child<charts::SignalChart>(window, "ModuleChart");
        auto *phase = test::child<charts::SignalChart>(window, "PhaseChart");
        // Ascending frequencies: −25, 0, 25, 50; modulus 2.5 at 0.
        QCOMPARE(modulus->series(0).start(), -25.0);
        // Index 1 is frequency 0, where the modulus is the mean of the samples: (1 + 2 + 3 + 4) /
        // 4 = 2.5. The charts need rising frequencies, unlike the order of computeSpectrum, which
        // puts the negative ones last.
        QCOMPARE(samplesOf(modulus, 0)[1], 2.5f);
        QVERIFY(!phase->isVisibleTo(window));
        window->findChild<QPushButton *>(QStringLiteral("MontrerButton"))->click();
        QVERIFY(phase->isVisibleTo(window));
        window->findChild<QPushButton *>(QStringLiteral("CacherButton"))->click();
        QVERIFY(!phase->isVisibleTo(window));
        window->close();
        // Deferred deletions otherwise wait for an event loop; running them here lets a window
        // that deletes itself on closing go before the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An empty file of a known channel still gets a chart. The request for its spectrum ends in a
    // message naming the curve, and no window opens.
    void aCurveWithoutPointsOpensNoSpectrum()
    {
        test::ScriptedPrompts prompts;
        tick("EAN10_S1_E1.sau");
        m_page->charts().front()->findChild<QToolButton *>(QStringLiteral("computeTFDSB"))->click();
        QVERIFY(!spectrumWindow());
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.front().contains("EAN10_S1_E1"));
    }

    void exportMenuFollowsTheSelectedEntry()
    {
        auto *menu = m_page->findChild<QMenu *>(QStringLiteral("ExportMenu"));
        // Reads the states in menu order without the separators, so the positions agree with the
        // indexes taken by action().
        const auto enabled = [menu] {
            QList<bool> states;
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator())
                    states << action->isEnabled();
            }
            return states;
        };
        // The menu is not opened on screen; emitting its signal triggers the update that otherwise
        // comes just before it is shown.
        Q_EMIT menu->aboutToShow();
        QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true}));
        m_page->selectEntry(1);
        Q_EMIT menu->aboutToShow();
        // For a test entry the first action, the analysis export, is off while the text export of
        // ticked files stays available. Without an entry the last action alone remains.
        QCOMPARE(enabled(), (QList<bool>{false, true, true, false, true}));
        m_page->selectEntry(-1);
        Q_EMIT menu->aboutToShow();
        QCOMPARE(enabled(), (QList<bool>{false, false, false, false, true}));
    }

    void tickedFilesExportAsText()
    {
        test::ScriptedPrompts prompts;
        tick("EAN1_S1_E1.sau");
        tick("X_S1_E1.sau"); // refused: stays unticked
        tick("EAN2_S1_E1.sau");
        // Index 1 is the export of the ticked files.
        action(1)->trigger();
        QCOMPARE(readFile("SUJ1/EAN1_S1_E1.txt"), QByteArray("1;0\r\n2;0.01\r\n3;0.02\r\n4;0.03\r\n"));
        // The times follow the channel's own rate: at 50 per second they advance by 0.02, against
        // 0.01 for EAN1.
        QCOMPARE(readFile("SUJ1/EAN2_S1_E1.txt"), QByteArray("7;0\r\n8;0.02\r\n9;0.04\r\n"));
        QVERIFY(!QFile::exists(m_manips + "SUJ1/EAN1_S1_E2.txt"));
        QCOMPARE(prompts.messages, QStringList{TextExportDoneMessage});
        // The bar stops at the number of files written; the refused X file does not count.
        QCOMPARE(m_page->findChild<QProgressBar *>(QStringLiteral("ExportProgressBar"))->value(), 2);
    }

    void analysisExportAsksWhenSessionsAreNotDone()
    {
        // Replaces the document by one whose single trial is not done. The data files from init
        // stay, so there is something to export.
        open(test::inspectionDocument(R"(<ESSAI NOMST="ST1" MODEDEM="Manuel" ETAT="NON EFFECTUE" />)"));
        m_page->loadFromDocument();
        m_page->selectEntry(0);
        // The file is named after the experiment and the entry, Manip and SUJ1, and lies in the
        // entry's folder.
        const QString target = m_manips + "SUJ1/ManipSUJ1.adw";

        test::ScriptedPrompts prompts;
        prompts.answers << true << false; // create it? yes; create anyway? no
        m_page->findChild<QToolButton *>(QStringLiteral("ExportSB"))->click();
        // The order is part of the check: first whether to create the file, then the notice about
        // the sessions, then whether to go on. The second answer is no, so nothing may be written.
        QCOMPARE(prompts.questions, (QStringList{CreateAnalysisQuestion, CreateAnywayQuestion}));
        QCOMPARE(prompts.messages, QStringList{SessionsNotDoneMessage});
        QVERIFY(!QFile::exists(target));

        // The menu route gets one answer, where the button needed two. The messages are cleared so
        // that the comparison below starts with this run.
        prompts.answers << true;
        prompts.messages.clear();
        action(0)->trigger();
        QVERIFY(QFile::exists(target));
        // Just the first two are compared exactly; the list of files left out follows them.
        QCOMPARE(prompts.messages.mid(0, 2), (QStringList{SessionsNotDoneMessage, AnalysisFileCreatedMessage}));
        // X_S1_E1.sau has no channel in the table: listed at the end.
        QVERIFY(prompts.messages.last().contains("X_S1_E1.sau"));
    }

private:
    // The document is given a path in the temporary folder, one level above the data, which the
    // page finds through RepManips.
    void open(const QByteArray &xml)
    {
        shell::currentDocument().loadFromBytes(xml, m_dir.filePath(QStringLiteral("manip.tvl")));
    }

    // The name is relative to the experiments folder. QFile creates no folders, so the entry's own
    // must exist: init makes SUJ1 and Test_ST0. The bytes reach the disk when the file is closed
    // on return.
    void write(const QString &name, const std::vector<float> &values)
    {
        QFile file(m_manips + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(test::floatBytes(values));
    }

    // A missing file and an empty one both come back as no bytes, so tests for absence ask
    // QFile::exists instead.
    QByteArray readFile(const QString &name) const
    {
        QFile file(m_manips + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Null when the list has no such file; the callers use the result unchecked, so the name must
    // be one that is listed.
    QListWidgetItem *item(const QString &name) const
    {
        const QList<QListWidgetItem *> found = m_page->fileList()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }

    void tick(const QString &name) { item(name)->setCheckState(Qt::Checked); }

    // The index counts the menu's actions without separators and must be within their number.
    QAction *action(int index) const
    {
        QList<QAction *> actions;
        for (QAction *action : m_page->findChild<QMenu *>(QStringLiteral("ExportMenu"))->actions()) {
            if (!action->isSeparator())
                actions << action;
        }
        return actions[index];
    }

    // The window has no parent in the page to search from, so it is looked for among the top-level
    // ones. Hidden ones are skipped, as a closed window may still await its deletion.
    static TInspectTFDFrameForm *spectrumWindow()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<TInspectTFDFrameForm *>(window); form && form->isVisible())
                return form;
        }
        return nullptr;
    }

    // Declared first and so destroyed last, after the page that reads from it. The folder is
    // shared by the tests; init writes its five files afresh.
    QTemporaryDir m_dir;
    QString m_manips;
    std::unique_ptr<TInspectFrame> m_page;
    // Optional so that it is made in init and dropped in cleanup, around each single test, and not
    // once for the whole run.
    std::optional<test::SavedProgramConfiguration> m_savedConfiguration;
};

// Supplies main with the QApplication the widgets need. The moc file is included below because the
// class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(InspectFrameTest)
#include "InspectFrameTest.moc"

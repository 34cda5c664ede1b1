/*
 * Puts the inspection page through a scripted session and hands each window to `save` once it is
 * ready. An entry with recordings is chosen, its files are checked or dropped into charts, mouse
 * events place two markers, and the spectrum window and two dialogs follow. When example
 * recordings are needed, the program-wide experiments folder is redirected to a temporary one, and
 * a scope guard puts it back on each way out. Without a usable entry or a chart, the plain page is
 * saved alone.
 */
#include "InspectionScreens.h"

#include "charts/SignalChart.h"
#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"
#include "inspection/DataFiles.h"
#include "inspection/ExampleData.h"
#include "inspection/ui/DataFileList.h"
#include "inspection/ui/DocumentRecordings.h"
#include "inspection/ui/GraphOptionsInspectForm.h"
#include "inspection/ui/GrapheInspectFrame.h"
#include "inspection/ui/InspectFrame.h"
#include "inspection/ui/ShiftGainInspectDLGForm.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <optional>

namespace tavilo::screenshots {

using namespace inspection;

namespace {

// The first entry with data files, writing example recordings into `spare`
// when no entry has any.
int entryWithData(TInspectFrame &page, std::unique_ptr<QTemporaryDir> &spare)
{
    const QStringList entries = page.entries();
    for (int i = 0; i < entries.size(); ++i) {
        if (!listDataFiles(entryDirectory(shell::programConfiguration().RepManips, entries[i])).isEmpty())
            return i;
    }
    // The caller holds the folder, because the page still needs the files after this returns.
    spare = std::make_unique<QTemporaryDir>();
    shell::programConfiguration().RepManips = spare->path() + u'/';
    const DocumentRecordings data = documentRecordings();
    for (int i = 0; i < entries.size(); ++i) {
        // The first entry for which a file gets written is taken; -1 tells the caller that there
        // is nothing to show.
        if (!writeExampleData(data.root, entries[i], data.table, data.experiments).isEmpty())
            return i;
    }
    return -1;
}

// Sends a press and a release at a point given in the chart's own coordinates. As in a real click,
// the button is among those held during the press and no longer during the release.
void click(QWidget *chart, QPointF at, Qt::MouseButton button)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, chart->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(chart, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, chart->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(chart, &release);
}

// Imitates dragging one line of the file list onto a widget: the enter event comes before the
// drop, and the data is the row as decimal text, "3" for row 3. sendEvent returns after delivery,
// so the local mime data lives long enough.
void drop(QWidget *target, int row)
{
    QMimeData mime;
    mime.setData(DataFileMimeType, QByteArray::number(row));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

void saveInspectionScreens(TInspectFrame &page, const std::function<void(QWidget *, const QString &)> &save)
{
    const QString experiments = shell::programConfiguration().RepManips;
    std::unique_ptr<QTemporaryDir> spare;
    // Declared after `spare`, so it runs before the temporary folder is deleted: the page is
    // refilled first, then the configured folder is restored.
    const auto restore = qScopeGuard([&] {
        page.fillEntries();
        shell::programConfiguration().RepManips = experiments;
    });
    page.fillEntries();
    const int entry = entryWithData(page, spare);
    if (entry < 0) {
        save(page.window(), QStringLiteral("page-6-inspection"));
        return;
    }
    page.selectEntry(entry);

    // The files of the first file's trial: the last in the first chart with
    // the one before it dropped onto it, the first in a second chart.
    DataFileList *files = page.fileList();
    const QStringList names = files->files();
    const FileNameOptions options = documentRecordings().options;
    // What follows the channel in a file name identifies the trial. With a channel of 5 characters
    // this is the text from the sixth on; when no channel is recognised, it is the whole name.
    const auto trialOf = [&](const QString &name) {
        return name.mid(channelOfFileName(name, options.partCount()).value_or(QString()).size());
    };
    // Rows of the files that share the first file's trial. Row 0 matches itself, so the list is
    // not empty as long as there are files.
    QList<int> trial;
    for (int row = 0; row < names.size(); ++row) {
        if (trialOf(names[row]) == trialOf(names.front()))
            trial << row;
    }
    files->item(trial.back())->setCheckState(Qt::Checked);
    QList<TGrapheInspectFrame *> charts = page.charts();
    if (charts.isEmpty()) {
        save(page.window(), QStringLiteral("page-6-inspection"));
        return;
    }
    // Three files are needed: with rows 0, 1 and 2, row 2 is already checked, row 1 is dropped
    // here and row 0 is kept for the second chart. With two, the one before the last would be that
    // same first file.
    if (trial.size() > 2)
        drop(charts.front(), trial[trial.size() - 2]);
    if (trial.size() > 1)
        files->item(trial.front())->setCheckState(Qt::Checked);
    files->setCurrentRow(trial.back());

    TGrapheInspectFrame *first = page.charts().front();
    first->setCursorMode(true);
    // Lets the layout finish, since the click positions below are computed from the plot
    // rectangle.
    QApplication::processEvents();
    charts::SignalChart *chart = first->chart();
    const QRectF plot = chart->plotRect();
    // Markers go at 22 % and 48 % of the plot's width: for a plot starting at 100 and 500 wide, at
    // 210 and 340.
    click(chart, QPointF(plot.left() + plot.width() * 0.22, plot.center().y()), Qt::LeftButton);
    click(chart, QPointF(plot.left() + plot.width() * 0.48, plot.center().y()), Qt::RightButton);
    save(page.window(), QStringLiteral("page-6-inspection"));

    first->computeSpectrum();
    // computeSpectrum is not asked for its window here, so it is looked up by object name; hidden
    // windows of that name are passed over.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("InspectTFDFrameForm") && window->isVisible()) {
            if (auto *show = window->findChild<QPushButton *>(QStringLiteral("MontrerButton")))
                show->click();
            if (auto *threshold = window->findChild<QComboBox *>(QStringLiteral("SeuilCB")))
                threshold->setCurrentIndex(1); // 0.01: the phase of the main lines only
            save(window, QStringLiteral("fenetre-tfd"));
            window->close();
        }
    }

    TGraphOptionsInspectForm options_(chart, page.window());
    options_.show();
    save(&options_, QStringLiteral("dialogue-options-graphe"));
    options_.hide();

    // The callback does nothing, so the gain and offset are for display and the curves stay as
    // they are.
    TShiftGainInspectDLGForm gain({2.0, 0.5, chart->series(0).style().colour}, [](const auto &) {},
                                  page.window());
    gain.show();
    save(&gain, QStringLiteral("dialogue-gain-offset"));
    gain.hide();
}

} // namespace tavilo::screenshots

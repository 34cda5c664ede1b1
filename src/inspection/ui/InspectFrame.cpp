/*
 * Shows the subjects and tests of the open document, the data files in the chosen entry's folder,
 * and the ticked files as curves in stacked charts. Choosing an entry lists its files; ticking or
 * dropping one leads to showFile, which loads a curve and hands it to a chart, and unticking leads
 * to hideFile. m_shown links a list item to its chart and curve without owning them, so its
 * entries must go before what they point to. m_filling is raised while code changes the lists, so
 * that their signals are not taken for the user's actions. The layout of the chart box is the
 * record of which charts exist.
 */
#include "inspection/ui/InspectFrame.h"

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"
#include "inspection/Curve.h"
#include "inspection/DataFiles.h"
#include "inspection/ui/DataFileList.h"
#include "inspection/ui/DocumentRecordings.h"
#include "inspection/ui/GrapheInspectFrame.h"
#include "inspection/ui/InspectionExportPanel.h"
#include "inspection/ui/ShiftGainInspectDLGForm.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "pages/ProgramEvents.h"
#include "pages/RowKeys.h"
#include "platform/Error.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace tavilo::inspection {

using namespace document;

namespace {

void showStatus(const QString &text)
{
    Q_EMIT pages::ProgramEvents::instance().statusMessage(text);
}

} // namespace

TInspectFrame::TInspectFrame(QWidget *parent)
    : QWidget(parent)
    , m_entries(new QComboBox(this))
    , m_files(new DataFileList(this))
    , m_scroll(new QScrollArea(this))
    , m_chartBox(new QWidget)
    , m_chartLayout(new QVBoxLayout(m_chartBox))
    , m_exports(new InspectionExportPanel(*this, this))
{
    setObjectName(QStringLiteral("InspectFrame"));
    m_entries->setObjectName(QStringLiteral("SujetCB"));
    m_scroll->setObjectName(QStringLiteral("ScrollBox"));
    m_chartBox->setObjectName(QStringLiteral("ChartBox"));
    // The chart box follows the width of the viewport, so no horizontal scroll bar is needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_chartBox);
    m_chartLayout->setContentsMargins(0, 0, 0, 0);
    m_chartLayout->setSpacing(0);
    // The stretch stays the last item: newChart inserts above it, and it takes the height the
    // charts leave over.
    m_chartLayout->addStretch();
    m_chartBox->setAcceptDrops(true);
    m_chartBox->installEventFilter(this);
    // The viewport is watched for its resizes, which change the height shared by the charts; the
    // chart box is watched for drops.
    m_scroll->viewport()->installEventFilter(this);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Sujet ou test :"), left));
    leftLayout->addWidget(m_entries);
    leftLayout->addWidget(new QLabel(QStringLiteral("Fichiers de données :"), left));
    leftLayout->addWidget(m_files, 1);
    leftLayout->addWidget(m_exports);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(m_scroll);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 800});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    connect(m_entries, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            selectEntry(index);
    });
    // The same entry chosen again: its folder is read again (files written
    // since, by the executor or by "example-data"). A new entry was listed
    // just before by currentIndexChanged, so reading it again finds nothing new.
    connect(m_entries, &QComboBox::activated, this, [this] {
        if (!m_filling)
            rereadFiles();
    });
    connect(m_files, &QListWidget::itemChanged, this, &TInspectFrame::fileTicked);
    connect(m_files, &QListWidget::itemDoubleClicked, this, &TInspectFrame::editCurve);
    pages::bindRowKeys(
        m_files,
        [this] {
            if (QListWidgetItem *item = m_files->currentItem())
                editCurve(item);
        },
        {});
}

TInspectFrame::~TInspectFrame()
{
    // Charts go before the file list whose items they are listed under.
    closeAllCurves();
}

// ------------------------------------------------------------------ document

void TInspectFrame::loadFromDocument()
{
    fillEntries();
}

// The curves are closed first, because m_shown is keyed by the list items that clear() deletes.
// The guard keeps the emptied combo box from calling selectEntry.
void TInspectFrame::clearPage()
{
    closeAllCurves();
    {
        const QScopedValueRollback guard(m_filling, true);
        m_entries->clear();
        m_files->clear();
    }
    m_exports->updateActions();
}

void TInspectFrame::refreshOnShow()
{
    // Shown again (or the document saved) with the same subjects, trial
    // types, rates and file names: the charts stay as the user left them,
    // and the selected entry's folder is read again.
    if (dataSignature() != m_signature)
        fillEntries();
    else
        rereadFiles();
}

void TInspectFrame::rereadFiles()
{
    if (m_entries->currentIndex() < 0)
        return;
    pages::runCommand(this, [this] {
        // An unchanged list returns from the lambda alone, so updateActions below still runs.
        const QStringList names = listDataFiles(selectedDirectory());
        if (names == m_files->files())
            return;
        // The curves of files that are gone go with them.
        for (int row = m_files->count() - 1; row >= 0; --row) {
            // Done before the list is updated, so that m_shown holds no item whose file is gone.
            // hideFile ignores rows that are not shown.
            if (!names.contains(m_files->item(row)->text()))
                hideFile(row);
        }
        const QScopedValueRollback guard(m_filling, true);
        m_files->updateFiles(names);
    });
    m_exports->updateActions();
}

// Joins what the page depends on into one string that is compared as a whole: a renamed subject or
// a changed period gives another string and makes refreshOnShow fill the page anew. Without an
// open document it is empty.
QString TInspectFrame::dataSignature() const
{
    if (!shell::currentDocument().isOpen())
        return {};
    QString signature;
    try {
        const DocumentRecordings data = documentRecordings();
        const FileNameOptions &options = data.options;
        signature = inspectionEntries(data.root).join(u'\n')
                    + QStringLiteral("|%1|%2%3%4%5|").arg(data.feg).arg(options.trialTypeName)
                          .arg(options.sessionName).arg(options.sessionNumber).arg(options.trialNumber)
                    + data.table.column(hardware::TInfoCanaux::Name).join(u',') + u'|'
                    + data.table.column(hardware::TInfoCanaux::Period).join(u',');
    } catch (const Error &) {
        return {}; // the document cannot be read: fillEntries says why
    }
    return signature;
}

void TInspectFrame::fillEntries()
{
    closeAllCurves();
    // Stored before anything below can fail, so the next refreshOnShow compares with the state
    // seen here.
    m_signature = dataSignature();
    const QScopedValueRollback guard(m_filling, true);
    m_files->clear();
    m_entries->clear();
    if (!shell::currentDocument().isOpen())
        return;
    pages::runCommand(this, [this] { m_entries->addItems(inspectionEntries(shell::currentDocument().root())); });
    // Adding items to an empty combo box selects the first one. This undoes it, so no folder is
    // read until an entry is chosen.
    m_entries->setCurrentIndex(-1);
    m_exports->updateActions();
}

QStringList TInspectFrame::entries() const
{
    QStringList names;
    for (int i = 0; i < m_entries->count(); ++i)
        names << m_entries->itemText(i);
    return names;
}

int TInspectFrame::selectedEntryIndex() const
{
    return m_entries->currentIndex();
}

QString TInspectFrame::selectedEntry() const
{
    return m_entries->currentIndex() < 0 ? QString() : m_entries->currentText();
}

bool TInspectFrame::isSubjectSelected() const
{
    const QString entry = selectedEntry();
    // With three subjects, indexes 0 to 2 are subjects and index 3 is the first test.
    if (entry.isEmpty() || !shell::currentDocument().isOpen())
        return false;
    // Subjects come first in the list; a subject may itself be named "Test_...".
    return m_entries->currentIndex() < shell::currentDocument().root().SUJET().Count();
}

QString TInspectFrame::selectedDirectory() const
{
    return entryDirectory(shell::programConfiguration().RepManips, selectedEntry());
}

// Serves the combo box signal and calls from code alike: the guard lets it set the index without
// being called again. The curves close before the file items are cleared, and a negative index
// leaves the file list empty.
void TInspectFrame::selectEntry(int index)
{
    closeAllCurves();
    {
        const QScopedValueRollback guard(m_filling, true);
        m_entries->setCurrentIndex(index);
        m_files->clear();
    }
    m_exports->updateActions();
    if (index < 0)
        return;
    pages::runCommand(this, [this] {
        const QScopedValueRollback guard(m_filling, true);
        m_files->setFiles(listDataFiles(selectedDirectory()));
    });
}

// ------------------------------------------------------------------ curves

QList<TGrapheInspectFrame *> TInspectFrame::charts() const
{
    QList<TGrapheInspectFrame *> frames;
    for (int i = 0; i < m_chartLayout->count(); ++i) {
        if (auto *frame = qobject_cast<TGrapheInspectFrame *>(m_chartLayout->itemAt(i)->widget()))
            frames << frame;
    }
    return frames;
}

// The guard puts back the value it found, so it can be nested: called while m_filling is already
// true, it leaves it true.
void TInspectFrame::setTicked(QListWidgetItem *item, bool ticked)
{
    const QScopedValueRollback guard(m_filling, true);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// itemChanged also reports changes other than a tick, so the check state is compared with m_shown
// and nothing happens where the two agree.
void TInspectFrame::fileTicked(QListWidgetItem *item)
{
    if (m_filling)
        return;
    const bool ticked = item->checkState() == Qt::Checked;
    if (ticked && !m_shown.contains(item))
        showFile(m_files->row(item), nullptr);
    else if (!ticked && m_shown.contains(item))
        hideFile(m_files->row(item));
}

TGrapheInspectFrame *TInspectFrame::newChart()
{
    // "GrapheInspectFrame" + the smallest number not in use.
    QStringList names;
    for (const TGrapheInspectFrame *frame : charts())
        names << frame->objectName();
    // With charts 1 and 3 open, the loop stops at 2.
    int k = 1;
    while (names.contains(QStringLiteral("GrapheInspectFrame%1").arg(k)))
        ++k;
    auto *frame = new TGrapheInspectFrame(m_chartBox);
    frame->setObjectName(QStringLiteral("GrapheInspectFrame%1").arg(k));
    // One before the end, so the new chart stands below the others and above the stretch.
    m_chartLayout->insertWidget(m_chartLayout->count() - 1, frame);
    connect(frame, &TGrapheInspectFrame::fileDropped, this, [this, frame](int row) {
        QListWidgetItem *item = m_files->item(row);
        // A file already shown is left where it is, even when dropped on another chart.
        if (item && !m_shown.contains(item))
            showFile(row, frame);
    });
    layoutCharts();
    return frame;
}

// The remaining charts then share the freed height, as layoutCharts counts the frames still in the
// layout.
void TInspectFrame::destroyChart(TGrapheInspectFrame *frame)
{
    m_chartLayout->removeWidget(frame);
    delete frame;
    layoutCharts();
}

// Shows the file in the given chart, or in a new one when into is null. A file already shown is
// left alone, so an item has at most one curve.
void TInspectFrame::showFile(int row, TGrapheInspectFrame *into)
{
    QListWidgetItem *item = m_files->item(row);
    if (!item || m_shown.contains(item))
        return;
    // A dropped file was not ticked by the user, so the tick is set here and taken back below if
    // no curve results.
    setTicked(item, true);
    TGrapheInspectFrame *frame = into ? into : newChart();
    const QString name = item->text();
    const bool shown = pages::runCommand(this, [&] {
        const DocumentRecordings data = documentRecordings();
        const DataFileChannel found = dataFileChannel(name, data.options, data.table, data.feg);
        if (!found.rate) {
            showStatus(unknownChannelMessage(found.channel.isEmpty() ? curveTitle(name) : found.channel));
            return;
        }
        // The curve is loaded before the chart receives it, so a failed read leaves the chart
        // without a half-filled curve. The folder and the name are joined as they are, so the
        // folder must end with a separator.
        auto curve = std::make_unique<TCurve>(curveTitle(name), *found.rate);
        curve->LoadBinary(selectedDirectory() + name, true);
        m_shown.insert(item, {frame, frame->addCurve(std::move(curve))});
        showStatus(QString());
    });
    // An unknown channel returns from the lambda without an error, so the result alone does not
    // prove that there is a curve; the entry in m_shown does.
    if (shown && m_shown.contains(item))
        return;
    setTicked(item, false);
    // Removes a chart made for this file alone; a chart that already had curves stays.
    if (frame->curveCount() == 0)
        destroyChart(frame);
}

void TInspectFrame::hideFile(int row)
{
    QListWidgetItem *item = m_files->item(row);
    const auto it = m_shown.find(item);
    if (it == m_shown.end())
        return;
    // Copied because the erase ends the iterator. The entry goes before the curve, so m_shown does
    // not point to a destroyed one.
    const Shown shown = *it;
    m_shown.erase(it);
    setTicked(item, false);
    shown.frame->removeCurve(shown.curve);
    if (shown.frame->curveCount() == 0)
        destroyChart(shown.frame);
    else
        layoutCharts();
}

// The links are cleared before the frames, which own the curves, are deleted. The frames are
// deleted directly and not through destroyChart, which would lay out the remaining charts after
// each one.
void TInspectFrame::closeAllCurves()
{
    m_shown.clear();
    for (TGrapheInspectFrame *frame : charts()) {
        m_chartLayout->removeWidget(frame);
        delete frame;
    }
    const QScopedValueRollback guard(m_filling, true);
    for (int i = 0; i < m_files->count(); ++i)
        m_files->item(i)->setCheckState(Qt::Unchecked);
}

// A file that is not shown has no curve to edit and is ignored.
void TInspectFrame::editCurve(QListWidgetItem *item)
{
    const auto it = m_shown.constFind(item);
    if (it == m_shown.constEnd())
        return;
    const Shown shown = *it;
    TCurve *curve = shown.curve;
    const TShiftGainInspectDLGForm::Values initial{curve->gain(), curve->offset(),
                                                   shown.frame->curveColour(curve)};
    TShiftGainInspectDLGForm dialog(
        initial,
        [shown, curve](const TShiftGainInspectDLGForm::Values &values) {
            // The file is read again just for a new gain or offset; a change of colour alone
            // restyles the series. The chart gets the samples after the reload, once they hold the
            // new values.
            if (values.gain != curve->gain() || values.offset != curve->offset()) {
                curve->setGain(values.gain);
                curve->setOffset(values.offset);
                // The file the curve came from, whatever its name holds.
                curve->reload();
                shown.frame->curveReloaded(curve);
            }
            shown.frame->setCurveColour(curve, values.colour);
        },
        this);
    pages::execFadingIn(&dialog);
}

// ------------------------------------------------------------------ layout

void TInspectFrame::layoutCharts()
{
    const QList<TGrapheInspectFrame *> frames = charts();
    if (frames.isEmpty())
        return;
    // A viewport 600 high gives three charts 200 each. Twelve would get 50 and are raised to 60,
    // 720 in total, so the area scrolls. The check above prevents a division by zero.
    const int height = m_scroll->viewport()->height() / int(frames.size());
    for (TGrapheInspectFrame *frame : frames)
        frame->setFixedHeight(std::max(height, 60));
}

bool TInspectFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is passed on after the layout, since the scroll area needs it too. The two drag
    // events on the chart box end here, whether or not they carry a data file.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        layoutCharts();
    } else if (watched == m_chartBox && event->type() == QEvent::DragEnter) {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (droppedDataFileRow(drag->mimeData()) >= 0)
            drag->acceptProposedAction();
        return true;
    } else if (watched == m_chartBox && event->type() == QEvent::Drop) {
        // Dropped beside the charts: shown in a chart of its own.
        auto *drop = static_cast<QDropEvent *>(event);
        const int row = droppedDataFileRow(drop->mimeData());
        if (row >= 0) {
            drop->acceptProposedAction();
            showFile(row, nullptr);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavilo::inspection

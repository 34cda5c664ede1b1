/*
 * Lists the channels of one trial type in a grid and carries out the commands on its selection.
 * Grid rows and m_rows run in parallel: a selected row number is an index into m_rows, from which
 * the commands take channel names. Each command writes to the current document under runCommand
 * and then calls rebuild(), which reads everything back and reselects by name. A change of buffer
 * sizes is also announced by codeChanged, after the rebuild.
 */
#include "execoptions/ui/ChannelPanel.h"

#include "execoptions/ui/ChannelOptionsDialog.h"
#include "execoptions/ui/OptionsGrid.h"
#include "hardware/ChannelTable.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "pages/RowKeys.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace tavilo::execoptions {

namespace {

// The order is shared with headings() and with the cells built in rebuild(); a new column has to
// be added in all three places.
enum Column { RecordColumn, DisplayColumn, NameColumn, SizeColumn };

QStringList headings()
{
    return {QString(), QString(), QStringLiteral("Nom du canal"), QStringLiteral("Taille du tampon")};
}

// Fetched from the current document at each use, so the panel holds no root from a document that
// has since been replaced.
document::TXMLROOTType root()
{
    return shell::currentDocument().root();
}

// A mark of the program's "Icons" folder, drawn as its bitmap is meant: the
// colour of its bottom-left pixel is transparent.
QIcon mark(const QString &file)
{
    QImage image(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Icons/") + file));
    // A null image has height 0, and the colour lookup below would ask for row -1. An empty icon
    // is returned instead, so a missing bitmap just leaves the mark blank.
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1)));
    return QIcon(pixmap);
}

const QIcon &recordMark()
{
    // Loaded on first use and kept for later calls. It must stay inside the function: a pixmap and
    // the application folder both need the application object, which does not exist yet when
    // namespace-level statics are built.
    static const QIcon icon = mark(QStringLiteral("record.bmp"));
    return icon;
}

const QIcon &displayMark()
{
    static const QIcon icon = mark(QStringLiteral("read_obj.bmp"));
    return icon;
}

void setHeadingMark(QTableWidget *grid, int column, const QIcon &icon, const QString &hint)
{
    auto *heading = new QTableWidgetItem(icon, QString());
    heading->setToolTip(hint);
    grid->setHorizontalHeaderItem(column, heading);
}

} // namespace

ChannelPanel::ChannelPanel(QWidget *parent)
    : QWidget(parent)
    , m_grid(new OptionsGrid(headings(), true, this))
    , m_menu(new QMenu(this))
    , m_options(new ChannelOptionsDialog(this))
{
    m_grid->setObjectName(QStringLiteral("ChannelGrid"));
    m_menu->setObjectName(QStringLiteral("ChannelMenu"));
    m_options->setObjectName(QStringLiteral("ChannelOptionsDialog"));
    setHeadingMark(m_grid, RecordColumn, recordMark(), QStringLiteral("Enregistrement"));
    setHeadingMark(m_grid, DisplayColumn, displayMark(), QStringLiteral("Visualisation"));
    m_grid->horizontalHeader()->setSectionResizeMode(RecordColumn, QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(DisplayColumn, QHeaderView::Fixed);

    m_selectionActions << m_menu->addAction(QStringLiteral("Enregistrer"), this,
                                            [this] { addToList(MembershipLists::Recorded); })
                       << m_menu->addAction(QStringLiteral("Visualiser"), this,
                                            [this] { addToList(MembershipLists::Displayed); });
    m_menu->addSeparator();
    for (const QString &caption : bufferSizeCaptions()) {
        // The misspelt caption works because it has the same length: "Aplliquer 10000" without its
        // first ten characters is "10000". A caption with a longer or shorter verb would give a
        // wrong size or 0.
        const int size = caption.mid(10).toInt();
        m_sizeActions << m_menu->addAction(caption, this, [this, size] { applySize(size); });
    }
    m_menu->addSeparator();
    m_selectionActions << m_menu->addAction(QStringLiteral("Autre ..."), this, &ChannelPanel::openOptions);
    // The size actions belong to both lists. updateMenu() goes through m_selectionActions first
    // and m_sizeActions second, so the stricter condition has the last word.
    m_selectionActions << m_sizeActions;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Refreshed before showing, so the enabled entries match the selection at the moment of
        // the click.
        updateMenu();
        m_menu->popup(m_grid->viewport()->mapToGlobal(at));
    });
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &ChannelPanel::updateMenu);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &ChannelPanel::openOptions);
    pages::bindRowKeys(m_grid, [this] { openOptions(); }, {});
    updateMenu();
}

QStringList ChannelPanel::bufferSizeCaptions()
{
    // "Aplliquer 10000" is spelled as users have always read it.
    return {QStringLiteral("Appliquer 100"),   QStringLiteral("Appliquer 1000"),  QStringLiteral("Appliquer 2000"),
            QStringLiteral("Appliquer 3000"),  QStringLiteral("Appliquer 4000"),  QStringLiteral("Appliquer 5000"),
            QStringLiteral("Aplliquer 10000"), QStringLiteral("Appliquer 20000"), QStringLiteral("Appliquer 30000"),
            QStringLiteral("Appliquer 40000"), QStringLiteral("Appliquer 50000"), QStringLiteral("Appliquer 100000")};
}

void ChannelPanel::showTrialType(int index)
{
    m_trialType = index;
    // Has to come before rebuild(), which restores the selection by name: a channel of the same
    // name in the new trial type would otherwise start out selected.
    m_grid->clearSelection();
    rebuild();
}

void ChannelPanel::clear()
{
    // With -1 stored, a later rebuild() reads no document and gives an empty grid.
    m_trialType = -1;
    m_rows.clear();
    m_grid->clearRows();
    updateMenu();
}

void ChannelPanel::rebuild()
{
    // Must be read before m_rows is emptied, because the selected names are looked up in m_rows.
    const QStringList selected = selectedNames();
    m_rows.clear();
    // With no trial type or no open document, the code below still runs on an empty m_rows and so
    // empties the grid.
    if (m_trialType >= 0 && shell::currentDocument().isOpen()) {
        pages::runCommand(this, [this] {
            const document::TXMLSTType trialType = root().ST().Items(m_trialType);
            // Without a table (a channel whose frequency gives no period),
            // the rows still show, without sizes.
            hardware::TInfoCanaux table;
            // Guarded separately from the outer command, so that a failure here does not skip the
            // channelRows() call after it.
            pages::runCommand(this, [&] { table = hardware::BuildChannelTable(root(), shell::programConfiguration()); });
            m_rows = channelRows(trialType, table);
        });
    }
    QList<QStringList> cells;
    // The first two cells stay empty because they carry only icons, set further down. A row
    // without a buffer shows an empty size, not 0.
    for (const ChannelRow &row : std::as_const(m_rows))
        cells.append({QString(), QString(), row.name, row.bufferSize ? QString::number(*row.bufferSize) : QString()});
    // The rows have to be in place before the icons and the selection, which are addressed by row
    // number.
    m_grid->setRows(cells);
    QList<int> reselected;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].recorded)
            m_grid->setCellIcon(r, RecordColumn, recordMark());
        if (m_rows[r].displayed)
            m_grid->setCellIcon(r, DisplayColumn, displayMark());
        // Names are compared rather than row numbers, which may shift between two builds. A name
        // that has gone is simply dropped.
        if (selected.contains(m_rows[r].name))
            reselected << r;
    }
    m_grid->selectRows(reselected);
    // Stacked under the options on a narrow page, the grid keeps the height
    // of its rows (up to a dozen): the page scrolls, not a box within it.
    const int shown = std::clamp(int(m_rows.size()), 2, 12);
    const QHeaderView *header = m_grid->horizontalHeader();
    // With 5 rows of 24 pixels, a header of 26 and a frame of 1, this gives 26 + 120 + 2 + 4 =
    // 152.
    m_grid->setMinimumHeight(std::max(header->minimumHeight(), header->sizeHint().height())
                             + shown * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth() + 4);
    updateMenu();
}

QList<ChannelRow> ChannelPanel::selectedChannels() const
{
    QList<ChannelRow> rows;
    for (const int r : m_grid->selectedRows()) {
        // rebuild() and clear() change m_rows before the grid, so a call in between can meet a
        // selected row past the end of m_rows.
        if (r < m_rows.size())
            rows << m_rows[r];
    }
    return rows;
}

QStringList ChannelPanel::selectedNames() const
{
    QStringList names;
    for (const ChannelRow &row : selectedChannels())
        names << row.name;
    return names;
}

void ChannelPanel::updateMenu()
{
    const QList<ChannelRow> selected = selectedChannels();
    for (QAction *action : std::as_const(m_selectionActions))
        action->setEnabled(!selected.isEmpty());
    // A channel missing from the channel table has no buffer to size.
    const bool sized = std::all_of(selected.begin(), selected.end(),
                                   [](const ChannelRow &row) { return row.bufferSize.has_value(); });
    for (QAction *action : std::as_const(m_sizeActions))
        action->setEnabled(!selected.isEmpty() && sized);
}

void ChannelPanel::addToList(MembershipLists list)
{
    const QStringList names = selectedNames();
    if (names.isEmpty())
        return;
    // Both marks are passed as true, and the list argument says which membership is meant. Buffer
    // sizes are untouched, so codeChanged is not emitted.
    pages::runCommand(this, [&] { SetMembership(root().ST().Items(m_trialType), names, true, true, list); });
    rebuild();
}

void ChannelPanel::applySize(int size)
{
    const QStringList names = selectedNames();
    if (names.isEmpty())
        return;
    pages::runCommand(this, [&] {
        SetBufferSize(root(), root().ST().Items(m_trialType), names, size, shell::programConfiguration());
    });
    // Rebuilding first means that listeners to codeChanged find the grid already refreshed from
    // the document.
    rebuild();
    Q_EMIT codeChanged();
}

void ChannelPanel::openOptions()
{
    // Reached from the menu, a double click and the row keys. The keys can arrive with nothing
    // selected, so the test cannot be left to the disabled menu entry.
    const QList<ChannelRow> selected = selectedChannels();
    if (selected.isEmpty())
        return;
    m_options->prepare(selected);
    if (pages::execFadingIn(m_options) != QDialog::Accepted)
        return;
    const QStringList names = selectedNames();
    // Kept in a local because it is needed twice: to decide on writing the size, and after the
    // rebuild to decide on the signal.
    const bool sized = m_options->sizeEditable();
    // Size and marks share one command, the size first: if setting it throws, the marks are not
    // written either. Every selected channel gets the same values, so 2000 typed for three
    // channels sizes all three.
    pages::runCommand(this, [&] {
        if (sized)
            SetBufferSize(root(), root().ST().Items(m_trialType), names, m_options->bufferSize(),
                          shell::programConfiguration());
        SetMembership(root().ST().Items(m_trialType), names, m_options->recorded(), m_options->displayed(),
                      MembershipLists::Both);
    });
    rebuild();
    if (sized)
        Q_EMIT codeChanged();
}

} // namespace tavilo::execoptions

/*
 * Shows data files as tickable, draggable rows and encodes a dragged row for the drop side.
 * setFiles and updateFiles both create rows through newItem and finish with colourGroups, since
 * the shades are worked out from the whole list in its order. mimeData writes the row number as
 * text, which droppedDataFileRow parses back.
 */
#include "inspection/ui/DataFileList.h"

#include "inspection/DataFiles.h"

#include <QHash>
#include <QMimeData>

namespace tavilo::inspection {

namespace {

const QColor GroupColours[2] = {QColor(223, 248, 255), QColor(255, 238, 221)};

} // namespace

int droppedDataFileRow(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(DataFileMimeType))
        return -1;
    bool ok = false;
    const int row = mime->data(DataFileMimeType).toInt(&ok);
    return ok ? row : -1;
}

DataFileList::DataFileList(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("DataCLB"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, QColor(0, 0, 200));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colours);
}

void DataFileList::setFiles(const QStringList &names)
{
    clear();
    for (const QString &name : names)
        addItem(newItem(name));
    colourGroups();
}

void DataFileList::updateFiles(const QStringList &names)
{
    // takeItem hands ownership to this method, so each item must be either stored for reuse or
    // deleted; a second item with the same name is deleted.
    QHash<QString, QListWidgetItem *> kept;
    while (count() > 0) {
        QListWidgetItem *item = takeItem(0);
        if (names.contains(item->text()) && !kept.contains(item->text()))
            kept.insert(item->text(), item);
        else
            delete item;
    }
    for (const QString &name : names) {
        // take returns null for a name not in the hash, including a repeated one whose item was
        // already reused. From A (ticked), B and the names B, C, A, the result is the old B, a new
        // C and the old A, still ticked.
        QListWidgetItem *item = kept.take(name);
        addItem(item ? item : newItem(name));
    }
    colourGroups();
}

QListWidgetItem *DataFileList::newItem(const QString &name)
{
    auto *item = new QListWidgetItem(name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
    item->setCheckState(Qt::Unchecked);
    return item;
}

void DataFileList::colourGroups()
{
    const std::vector<int> shades = groupShades(files());
    // The shade is an index into the two-colour array, so it has to be 0 or 1, and there must be
    // one for each row.
    for (int i = 0; i < count(); ++i)
        item(i)->setBackground(GroupColours[shades[std::size_t(i)]]);
}

QStringList DataFileList::files() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << item(i)->text();
    return names;
}

QStringList DataFileList::tickedFiles() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->checkState() == Qt::Checked)
            names << item(i)->text();
    }
    return names;
}

QMimeData *DataFileList::mimeData(const QList<QListWidgetItem *> &items) const
{
    auto *mime = new QMimeData;
    // Without items the object carries no row format, which droppedDataFileRow reports as −1.
    if (!items.isEmpty())
        mime->setData(DataFileMimeType, QByteArray::number(row(items.front())));
    return mime;
}

void DataFileList::startDrag(Qt::DropActions actions)
{
    // A ticked file is already shown: only the others can be dragged.
    const QListWidgetItem *dragged = currentItem();
    if (dragged && dragged->checkState() == Qt::Unchecked)
        QListWidget::startDrag(actions);
}

} // namespace tavilo::inspection

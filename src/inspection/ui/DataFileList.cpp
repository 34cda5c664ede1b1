#include "inspection/ui/DataFileList.h"

#include "inspection/DataFiles.h"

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
    const std::vector<int> shades = groupShades(names);
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto *item = new QListWidgetItem(names[i], this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(Qt::Unchecked);
        item->setBackground(GroupColours[shades[std::size_t(i)]]);
    }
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

#pragma once

#include <QListWidget>

namespace tavilo::inspection {

// What a data file dragged from the list carries: its row, as text.
inline const QString DataFileMimeType = QStringLiteral("application/x-tavilo-data-file");

// The row a drop carries, −1 when it carries none.
int droppedDataFileRow(const QMimeData *mime);

// "DataCLB": the data files of the selected entry, each with a tick box.
// Files of one group (the first name part after the channel) share a
// background, alternating between two colours at each change of group; the
// selected file is drawn on blue. An unticked file can be dragged onto the
// charts.
class DataFileList : public QListWidget
{
    Q_OBJECT

public:
    explicit DataFileList(QWidget *parent = nullptr);

    // The files, all unticked, coloured by group.
    void setFiles(const QStringList &names);
    // The files as the folder holds them now: the items of files still
    // there are kept, ticked or not (the same items, in their new order),
    // the others deleted, new files added unticked; colours anew.
    void updateFiles(const QStringList &names);
    QStringList files() const;
    QStringList tickedFiles() const;

protected:
    static QListWidgetItem *newItem(const QString &name);
    void colourGroups();

    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void startDrag(Qt::DropActions actions) override;
};

} // namespace tavilo::inspection

#pragma once

#include "organisation/Subjects.h"

#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

namespace tavilo::organisation {

// A subject's attributes, one row per name and value. Names are unique: a
// name already used by another row is refused and the cell gets its
// previous text back. The editor tells when the focus enters it and when it
// leaves, so that the page writes the rows back to the document and the
// main window's commands stay away from a half-edited value.
class AttributeEditor : public QWidget
{
    Q_OBJECT

public:
    explicit AttributeEditor(QWidget *parent = nullptr);

    void setRows(const QList<SubjectAttribute> &rows);
    QList<SubjectAttribute> rows() const;
    void clearRows() { setRows({}); }

    void addRow();
    void deleteCurrentRow();

    bool hasFocusInside() const { return m_focused; }

Q_SIGNALS:
    void editingStarted();
    void editingFinished();

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    void onItemChanged(QTableWidgetItem *item);
    bool contains(const QWidget *widget) const;

    QTableWidget *m_table;
    bool m_focused = false;
    bool m_filling = false;
};

} // namespace tavilo::organisation

/*
 * Shows a subject's attributes as an editable two-column table and keeps the names distinct while
 * the user types. setRows fills the table and rows reads it back. A name edited in between goes
 * through onItemChanged, which compares it with the other rows and either records it as accepted
 * or puts the last accepted one back. The m_filling flag marks changes made by the code itself, so
 * that they are not taken for edits. Focus moves seen across the whole application are reduced to
 * one signal on entering the editor and one on leaving it.
 */
#include "organisation/ui/AttributeEditor.h"

#include "pages/UserPrompts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavilo::organisation {

namespace {

// The last name the row was accepted with, to put back a refused one.
constexpr int AcceptedNameRole = Qt::UserRole + 1;

} // namespace

AttributeEditor::AttributeEditor(QWidget *parent)
    : QWidget(parent)
    , m_table(new QTableWidget(0, 2, this))
{
    m_table->setObjectName(QStringLiteral("attributeTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Attribut"), QStringLiteral("Valeur")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);

    // The buttons take no focus: pressing them does not end the editing.
    auto *add = new QPushButton(QStringLiteral("+"), this);
    auto *remove = new QPushButton(QStringLiteral("-"), this);
    add->setToolTip(QStringLiteral("Ajouter un attribut"));
    remove->setToolTip(QStringLiteral("Supprimer l'attribut"));
    add->setFocusPolicy(Qt::NoFocus);
    remove->setFocusPolicy(Qt::NoFocus);
    connect(add, &QPushButton::clicked, this, &AttributeEditor::addRow);
    connect(remove, &QPushButton::clicked, this, &AttributeEditor::deleteCurrentRow);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(m_table);

    connect(m_table, &QTableWidget::itemChanged, this, &AttributeEditor::onItemChanged);
    // The connection is to the application because focus usually lands on the table or on a cell's
    // inline editor, not on this widget itself.
    connect(qApp, &QApplication::focusChanged, this, &AttributeEditor::onFocusChanged);
}

void AttributeEditor::setRows(const QList<SubjectAttribute> &rows)
{
    const QScopedValueRollback guard(m_filling, true);
    m_table->setRowCount(0);
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        auto *name = new QTableWidgetItem(rows[r].name);
        // Each name loaded counts as accepted from the start, so the first refused edit of a row
        // has a text to return to. Names are not compared with each other here.
        name->setData(AcceptedNameRole, rows[r].name);
        m_table->setItem(r, 0, name);
        m_table->setItem(r, 1, new QTableWidgetItem(rows[r].value));
    }
}

QList<SubjectAttribute> AttributeEditor::rows() const
{
    QList<SubjectAttribute> result;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QTableWidgetItem *name = m_table->item(r, 0);
        const QTableWidgetItem *value = m_table->item(r, 1);
        result.append({name ? name->text() : QString(), value ? value->text() : QString()});
    }
    return result;
}

void AttributeEditor::addRow()
{
    const int row = m_table->rowCount();
    {
        // The guard ends with this block, before editing starts, so that the name the user types
        // is checked.
        const QScopedValueRollback guard(m_filling, true);
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem);
        m_table->setItem(row, 1, new QTableWidgetItem);
    }
    // The buttons take no focus, so this call brings it into the editor, and editingStarted goes
    // out if it was elsewhere.
    m_table->setFocus();
    m_table->setCurrentCell(row, 0);
    m_table->editItem(m_table->item(row, 0));
}

void AttributeEditor::deleteCurrentRow()
{
    const int row = m_table->currentRow();
    if (row >= 0)
        m_table->removeRow(row);
}

void AttributeEditor::onItemChanged(QTableWidgetItem *item)
{
    if (m_filling || item->column() != 0)
        return;
    const QString name = item->text();
    // With rows "age" and "sexe", renaming the second to "age" matches row 0 and the cell returns
    // to "sexe". A row just added has no accepted name and returns to empty. The comparison
    // respects letter case, and empty names are not compared, so several rows may be unnamed at
    // once.
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QTableWidgetItem *other = m_table->item(r, 0);
        if (r != item->row() && other && !name.isEmpty() && other->text() == name) {
            const QScopedValueRollback guard(m_filling, true);
            item->setText(item->data(AcceptedNameRole).toString());
            pages::warn(this, QStringLiteral("L'attribut \"%1\" existe déjà").arg(name));
            return;
        }
    }
    // Storing the role raises itemChanged again; the guard makes that nested call return at once.
    const QScopedValueRollback guard(m_filling, true);
    item->setData(AcceptedNameRole, name);
}

bool AttributeEditor::contains(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void AttributeEditor::onFocusChanged(QWidget *, QWidget *now)
{
    // `now` is null when the application loses the focus, which counts as leaving. Moves between
    // cells and their inline editor leave `inside` unchanged and emit nothing.
    const bool inside = contains(now);
    if (inside == m_focused)
        return;
    m_focused = inside;
    if (inside)
        Q_EMIT editingStarted();
    else
        Q_EMIT editingFinished();
}

} // namespace tavilo::organisation

/*
 * Keeps an editable two-column table of channel names and values in step with a channel table. The
 * sync creates the rows and records, by channel name, whether each is real, a 0/1 choice and
 * editable; the delegate and the confirmation code look these flags up. Typed text goes from the
 * delegate's editor to confirm(), which normalises it, stores it in the cell and emits
 * valueConfirmed. Values set by the program through setValue() go straight to the cell and emit
 * nothing of the grid's own.
 */
#include "simulation/ui/ValueGrid.h"

#include "hardware/InfoCanaux.h"
#include "platform/Numbers.h"
#include "simulation/ui/DecimalKeyFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tavilo::simulation {

using hardware::TInfoCanaux;

// Edits a value cell: a line taking number keys only, or the 0/1 choice of
// a digital input. Committing the editor (Enter, or leaving the cell)
// confirms the value.
class ValueDelegate : public QStyledItemDelegate
{
public:
    explicit ValueDelegate(ValueGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QString name = m_grid->item(index.row(), 0)->text();
        if (m_grid->isChoice(name)) {
            auto *combo = new QComboBox(parent);
            combo->addItems({QStringLiteral("0"), QStringLiteral("1")});
            // A choice is confirmed as soon as it is made.
            connect(combo, &QComboBox::activated, combo, [this, combo] {
                // The casts are needed because createEditor is const and the signals are not. The
                // commit comes before the close, while the editor still holds the choice.
                // closeEditor is sent without a hint, so the grid does not drop its focus as it
                // does after Enter.
                Q_EMIT const_cast<ValueDelegate *>(this)->commitData(combo);
                Q_EMIT const_cast<ValueDelegate *>(this)->closeEditor(combo);
            });
            return combo;
        }
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("ValueEditor"));
        edit->setAlignment(Qt::AlignCenter);
        new DecimalKeyFilter(edit, true);
        return edit;
    }

    // A choice cell whose text is not exactly "1" opens on 0.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentIndex(text == QLatin1String("1") ? 1 : 0);
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(text);
    }

    // The model is not written here: confirm() does it, so that an edited value is normalised and
    // announced in the same way as one validated by validateCurrent().
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        QString typed;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            typed = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            typed = edit->text();
        m_grid->confirm(index.row(), typed);
    }

private:
    ValueGrid *m_grid;
};

ValueGrid::ValueGrid(QWidget *parent)
    : QTableWidget(0, 2, parent)
{
    setObjectName(QStringLiteral("CanauxValueListEditor"));
    setHorizontalHeaderLabels({QStringLiteral("Canal"), QStringLiteral("Valeur")});
    // The names take what they need, the values the rest.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The view does not take ownership of a column delegate; the grid is its parent and deletes
    // it.
    setItemDelegateForColumn(1, new ValueDelegate(this));
    setWordWrap(false);
    QPalette headerPalette = horizontalHeader()->palette();
    headerPalette.setColor(QPalette::Button, palette().color(QPalette::Button));
    horizontalHeader()->setPalette(headerPalette);
}

// Measured in the grid's current font, so the width follows a font change.
int ValueGrid::valueColumnWidth() const
{
    const int cellMargins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    return fontMetrics().horizontalAdvance(QStringLiteral("-8.88888888888888E-308")) + cellMargins;
}

// The heading counts as well as the names: with names 40 pixels wide and a heading of 55, the
// first column is reckoned at 55. Frame and scroll bar are added so that the values keep their
// width when the bar is shown.
QSize ValueGrid::minimumSizeHint() const
{
    QSize size = QTableWidget::minimumSizeHint();
    const int names = std::max(sizeHintForColumn(0), horizontalHeader()->sectionSizeHint(0));
    size.setWidth(std::max(size.width(), names + valueColumnWidth() + 2 * frameWidth()
                                             + verticalScrollBar()->sizeHint().width()));
    return size;
}

void ValueGrid::syncWithTable(const TInfoCanaux &table)
{
    QSet<QString> names;
    for (int r = 0; r < table.rowCount(); ++r) {
        const QString name = table.cell(TInfoCanaux::Name, r);
        names.insert(name);
        // A known channel keeps its row and its value. A name that appears twice in the table also
        // stops here the second time, so the grid holds one row per name.
        if (rowOf(name) >= 0)
            continue;
        const bool real = table.cell(TInfoCanaux::ValueType, r) == QLatin1String("float");
        const QString direction = table.cell(TInfoCanaux::Direction, r);
        // A "float" row gets a text line unless its direction is "out". A row of another type is
        // editable only when its direction is "in", and then as a 0/1 choice. So float/"out" and
        // non-float/"out" are both read-only.
        const bool choice = !real && direction == QLatin1String("in");
        const bool editable = real ? direction != QLatin1String("out") : choice;
        m_real.insert(name, real);
        m_choice.insert(name, choice);
        m_editable.insert(name, editable);

        const int row = rowCount();
        insertRow(row);
        auto *key = new QTableWidgetItem(name);
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *cell = new QTableWidgetItem(real ? QStringLiteral("0.0") : QStringLiteral("0"));
        cell->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, 0, key);
        setItem(row, 1, cell);
    }
    // Goes from the bottom up, because removing a row shifts the ones below it and a forward loop
    // would skip the next row.
    for (int row = rowCount() - 1; row >= 0; --row) {
        const QString name = item(row, 0)->text();
        if (!names.contains(name)) {
            removeRow(row);
            m_real.remove(name);
            m_choice.remove(name);
            m_editable.remove(name);
        }
    }
    // The whole grid is repainted since a removal changes the parity, and so the tint, of the rows
    // after it.
    paintRows();
    updateGeometry(); // the names may be longer: the minimum width follows
}

void ValueGrid::clearRows()
{
    setRowCount(0);
    m_real.clear();
    m_choice.clear();
    m_editable.clear();
}

int ValueGrid::rowOf(const QString &name) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (item(row, 0)->text() == name)
            return row;
    }
    return -1;
}

QString ValueGrid::text(const QString &name) const
{
    const int row = rowOf(name);
    return row < 0 ? QString() : item(row, 1)->text();
}

// Text that does not parse as a number reads as 0.0.
double ValueGrid::value(const QString &name) const
{
    return platform::parseReal(text(name)).value_or(0.0);
}

// A name that is not in the grid gives false, the default of a missing hash entry; isChoice() does
// the same.
bool ValueGrid::isEditable(const QString &name) const
{
    return m_editable.value(name);
}

bool ValueGrid::isChoice(const QString &name) const
{
    return m_choice.value(name);
}

void ValueGrid::setValue(const QString &name, double value)
{
    const int row = rowOf(name);
    if (row >= 0)
        item(row, 1)->setText(platform::formatReal(value));
}

// A non-zero number keeps the user's own spelling: "2.50" stays "2.50" and is not reformatted. For
// a real channel "abc" and "0" both become "0.0".
QString ValueGrid::confirmedText(int row, const QString &typed) const
{
    const std::optional<double> number = platform::parseReal(typed);
    if (number && *number != 0.0)
        return typed.trimmed();
    return m_real.value(item(row, 0)->text()) ? QStringLiteral("0.0") : QStringLiteral("0");
}

void ValueGrid::confirm(int row, const QString &typed)
{
    if (row < 0 || row >= rowCount())
        return;
    const QString text = confirmedText(row, typed);
    // The cell is updated before the signal, so a slot that reads value() gets the new value.
    item(row, 1)->setText(text);
    Q_EMIT valueConfirmed(item(row, 0)->text(), platform::parseReal(text).value_or(0.0));
}

// Read-only rows are left out, so no confirmation is emitted for an output. For an editable row
// the signal goes out even when the text has not changed.
void ValueGrid::validateCurrent()
{
    const int row = currentRow();
    if (row >= 0 && row < rowCount() && isEditable(item(row, 0)->text()))
        confirm(row, item(row, 1)->text());
}

void ValueGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class goes first: closing the editor can hand the focus back to the grid, which
    // would undo an earlier clearFocus().
    QTableWidget::closeEditor(editor, hint);
    // Enter takes the focus away from the grid once the value is confirmed.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        clearFocus();
}

void ValueGrid::keyPressEvent(QKeyEvent *event)
{
    // The rows are chosen with the mouse; the arrows do not move between them.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Accepting the event also keeps the key from going on to the parent widget.
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// Both cells of every row must exist by now, as they are used without a null check.
void ValueGrid::paintRows()
{
    for (int row = 0; row < rowCount(); ++row) {
        // Data row 1 is white, row 2 tinted, and so on.
        const QColor colour = row % 2 == 0 ? QColor(Qt::white) : QColor(255, 238, 221);
        for (int column = 0; column < 2; ++column) {
            QTableWidgetItem *cell = item(row, column);
            cell->setBackground(colour);
            cell->setTextAlignment(Qt::AlignCenter);
        }
    }
}

} // namespace tavilo::simulation

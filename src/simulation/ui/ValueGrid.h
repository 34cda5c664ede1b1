#pragma once

#include <QHash>
#include <QTableWidget>

namespace tavilo::hardware {
class TInfoCanaux;
}

namespace tavilo::simulation {

// The value grid of the simulation page ("CanauxValueListEditor"): one row
// per channel-table row, "Canal" and "Valeur". An input's value is typed in
// its cell (a 0/1 choice for digital inputs); a value counts once confirmed,
// with Enter or by leaving the cell, and a text that is not a number, or is
// zero, becomes "0" ("0.0" for a real channel). Output rows are read-only.
// Rows alternate the light tint and white under a heading in the button
// colour, text centred.
class ValueGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit ValueGrid(QWidget *parent = nullptr);

    // Appends the rows of the table not yet in the grid, with their initial
    // value, and deletes the rows no longer in it.
    void syncWithTable(const hardware::TInfoCanaux &table);
    void clearRows();

    bool hasChannel(const QString &name) const { return rowOf(name) >= 0; }
    QString text(const QString &name) const;
    // The confirmed value of a row, read as a number (0 when it is not one).
    double value(const QString &name) const;
    bool isEditable(const QString &name) const;
    bool isChoice(const QString &name) const;
    // Shows a value (the final values of a run).
    void setValue(const QString &name, double value);

    // Validates the current cell's text as Enter does.
    void validateCurrent();

    // Wide enough for the channel names and for the longest value the grid
    // shows in its shortest form ("-8.88888888888888E-308": 15 digits, a
    // sign and an exponent): a value is never cut.
    QSize minimumSizeHint() const override;
    // The width the "Valeur" column keeps at least.
    int valueColumnWidth() const;

Q_SIGNALS:
    void valueConfirmed(const QString &name, double value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class ValueDelegate;
    int rowOf(const QString &name) const;
    // The text a confirmed entry of that row becomes.
    QString confirmedText(int row, const QString &typed) const;
    void confirm(int row, const QString &typed);
    void paintRows();

    QHash<QString, bool> m_real; // row name -> value type "float"
    QHash<QString, bool> m_choice;
    QHash<QString, bool> m_editable;
};

} // namespace tavilo::simulation

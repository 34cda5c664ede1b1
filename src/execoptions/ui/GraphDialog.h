#pragma once

#include "execoptions/Graphs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tavilo::execoptions {

// " Graphe": the kind, display time (number of points for a "Fréquence"
// graph) and scales of a graph. OK is refused, with the dialog left open,
// while an edit does not read as a real number.
class GraphDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GraphDialog(QWidget *parent = nullptr);

    // Every control shows `graph` as it is stored, the number of points of a
    // "Fréquence" graph included.
    void setGraph(const GraphSettings &graph);
    // The values typed; throws tavilo::Error for an edit that is not a real.
    GraphSettings graph() const;

    void accept() override;

private:
    // A kind chosen by the user: a graph turned into "Fréquence" starts with
    // the default number of points.
    void kindChosen(int index);
    void showTimeLabel();
    void updateRanges();

    QComboBox *m_kind;
    QLabel *m_timeLabel;
    QLineEdit *m_time;
    QLineEdit *m_yMin;
    QLineEdit *m_yMax;
    QCheckBox *m_autoY;
    QCheckBox *m_autoX;
    QLineEdit *m_xMin;
    QLineEdit *m_xMax;
    QString m_kindShown; // the kind before the user's choice
};

} // namespace tavilo::execoptions

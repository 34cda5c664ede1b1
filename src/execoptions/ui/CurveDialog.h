#pragma once

#include "execoptions/Graphs.h"

#include <QColor>
#include <QDialog>

#include <optional>

class QComboBox;
class QToolButton;

namespace tavilo::execoptions {

// " Courbe": the ordinate and abscissa channels and the colour of a curve.
// The colour comes from the system colour chooser, opened by the swatch or
// by "Autre ...".
class CurveDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CurveDialog(QWidget *parent = nullptr);

    // Fills the lists; an edited curve shows its channels (when offered) and
    // its colour, a new curve a white swatch and, for a graph against time
    // or frequency, that abscissa.
    void setChoices(const CurveChoices &choices, const std::optional<CurveSettings> &edited);
    CurveSettings curve() const;

    void setColour(const QColor &colour);

private:
    void chooseColour();

    QComboBox *m_ordinate;
    QComboBox *m_abscissa;
    QToolButton *m_swatch;
    QColor m_colour = Qt::white;
};

} // namespace tavilo::execoptions

#pragma once

#include "calibration/Conversions.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;

namespace tavilo::calibration {

// The calibration dialog ("Calibration de : " + the line's label): two
// reference points, " Valeur max " and "Valeur min ", each with its volts,
// its units and "Capturer", which copies the line's current voltage into
// the volts. OK converts all four fields, then hands them to `apply`; a
// field that is not a number, or points `apply` refuses (it throws
// tavilo::Error), keep the dialog open with a message and nothing written.
class TCalibForm : public QDialog
{
    Q_OBJECT

public:
    using Capture = std::function<std::optional<double>()>;
    using Apply = std::function<void(const CalibrationPoints &)>;

    TCalibForm(const QString &lineLabel, const QString &unit, const CalibrationPoints &points, Capture capture,
               Apply apply, QWidget *parent = nullptr);

    void accept() override;

private:
    QWidget *pointGroup(const QString &title, const QString &unit, const QString &suffix, double volts,
                        double units, QLineEdit *&voltsEdit, QLineEdit *&unitsEdit);

    Capture m_capture;
    Apply m_apply;
    QLineEdit *m_voltsMax = nullptr;
    QLineEdit *m_unitsMax = nullptr;
    QLineEdit *m_voltsMin = nullptr;
    QLineEdit *m_unitsMin = nullptr;
};

} // namespace tavilo::calibration

/*
 * A modal editor for two volts/units reference points that never touches the document or the
 * device itself. The constructor builds one group per point, fills it from the points it is given
 * and wires its button to the capture callback. On OK, the four texts are parsed together and
 * passed to the apply callback, and the dialog closes only when neither step throws.
 */
#include "calibration/ui/CalibForm.h"

#include "pages/UserPrompts.h"
#include "platform/Error.h"
#include "platform/Numbers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tavilo::calibration {

namespace {

double fieldValue(const QLineEdit *edit, const QString &field)
{
    const std::optional<double> value = platform::parseReal(edit->text());
    // A parsed infinity or NaN is refused with the same message as unreadable text, so apply
    // receives finite numbers only.
    if (!value || !std::isfinite(*value)) {
        // Both texts go into one arg() call, so a typed "%1" is not taken for a place marker.
        throw Error(QStringLiteral("%1 : %2").arg(field, platform::notARealMessage(edit->text().trimmed())));
    }
    return *value;
}

} // namespace

TCalibForm::TCalibForm(const QString &lineLabel, const QString &unit, const CalibrationPoints &points,
                       Capture capture, Apply apply, QWidget *parent)
    : QDialog(parent)
    , m_capture(std::move(capture))
    , m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("CalibForm"));
    setWindowTitle(QStringLiteral("Calibration de : ") + lineLabel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TCalibForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pointGroup(QStringLiteral(" Valeur max "), unit, QStringLiteral("Max"), points.amax,
                                 points.umax, m_voltsMax, m_unitsMax));
    layout->addWidget(pointGroup(QStringLiteral("Valeur min "), unit, QStringLiteral("Min"), points.amin,
                                 points.umin, m_voltsMin, m_unitsMin));
    layout->addWidget(buttons);
    setMinimumWidth(340);
}

// Hands the two edits back through the reference parameters: accept() later reads them as the
// member pointers the constructor passed in.
QWidget *TCalibForm::pointGroup(const QString &title, const QString &unit, const QString &suffix, double volts,
                                double units, QLineEdit *&voltsEdit, QLineEdit *&unitsEdit)
{
    auto *group = new QGroupBox(title, this);
    group->setObjectName(QStringLiteral("Valeur%1GroupBox").arg(suffix));
    voltsEdit = new QLineEdit(platform::formatReal(volts), group);
    voltsEdit->setObjectName(QStringLiteral("Volts%1Edit").arg(suffix));
    unitsEdit = new QLineEdit(platform::formatReal(units), group);
    unitsEdit->setObjectName(QStringLiteral("Unites%1Edit").arg(suffix));
    auto *capture = new QPushButton(QStringLiteral("Capturer"), group);
    capture->setObjectName(QStringLiteral("Capturer%1Button").arg(suffix));
    capture->setToolTip(QStringLiteral("Prendre la tension que l'entrée mesure en ce moment"));
    auto *unitLabel = new QLabel(unit, group);
    unitLabel->setObjectName(QStringLiteral("Unite%1Label").arg(suffix));

    auto *form = new QFormLayout;
    auto *voltsRow = new QHBoxLayout;
    voltsRow->addWidget(voltsEdit);
    voltsRow->addWidget(capture);
    form->addRow(QStringLiteral("Volts :"), voltsRow);
    form->addRow(QStringLiteral("Unités :"), unitsEdit);
    auto *row = new QHBoxLayout(group);
    row->addLayout(form, 1);
    row->addWidget(unitLabel);

    // The lambda copies this pointer, so each button keeps writing to its own group's field after
    // the reference parameter is gone.
    QLineEdit *target = voltsEdit;
    connect(capture, &QPushButton::clicked, this, [this, target] {
        // Without a callback or a current voltage, the field keeps its text.
        if (const std::optional<double> volts = m_capture ? m_capture() : std::nullopt)
            target->setText(formatAnalog(*volts));
    });
    return group;
}

void TCalibForm::accept()
{
    try {
        // The initialisation is positional: volts min, volts max, units min, units max. It is also
        // evaluated left to right, so with several bad fields the message names the first in this
        // order, although the dialog shows the max group on top.
        const CalibrationPoints points{fieldValue(m_voltsMin, QStringLiteral("Valeur min, Volts")),
                                       fieldValue(m_voltsMax, QStringLiteral("Valeur max, Volts")),
                                       fieldValue(m_unitsMin, QStringLiteral("Valeur min, Unités")),
                                       fieldValue(m_unitsMax, QStringLiteral("Valeur max, Unités"))};
        if (m_apply)
            m_apply(points);
    } catch (const Error &error) {
        // Returning before QDialog::accept() keeps the dialog and the typed texts.
        pages::showError(this, error.message());
        return;
    }
    QDialog::accept();
}

} // namespace tavilo::calibration

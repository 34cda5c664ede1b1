/*
 * Edits the gain, offset and colour of one curve and hands them to the callback given at
 * construction. The refresh button calls it and leaves the dialog open; OK goes through the same
 * step and closes only if it succeeded. The numbers are read from the fields at that moment, while
 * the colour is kept in a member.
 */
#include "inspection/ui/ShiftGainInspectDLGForm.h"

#include "pages/CommandGuard.h"
#include "pages/UserPrompts.h"
#include "platform/Numbers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavilo::inspection {

TShiftGainInspectDLGForm::TShiftGainInspectDLGForm(const Values &initial, Apply apply, QWidget *parent)
    : QDialog(parent)
    , m_apply(std::move(apply))
    , m_gain(new QLineEdit(platform::formatReal(initial.gain), this))
    , m_offset(new QLineEdit(platform::formatReal(initial.offset), this))
    , m_colourButton(new QPushButton(this))
    , m_colour(initial.colour)
{
    setObjectName(QStringLiteral("ShiftGainInspectDLGForm"));
    setWindowTitle(QStringLiteral("Gain & Offset"));
    m_gain->setObjectName(QStringLiteral("GainEdit"));
    m_offset->setObjectName(QStringLiteral("OffsetEdit"));
    m_colourButton->setObjectName(QStringLiteral("ColorShape"));
    m_colourButton->setToolTip(QStringLiteral("Couleur de la courbe"));
    m_colourButton->setFixedSize(48, 24);
    showColour();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Gain :"), m_gain);
    form->addRow(QStringLiteral("Offset :"), m_offset);
    form->addRow(QStringLiteral("Couleur :"), m_colourButton);

    auto *buttons = new QDialogButtonBox(this);
    // A button with ApplyRole emits neither accepted nor rejected, so it needs its own connection
    // and the dialog stays open.
    QPushButton *refresh = buttons->addButton(QStringLiteral("Actualiser"), QDialogButtonBox::ApplyRole);
    refresh->setObjectName(QStringLiteral("RefreshButton"));
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TShiftGainInspectDLGForm::accept);
    // The callback is not called again here, so values already applied with the refresh button
    // remain in force.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(refresh, &QPushButton::clicked, this, &TShiftGainInspectDLGForm::apply);
    connect(m_colourButton, &QPushButton::clicked, this, &TShiftGainInspectDLGForm::chooseColour);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TShiftGainInspectDLGForm::Values TShiftGainInspectDLGForm::values() const
{
    return {platform::toReal(m_gain->text()), platform::toReal(m_offset->text()), m_colour};
}

bool TShiftGainInspectDLGForm::apply()
{
    // values() runs inside the guarded command: a field holding "abc" gives a message and false,
    // and m_apply is not called.
    return pages::runCommand(this, [this] { m_apply(values()); });
}

void TShiftGainInspectDLGForm::accept()
{
    if (apply())
        QDialog::accept();
}

void TShiftGainInspectDLGForm::chooseColour()
{
    const QColor chosen = pages::prompts().colour(this, QStringLiteral("Couleur de la courbe"), m_colour);
    // An invalid colour means none was chosen, and the old one stays. A new one reaches the curve
    // only at the next apply.
    if (chosen.isValid()) {
        m_colour = chosen;
        showColour();
    }
}

void TShiftGainInspectDLGForm::showColour()
{
    // name() gives the "#rrggbb" form the style sheet needs, such as "#ff0000" for pure red.
    m_colourButton->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid #606060;").arg(m_colour.name()));
}

} // namespace tavilo::inspection

/*
 * Edits the name and bit number of one digital channel, for the direction fixed at construction.
 * setSettings has to supply the system type before the user chooses a bit, because numberChosen
 * checks each choice against it. A refused bit is replaced at once, and checkFields later
 * validates all the fields together.
 */
#include "hardware/ui/DigitalChannelDialog.h"

#include "pages/UserPrompts.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace tavilo::hardware {

DigitalChannelDialog::DigitalChannelDialog(DigitalDirection direction, QWidget *parent)
    : ChannelDialog(direction == DigitalDirection::Input ? QStringLiteral(" Entrée numérique")
                                                         : QStringLiteral(" Sortie numérique"),
                    parent)
    , m_direction(direction)
    , m_number(new QComboBox(this))
{
    m_number->setObjectName(QStringLiteral("NumeroComboBox"));
    fillNumbers(m_number, 1, 32, 1);
    form()->addRow(QStringLiteral("Numéro :"), m_number);
    connect(m_number, &QComboBox::currentIndexChanged, this, &DigitalChannelDialog::numberChosen);
}

void DigitalChannelDialog::setSettings(const DigitalChannelSettings &settings, const QString &systemType)
{
    m_systemType = systemType;
    // Filling the list moves its current index; without the flag a stored number could raise the
    // warning before the user has chosen anything.
    m_filling = true;
    fillNumbers(m_number, 1, 32, settings.number);
    m_filling = false;
    setName(settings.name);
}

DigitalChannelSettings DigitalChannelDialog::settings() const
{
    DigitalChannelSettings s;
    s.name = nameEdit()->text();
    s.number = chosenNumber(m_number, QStringLiteral("Choisissez le numéro du bit (1 à 32)."));
    return s;
}

void DigitalChannelDialog::numberChosen(int index)
{
    if (m_filling || index < 0)
        return;
    // The entries start at bit 1, so index 0 is bit 1 and a reset to bit 9 selects index 8.
    const DigitalNumberCheck check = checkDigitalNumber(m_systemType, m_direction, index + 1);
    if (check.accepted)
        return;
    pages::warn(this, check.message);
    m_filling = true;
    m_number->setCurrentIndex(check.resetNumber - 1);
    m_filling = false;
}

void DigitalChannelDialog::checkFields() const
{
    const DigitalChannelSettings s = settings();
    // Wrapping the common settings in the type of the direction is what selects the matching
    // validate overload.
    if (m_direction == DigitalDirection::Input)
        validate(DigitalInputSettings{s}, m_systemType);
    else
        validate(DigitalOutputSettings{s}, m_systemType);
}

} // namespace tavilo::hardware

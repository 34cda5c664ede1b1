#include "hardware/ui/AnalogOutputDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace tavilo::hardware {

AnalogOutputDialog::AnalogOutputDialog(QWidget *parent)
    : ChannelDialog(QStringLiteral(" Sortie analogique"), parent)
    , m_frequency(new QComboBox(this))
    , m_number(new QComboBox(this))
{
    m_frequency->setObjectName(QStringLiteral("FeComboBox"));
    m_number->setObjectName(QStringLiteral("NumeroComboBox"));
    fillNumbers(m_number, 1, 4, 1);
    form()->addRow(QStringLiteral("Fe :"), m_frequency);
    form()->addRow(QStringLiteral("Numéro :"), m_number);
}

void AnalogOutputDialog::setSettings(const AnalogOutputSettings &settings, int feg)
{
    fillFrequencies(m_frequency, feg, settings.frequency);
    fillNumbers(m_number, 1, 4, settings.number);
    setName(settings.name);
}

AnalogOutputSettings AnalogOutputDialog::settings() const
{
    AnalogOutputSettings s;
    s.name = nameEdit()->text();
    s.frequency = chosenFrequency(m_frequency);
    // The system has four outputs: a fifth one is offered the number 5,
    // which is not in the list, and the user has to pick one of the four.
    s.number = chosenNumber(m_number, QStringLiteral("Aucun numéro de sortie n'est choisi : le système a quatre "
                                                     "sorties analogiques, choisissez un numéro entre 1 et 4."));
    return s;
}

void AnalogOutputDialog::checkFields() const
{
    validate(settings());
}

} // namespace tavilo::hardware

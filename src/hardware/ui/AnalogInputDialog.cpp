/*
 * Builds the form of an analog input and converts between its widgets and AnalogInputSettings. The
 * frequency list stays empty until setSettings receives `feg`, so that call has to come before the
 * dialog is run. The OK handling of the base class reaches the fields through checkFields.
 */
#include "hardware/ui/AnalogInputDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace tavilo::hardware {

namespace {

// The order matters: setSettings uses a gain's position here as the index in the box, so a gain of
// 4 selects entry 2.
const QList<int> kGains{1, 2, 4, 8};

} // namespace

AnalogInputDialog::AnalogInputDialog(QWidget *parent)
    : ChannelDialog(QStringLiteral(" Entrée analogique"), parent)
    , m_frequency(new QComboBox(this))
    , m_unit(new QLineEdit(this))
    , m_number(new QComboBox(this))
    , m_gain(new QComboBox(this))
{
    m_frequency->setObjectName(QStringLiteral("FeComboBox"));
    m_unit->setObjectName(QStringLiteral("UniteEdit"));
    m_number->setObjectName(QStringLiteral("NumeroComboBox"));
    m_gain->setObjectName(QStringLiteral("GainComboBox"));
    for (const int gain : kGains)
        m_gain->addItem(QString::number(gain));
    fillNumbers(m_number, 1, 32, 1);

    form()->addRow(QStringLiteral("Fe :"), m_frequency);
    form()->addRow(QStringLiteral("Unité :"), m_unit);
    form()->addRow(QStringLiteral("Numéro :"), m_number);
    form()->addRow(QStringLiteral("Gain :"), m_gain);
}

void AnalogInputDialog::setSettings(const AnalogInputSettings &settings, int feg)
{
    fillFrequencies(m_frequency, feg, settings.frequency);
    m_unit->setText(settings.unit);
    fillNumbers(m_number, 1, 32, settings.number);
    // A gain that is not in the list gives -1, which leaves the box without a choice, and
    // settings() then throws until the user picks one.
    m_gain->setCurrentIndex(int(kGains.indexOf(settings.gain)));
    setName(settings.name);
}

AnalogInputSettings AnalogInputDialog::settings() const
{
    AnalogInputSettings s;
    s.name = nameEdit()->text();
    s.frequency = chosenFrequency(m_frequency);
    s.unit = m_unit->text();
    s.number = chosenNumber(m_number, QStringLiteral("Choisissez le numéro de l'entrée analogique (1 à 32)."));
    s.gain = chosenNumber(m_gain, QStringLiteral("Choisissez le gain de l'entrée analogique (1, 2, 4 ou 8)."));
    return s;
}

void AnalogInputDialog::checkFields() const
{
    // The settings read here are only checked and then dropped; whoever ran the dialog calls
    // settings() again after it closes.
    validate(settings());
}

} // namespace tavilo::hardware

/*
 * Edits one internal channel whose second list changes meaning with the type: sampling frequencies
 * for "PUR", parameter numbers for "PARAMETRE". showKind adapts the label, that list, the size and
 * the "Propager" box, both when the user changes the type and when setSettings shows a channel.
 * settings() follows the same split, so frequencyOrParameter can only be understood together with
 * the kind.
 */
#include "hardware/ui/InternalChannelDialog.h"

#include "platform/Numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cmath>

namespace tavilo::hardware {

namespace {

const QString kPure = QStringLiteral("PUR");
const QString kParameter = QStringLiteral("PARAMETRE");
constexpr int kParameterCount = 64;

} // namespace

InternalChannelDialog::InternalChannelDialog(QWidget *parent)
    : ChannelDialog(QStringLiteral("Canal interne"), parent)
    , m_kind(new QComboBox(this))
    , m_frequencyLabel(new QLabel(QStringLiteral("Fe :"), this))
    , m_frequency(new QComboBox(this))
    , m_size(new QComboBox(this))
    , m_format(new QComboBox(this))
    , m_propagate(new QCheckBox(QStringLiteral("Propager"), this))
{
    m_kind->setObjectName(QStringLiteral("TypeComboBox"));
    m_frequency->setObjectName(QStringLiteral("FeComboBox"));
    m_size->setObjectName(QStringLiteral("TailleComboBox"));
    m_format->setObjectName(QStringLiteral("FormatComboBox"));
    m_propagate->setObjectName(QStringLiteral("PropagerCheckBox"));
    m_frequencyLabel->setObjectName(QStringLiteral("FeLabel"));

    m_kind->addItems({kPure, kParameter});
    // Sizes 1 to 5 are offered; any whole number may be typed.
    m_size->setEditable(true);
    m_size->addItems({"1", "2", "3", "4", "5"});
    m_size->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_size));
    m_format->addItems({QStringLiteral("Flottant"), QStringLiteral("Entier")});

    form()->addRow(QStringLiteral("Type :"), m_kind);
    form()->addRow(m_frequencyLabel, m_frequency);
    form()->addRow(QStringLiteral("Taille :"), m_size);
    form()->addRow(QStringLiteral("Format :"), m_format);
    form()->addRow(QString(), m_propagate);

    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        // The value shown for the former type means nothing in the new list, so a parameter starts
        // at number 1 and a sampled channel at FEG. The size goes back to 1 either way.
        showKind(isParameter() ? 1.0 : double(m_feg));
        m_size->setCurrentIndex(0);
    });
}

bool InternalChannelDialog::isParameter() const
{
    return m_kind->currentText() == kParameter;
}

void InternalChannelDialog::showKind(double value)
{
    const bool parameter = isParameter();
    if (parameter) {
        m_frequencyLabel->setText(QStringLiteral("Num. param. :"));
        // Parameter numbers are whole: 3.0 selects entry 3, while 2.5 differs from its floor and
        // passes 0, which is not among the entries 1 to 64.
        const double whole = std::floor(value);
        fillNumbers(m_frequency, 1, kParameterCount, whole == value ? int(whole) : 0);
    } else {
        m_frequencyLabel->setText(QStringLiteral("Fe :"));
        fillFrequencies(m_frequency, m_feg, value);
    }
    // A parameter carries one value: its size is 1 and cannot change.
    m_size->setEnabled(!parameter);
    if (parameter)
        m_size->setEditText(QStringLiteral("1"));
    m_propagate->setVisible(parameter);
    // The box is hidden for a sampled channel, so a tick left from a parameter would come back
    // unseen when the type changes again.
    if (!parameter)
        m_propagate->setChecked(false);
}

void InternalChannelDialog::setSettings(const InternalChannelSettings &settings, int feg)
{
    // Must be set before showKind, which builds the frequency list from it.
    m_feg = feg;
    m_filling = true;
    // Any kind other than "PARAMETRE" shows as "PUR". The flag keeps the change of type from
    // filling the second list with its starting value and resetting the size.
    m_kind->setCurrentIndex(settings.kind == kParameter ? 1 : 0);
    m_filling = false;
    m_size->setEditText(QString::number(settings.size));
    m_format->setCurrentIndex(settings.format == QLatin1String("Entier") ? 1 : 0);
    m_propagate->setChecked(settings.propagate);
    // Comes after the size and the box have been set, because it overrides them where the type
    // demands it: size 1 for a parameter, no propagation for a sampled channel.
    showKind(settings.frequencyOrParameter);
    setName(settings.name);
}

InternalChannelSettings InternalChannelDialog::settings() const
{
    InternalChannelSettings s;
    s.name = nameEdit()->text();
    s.kind = m_kind->currentText();
    if (isParameter()) {
        s.frequencyOrParameter =
            chosenNumber(m_frequency, QStringLiteral("Choisissez le numéro du paramètre (1 à 64)."));
        s.size = 1;
        s.propagate = m_propagate->isChecked();
    } else {
        s.frequencyOrParameter = chosenFrequency(m_frequency);
        // An empty or zero size is a single value.
        const QString size = m_size->currentText().trimmed();
        // The field accepts digits or nothing, so "" and "0" both give 1, and "7" gives 7.
        s.size = size.isEmpty() ? 1 : std::max(1, platform::toInt(size));
        s.propagate = false;
    }
    s.format = m_format->currentText();
    return s;
}

void InternalChannelDialog::checkFields() const
{
    validate(settings());
}

} // namespace tavilo::hardware

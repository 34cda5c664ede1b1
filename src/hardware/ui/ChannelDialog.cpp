/*
 * Provides the common frame of the channel dialogs and the helpers that fill and read their lists.
 * A derived dialog adds its rows to the form, and accept closes the dialog only when neither the
 * name check nor checkFields throws an Error. The fill helpers and the chosen helpers work as
 * pairs: index -1 marks a value that is not listed, and reading such a list throws.
 */
#include "hardware/ui/ChannelDialog.h"

#include "hardware/ChannelRules.h"
#include "hardware/ui/ChannelNameValidator.h"
#include "pages/UserPrompts.h"
#include "platform/Error.h"
#include "platform/Numbers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavilo::hardware {

ChannelDialog::ChannelDialog(const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_form(new QFormLayout)
    , m_name(new QLineEdit(this))
{
    setWindowTitle(caption);
    m_name->setObjectName(QStringLiteral("NomEdit"));
    m_name->setValidator(new ChannelNameValidator(m_name));
    m_name->setMaxLength(MaxChannelNameLength);
    m_form->addRow(QStringLiteral("Nom :"), m_name);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ChannelDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });

    setMinimumWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addStretch(1);
    layout->addWidget(buttons);
}

void ChannelDialog::setName(const QString &name)
{
    m_name->setText(name);
    // Needed besides the textChanged connection: setting an empty name on a field that is already
    // empty emits no signal, and OK would stay enabled.
    m_ok->setEnabled(!name.isEmpty());
    m_name->selectAll();
    m_name->setFocus();
}

void ChannelDialog::accept()
{
    // Covers a call to accept that does not come through the OK button, which is disabled while
    // the name is empty.
    if (m_name->text().isEmpty())
        return;
    try {
        // The comparison is case-sensitive, so a name that differs only in case is not refused
        // here.
        if (m_taken.contains(m_name->text()))
            throw Error(duplicateChannelNameMessage(m_name->text()));
        checkFields();
    } catch (const Error &error) {
        pages::showError(this, error.message());
        return;
    }
    QDialog::accept();
}

void ChannelDialog::fillFrequencies(QComboBox *combo, int feg, double frequency)
{
    combo->clear();
    combo->addItems(frequencyList(feg));
    // A position at or beyond the end of the list means that the frequency has no entry; nothing
    // is selected then.
    const int position = frequencyListPosition(feg, frequency);
    combo->setCurrentIndex(position < combo->count() ? position : -1);
}

double ChannelDialog::chosenFrequency(const QComboBox *combo)
{
    if (combo->currentIndex() < 0)
        throw Error(QStringLiteral("Choisissez une fréquence d'échantillonnage dans la liste."));
    return platform::toReal(combo->currentText());
}

void ChannelDialog::fillNumbers(QComboBox *combo, int first, int last, int value)
{
    combo->clear();
    for (int n = first; n <= last; ++n)
        combo->addItem(QString::number(n));
    // Entry 0 holds `first`, so in a list from 1 to 32 the value 5 selects index 4, while 33
    // selects nothing.
    combo->setCurrentIndex(value >= first && value <= last ? value - first : -1);
}

int ChannelDialog::chosenNumber(const QComboBox *combo, const QString &missing)
{
    if (combo->currentIndex() < 0)
        throw Error(missing);
    return platform::toInt(combo->currentText());
}

} // namespace tavilo::hardware

/*
 * Collects a session's name and trial count in two text fields, which the caller fills with
 * setValues before showing the dialog and reads back once it has been accepted.
 */
#include "organisation/ui/SessionDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavilo::organisation {

SessionDialog::SessionDialog(QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
    , m_trialCount(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Session"));
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_trialCount->setObjectName(QStringLiteral("trialCountEdit"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nom :"), m_name);
    form->addRow(QStringLiteral("Nombre d'essais :"), m_trialCount);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// The name is selected and focused, so that typing replaces it at once.
void SessionDialog::setValues(const QString &name, int trialCount)
{
    m_name->setText(name);
    m_trialCount->setText(QString::number(trialCount));
    m_name->selectAll();
    m_name->setFocus();
}

QString SessionDialog::name() const
{
    return m_name->text();
}

// Nothing here restricts the text to digits, so it may be empty or not a number, and the caller
// has to convert it and handle failure.
QString SessionDialog::trialCountText() const
{
    return m_trialCount->text();
}

} // namespace tavilo::organisation

/*
 * Asks for a subject's name. The caller sets a starting name, runs the dialog and reads name()
 * once it is accepted; the text comes back as typed, so an empty name is possible.
 */
#include "organisation/ui/SubjectDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavilo::organisation {

SubjectDialog::SubjectDialog(QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Sujet"));
    m_name->setObjectName(QStringLiteral("nameEdit"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nom :"), m_name);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void SubjectDialog::setName(const QString &name)
{
    m_name->setText(name);
    // Selected and focused, the proposed name is replaced by the first key typed.
    m_name->selectAll();
    m_name->setFocus();
}

QString SubjectDialog::name() const
{
    return m_name->text();
}

} // namespace tavilo::organisation

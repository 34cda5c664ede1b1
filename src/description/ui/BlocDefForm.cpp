/*
 * Edits a block's kind and its three parameters in a dialog. setDefinition spreads a
 * BlockDefinition over the fields and definition() gathers one back from the page of the selected
 * kind. The two rely on one shared numbering, 0 for NORMAL, 1 for FOR, 2 for DO and 3 for IF,
 * which the kind combo, the stacked pages and definableKinds() must all follow. The form does not
 * touch the block itself; it only returns values.
 */
#include "description/ui/BlocDefForm.h"

#include "description/Functions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavilo::description {

namespace {

// Editable, so that a channel missing from the list can be typed. NoInsert keeps text confirmed
// with Enter from being added to the list.
QComboBox *channelField(const QString &name, QWidget *parent)
{
    auto *field = new QComboBox(parent);
    field->setObjectName(name);
    field->setEditable(true);
    field->setInsertPolicy(QComboBox::NoInsert);
    field->setMinimumWidth(160);
    return field;
}

QComboBox *operatorField(const QString &name, const QStringList &operators, QWidget *parent)
{
    auto *field = new QComboBox(parent);
    field->setObjectName(name);
    field->addItems(operators);
    return field;
}

QLineEdit *textField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    return field;
}

// Adding a field to the form layout makes the box its parent, so the fields created as children of
// the dialog end up inside their page.
QGroupBox *group(const QString &title, const QList<QPair<QString, QWidget *>> &rows, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *form = new QFormLayout(box);
    for (const auto &[label, field] : rows)
        form->addRow(label, field);
    return box;
}

// The text is set last because selecting index -1, for a channel not in the list, empties the edit
// field. A listed channel is both selected and shown; an unlisted one is shown as text with
// nothing selected.
void setChannel(QComboBox *field, const QStringList &names, const QString &channel)
{
    field->clear();
    field->addItems(names);
    field->setCurrentIndex(names.indexOf(channel));
    field->setEditText(channel);
}

// The comparison is exact and case-sensitive. A value that is not in the list selects the first
// operator, which is then what definition() returns.
void setOperator(QComboBox *field, const QString &value)
{
    const int index = field->findText(value);
    field->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

TBlocDefForm::TBlocDefForm(QWidget *parent)
    : QDialog(parent)
    , m_kind(new QComboBox(this))
    , m_pages(new QStackedWidget(this))
    , m_forVariable(channelField(QStringLiteral("PourCombo"), this))
    , m_forFrom(textField(QStringLiteral("AllantDeEdit"), this))
    , m_forTo(textField(QStringLiteral("ForAEdit"), this))
    , m_doChannel(channelField(QStringLiteral("TantQueCombo"), this))
    , m_doOperator(operatorField(QStringLiteral("DoOperateurCombo"), doOperators(), this))
    , m_doValue(textField(QStringLiteral("DoAEdit"), this))
    , m_ifChannel(channelField(QStringLiteral("SiCombo"), this))
    , m_ifOperator(operatorField(QStringLiteral("IfOperateurCombo"), ifOperators(), this))
    , m_ifValue(textField(QStringLiteral("IfAEdit"), this))
{
    setObjectName(QStringLiteral("BlocDefForm"));
    setWindowTitle(QStringLiteral("Definition du type de bloc"));
    m_kind->setObjectName(QStringLiteral("TypeCombo"));
    // The order of these entries is the numbering used by the pages, setDefinition and
    // definition(); a new kind has to take the same position in all of them.
    m_kind->addItems({QStringLiteral("NORMAL"), QStringLiteral("Boucle \"FOR ... TO ... DO ... \""),
                      QStringLiteral("Boucle \"DO ... UNTIL ...\""), QStringLiteral("Condition \"IF ... THEN ...")});

    // NORMAL has no parameters, but its empty page keeps page numbers equal to kind numbers.
    m_pages->addWidget(new QWidget(m_pages));
    m_pages->addWidget(group(QStringLiteral(" Paramètres \"BLOC FOR\" "),
                             {{QStringLiteral("pour"), m_forVariable},
                              {QStringLiteral("allant de : "), m_forFrom},
                              {QStringLiteral("à :"), m_forTo}},
                             m_pages));
    m_pages->addWidget(group(QStringLiteral("Paramètres \"BLOC DO\" "),
                             {{QStringLiteral("faire ... tant que :"), m_doChannel},
                              {QStringLiteral("est :"), m_doOperator},
                              {QStringLiteral("à :"), m_doValue}},
                             m_pages));
    m_pages->addWidget(group(QStringLiteral(" Paramètres \"BLOC IF\" "),
                             {{QStringLiteral("si :"), m_ifChannel},
                              {QStringLiteral("est :"), m_ifOperator},
                              {QStringLiteral("à :"), m_ifValue}},
                             m_pages));
    // Changing the kind only switches the page. What was typed on the other pages stays and
    // reappears when the user comes back to them.
    connect(m_kind, &QComboBox::currentIndexChanged, m_pages, &QStackedWidget::setCurrentIndex);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    // OK closes the dialog with the fields as they stand, for definition() to read.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *kindRow = new QFormLayout;
    kindRow->addRow(QStringLiteral("Type :"), m_kind);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kindRow);
    layout->addWidget(m_pages);
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

// Fills every page, not just the one shown: the fields of the other kinds are emptied, so nothing
// from a previously shown block remains when the user changes kind. For a FOR with i, 1 and 10,
// the variable gets i and the bounds 1 and 10, while the DO and IF fields are blank.
void TBlocDefForm::setDefinition(const BlockDefinition &definition, const QStringList &channelNames)
{
    // A kind that is not definable gives -1, which is raised to 0 and shown as NORMAL.
    const int kind = std::max(int(definableKinds().indexOf(definition.kind)), 0);
    m_kind->setCurrentIndex(kind);
    // The combo signals nothing when its index does not change, so the page is also set directly.
    m_pages->setCurrentIndex(kind);
    const bool isFor = kind == 1, isDo = kind == 2, isIf = kind == 3;
    setChannel(m_forVariable, channelNames, isFor ? definition.param1 : QString());
    m_forFrom->setText(isFor ? definition.param2 : QString());
    m_forTo->setText(isFor ? definition.param3 : QString());
    setChannel(m_doChannel, channelNames, isDo ? definition.param1 : QString());
    setOperator(m_doOperator, isDo ? definition.param2 : QString());
    m_doValue->setText(isDo ? definition.param3 : QString());
    // The time entry is added to a copy of the list, so the FOR and DO fields do not offer it.
    setChannel(m_ifChannel, QStringList(channelNames) << TimeChannel, isIf ? definition.param1 : QString());
    setOperator(m_ifOperator, isIf ? definition.param2 : QString());
    m_ifValue->setText(isIf ? definition.param3 : QString());
}

// Reads the selected kind's fields only; text left on another page is dropped. A channel comes
// from the edit field, so typed names are returned as they are.
BlockDefinition TBlocDefForm::definition() const
{
    switch (m_kind->currentIndex()) {
    case 1:
        return {QStringLiteral("FOR"), m_forVariable->currentText(), m_forFrom->text(), m_forTo->text()};
    case 2:
        return {QStringLiteral("DO"), m_doChannel->currentText(), m_doOperator->currentText(), m_doValue->text()};
    case 3:
        return {QStringLiteral("IF"), m_ifChannel->currentText(), m_ifOperator->currentText(), m_ifValue->text()};
    // Covers index 0 and also -1, no selection.
    default:
        return {QStringLiteral("NORMAL"), {}, {}, {}};
    }
}

} // namespace tavilo::description

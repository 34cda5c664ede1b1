#include "description/ui/TrialTypeSelector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>

namespace tavilo::description {

TrialTypeSelector::TrialTypeSelector(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_combo(new QComboBox(this))
    , m_menuButton(new QToolButton(this))
{
    m_label->setObjectName(QStringLiteral("NomSTLabel"));
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    m_combo->setObjectName(QStringLiteral("STCombo"));
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_combo->setMinimumWidth(140);
    m_combo->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menuButton->setObjectName(QStringLiteral("STMenuButton"));
    m_menuButton->setText(QStringLiteral("Séquence Type"));
    m_menuButton->setArrowType(Qt::DownArrow);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo, 1);
    layout->addWidget(m_menuButton);
    layout->addWidget(m_label);

    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || m_renaming)
            return;
        showCurrentName();
        Q_EMIT trialTypeSelected(index);
    });
    connect(m_combo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { Q_EMIT menuRequested(m_combo->mapToGlobal(at)); });
    connect(m_menuButton, &QToolButton::clicked, this,
            [this] { Q_EMIT menuRequested(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
}

void TrialTypeSelector::setNames(const QStringList &names, int current)
{
    const QScopedValueRollback guard(m_filling, true);
    m_combo->clear();
    m_combo->addItems(names);
    m_combo->setCurrentIndex(current);
    showCurrentName();
}

int TrialTypeSelector::currentIndex() const
{
    return m_combo->currentIndex();
}

void TrialTypeSelector::clear()
{
    if (m_renaming)
        endRename();
    setNames({}, -1);
}

void TrialTypeSelector::showCurrentName()
{
    const QString name = m_combo->itemText(m_combo->currentIndex());
    m_label->setText(m_combo->currentIndex() < 0 ? QString() : QStringLiteral("[ ") + name + QStringLiteral(" ]"));
    m_combo->setToolTip(name);
}

void TrialTypeSelector::startRename(bool newTrialType)
{
    if (m_combo->currentIndex() < 0 || m_renaming)
        return;
    m_renaming = true;
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit *edit = m_combo->lineEdit();
    edit->setObjectName(QStringLiteral("STRenameEdit"));
    connect(edit, &QLineEdit::editingFinished, this, &TrialTypeSelector::commit);
    if (newTrialType)
        m_label->setText(QStringLiteral("[ Nouvelle Séquence Type ]"));
    edit->selectAll();
    edit->setFocus();
}

void TrialTypeSelector::commit()
{
    if (!m_renaming || !m_combo->lineEdit())
        return;
    const QString text = m_combo->lineEdit()->text();
    // The text box goes once its own signal has returned.
    disconnect(m_combo->lineEdit(), nullptr, this, nullptr);
    Q_EMIT renameCommitted(text);
}

void TrialTypeSelector::endRename()
{
    if (!m_renaming)
        return;
    m_renaming = false;
    if (QLineEdit *edit = m_combo->lineEdit())
        disconnect(edit, nullptr, this, nullptr);
    m_combo->setEditText(m_combo->itemText(m_combo->currentIndex()));
    QTimer::singleShot(0, this, [this] {
        if (!m_renaming && m_combo->isEditable())
            m_combo->setEditable(false);
    });
    showCurrentName();
}

} // namespace tavilo::description

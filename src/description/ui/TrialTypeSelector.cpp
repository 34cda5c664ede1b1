#include "description/ui/TrialTypeSelector.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavilo::description {

TrialTypeSelector::TrialTypeSelector(QWidget *parent)
    : QWidget(parent)
    , m_menuButton(new QToolButton(this))
    , m_combo(new QComboBox(this))
    , m_edit(new QLineEdit(this))
    , m_label(new QLabel(this))
{
    m_label->setObjectName(QStringLiteral("NomSTLabel"));
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    // The label has the width of the pane to itself, under the list: a long
    // name pushes nothing aside (and the tooltip shows it whole when cut).
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_combo->setObjectName(QStringLiteral("STCombo"));
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    // The list keeps its width whatever the names: the button beside it
    // stays where the hand expects it.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(12);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setContextMenuPolicy(Qt::CustomContextMenu);
    m_edit->setObjectName(QStringLiteral("STRenameEdit"));
    m_edit->setSizePolicy(m_combo->sizePolicy());
    m_edit->hide();
    m_edit->installEventFilter(this);
    m_menuButton->setObjectName(QStringLiteral("STMenuButton"));
    m_menuButton->setText(QStringLiteral("Séquence Type"));
    m_menuButton->setArrowType(Qt::DownArrow);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto *row = new QHBoxLayout;
    row->addWidget(m_menuButton);
    row->addWidget(m_combo, 1);
    row->addWidget(m_edit, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(row);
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
    connect(m_edit, &QLineEdit::editingFinished, this, &TrialTypeSelector::typingFinished);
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
    m_label->setToolTip(name);
    m_combo->setToolTip(name);
}

void TrialTypeSelector::startRename(bool newTrialType)
{
    if (m_combo->currentIndex() < 0 || m_renaming)
        return;
    m_renaming = true;
    m_commitQueued = false;
    m_edit->setText(m_combo->currentText());
    m_combo->hide();
    m_edit->show();
    if (newTrialType)
        m_label->setText(QStringLiteral("[ Nouvelle Séquence Type ]"));
    m_edit->selectAll();
    m_edit->setFocus();
}

void TrialTypeSelector::typingFinished()
{
    // Enter, then the focus lost to the message box that may follow, both
    // end the typing: the name is taken once. It is handed on once the
    // text box's own event has returned, so that whatever the receiver does
    // (a message box, the end of the rename) never runs inside it.
    if (!m_renaming || m_commitQueued)
        return;
    m_commitQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_renaming)
            Q_EMIT renameCommitted(m_edit->text());
    });
}

bool TrialTypeSelector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_renaming) {
        m_edit->setText(m_combo->currentText());
        typingFinished();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TrialTypeSelector::endRename()
{
    if (!m_renaming)
        return;
    m_renaming = false;
    m_commitQueued = false;
    const bool hadFocus = m_edit->hasFocus();
    m_edit->hide();
    m_combo->show();
    if (hadFocus)
        m_combo->setFocus();
    showCurrentName();
}

} // namespace tavilo::description

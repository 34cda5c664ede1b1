/*
 * Lets the user check subjects in a list and gives back the checked positions. The mode decides
 * how checks behave: free, with a button to invert them, or at most one at a time, which
 * onItemChanged() enforces as the user clicks.
 */
#include "organisation/ui/SubjectChoiceDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavilo::organisation {

SubjectChoiceDialog::SubjectChoiceDialog(Mode mode, const QStringList &subjects, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_list(new QListWidget(this))
{
    m_list->setObjectName(QStringLiteral("subjectChoiceList"));
    setWindowTitle(mode == Mode::ApplyToSubjects ? QStringLiteral("Appliquer Organisation")
                                                 : QStringLiteral("Importer l'organisation du sujet"));
    for (const QString &name : subjects) {
        auto *item = new QListWidgetItem(name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // Connected after the list is filled, so that setting the first check states does not call the
    // handler.
    connect(m_list, &QListWidget::itemChanged, this, &SubjectChoiceDialog::onItemChanged);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    // Inverting could leave several subjects checked, so the button is not offered when a single
    // one is to be chosen.
    if (mode == Mode::ApplyToSubjects) {
        auto *invert = new QPushButton(QStringLiteral("Inverser les sélections"), this);
        connect(invert, &QPushButton::clicked, this, &SubjectChoiceDialog::invertChecks);
        layout->addWidget(invert);
    }
    layout->addWidget(buttons);
}

// Rows come in ascending order and match the list of names given to the constructor: with the
// first and third checked, the result is 0 and 2.
QList<int> SubjectChoiceDialog::checkedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            rows << i;
    }
    return rows;
}

void SubjectChoiceDialog::invertChecks()
{
    // The blocker silences only the list's own itemChanged; the model still tells the view to
    // redraw.
    const QSignalBlocker blocker(m_list);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void SubjectChoiceDialog::onItemChanged(QListWidgetItem *changed)
{
    // Unchecking is left alone, so the user can also end with no subject checked.
    if (m_mode != Mode::ImportFromSubject || changed->checkState() != Qt::Checked)
        return;
    const QSignalBlocker blocker(m_list);
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i) != changed)
            m_list->item(i)->setCheckState(Qt::Unchecked);
    }
}

} // namespace tavilo::organisation

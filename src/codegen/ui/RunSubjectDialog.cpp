/*
 * Lets the user pick a subject, then one of its sessions or an ordered list of them, and keeps the
 * answer in the widgets themselves, where the accessors read it. Showing the dialog resets it;
 * choosing a subject that has sessions fills and unlocks both session pages, and the radio buttons
 * decide which page is visible. Rows of the subject and session lists serve directly as document
 * indexes, so these two lists must keep the document's order.
 */
#include "codegen/ui/RunSubjectDialog.h"

#include "codegen/ExecutorLaunch.h"
#include "pages/UserPrompts.h"
#include "platform/RandomGenerator.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavilo::codegen {

using namespace document;

namespace {

QProgressBar *gauge(const char *objectName, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(objectName));
    bar->setRange(0, 100);
    // Qt replaces %p with the percentage, so a value of 40 reads "40 %". setValue ignores values
    // outside the range set above.
    bar->setFormat(QStringLiteral("%p %"));
    return bar;
}

QListWidget *list(const char *objectName, QWidget *parent, bool multiSelection = false)
{
    auto *widget = new QListWidget(parent);
    widget->setObjectName(QLatin1String(objectName));
    if (multiSelection)
        widget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return widget;
}

// The widget needs its parent beforehand, because the label is created under that same parent. The
// returned layout has no owner until the caller adds it to another one.
QVBoxLayout *labelled(const QString &label, QWidget *widget)
{
    auto *layout = new QVBoxLayout;
    layout->addWidget(new QLabel(label, widget->parentWidget()));
    layout->addWidget(widget);
    return layout;
}

} // namespace

TRunSubjectDialog::TRunSubjectDialog(const TXMLROOTType &root, platform::RandomGenerator &random, QWidget *parent)
    : QDialog(parent)
    , m_root(root)
    , m_random(random)
    , m_subjects(list("SubjectList", this))
    , m_sessionsGauge(gauge("SessionsGauge", this))
    , m_oneSession(new QRadioButton(QStringLiteral("Lancer une seule Session"), this))
    , m_severalSessions(new QRadioButton(QStringLiteral("Lancer plusieurs Sessions"), this))
    , m_modeBox(new QGroupBox(this))
    , m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("ExecSujetForm"));
    setWindowTitle(QStringLiteral("Exécution"));
    m_oneSession->setObjectName(QStringLiteral("OneSessionRadio"));
    m_severalSessions->setObjectName(QStringLiteral("SeveralSessionsRadio"));
    m_pages->setObjectName(QStringLiteral("SessionPages"));

    auto *modes = new QHBoxLayout(m_modeBox);
    modes->addWidget(m_oneSession);
    modes->addWidget(m_severalSessions);
    // The two build calls also create m_sessions, m_trialsGauge, m_available and m_chosen, so they
    // must come before the connections below. The tab order matters too: reset and modeChosen
    // address the one-session page as 0 and the other as 1.
    m_pages->addTab(buildOneSessionPage(), QStringLiteral("Une seule Session"));
    m_pages->addTab(buildSeveralSessionsPage(), QStringLiteral("Plusieurs Sessions"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *subjectRow = new QHBoxLayout;
    subjectRow->addLayout(labelled(QStringLiteral("Sélectionnez le sujet :"), m_subjects), 1);
    auto *gaugeColumn = labelled(QStringLiteral("Nb sessions effectuées (en %)"), m_sessionsGauge);
    gaugeColumn->addStretch(1);
    subjectRow->addLayout(gaugeColumn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(subjectRow);
    layout->addWidget(m_modeBox);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buttons);
    resize(560, 520);

    connect(m_subjects, &QListWidget::currentRowChanged, this, [this] { subjectChosen(); });
    connect(m_sessions, &QListWidget::currentRowChanged, this, [this] { sessionChosen(); });
    // The two radio buttons share a parent and so exclude each other: choosing either one toggles
    // this one, and a single connection covers both directions.
    connect(m_oneSession, &QRadioButton::toggled, this, [this] { modeChosen(); });
}

QWidget *TRunSubjectDialog::buildOneSessionPage()
{
    auto *page = new QWidget(m_pages);
    m_sessions = list("SessionList", page);
    m_trialsGauge = gauge("TrialsGauge", page);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(labelled(QStringLiteral("Sélectionnez la session :"), m_sessions), 1);
    layout->addLayout(labelled(QStringLiteral("Nb essais effectués (en %)"), m_trialsGauge));
    return page;
}

QWidget *TRunSubjectDialog::buildSeveralSessionsPage()
{
    auto *page = new QWidget(m_pages);
    m_available = list("AvailableList", page, true);
    m_chosen = list("ChosenList", page, true);

    auto *buttons = new QWidget(page);
    auto *column = new QVBoxLayout(buttons);
    const auto button = [&](const QString &text, const char *name, auto slot) {
        auto *b = new QPushButton(text, buttons);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        column->addWidget(b);
    };
    button(QStringLiteral("Ajouter"), "AddButton", [this] { move(m_available, m_chosen, false); });
    button(QStringLiteral("Ajouter tout"), "AddAllButton", [this] { move(m_available, m_chosen, true); });
    button(QStringLiteral("Enlever"), "RemoveButton", [this] { move(m_chosen, m_available, false); });
    button(QStringLiteral("Enlever tout"), "RemoveAllButton", [this] { move(m_chosen, m_available, true); });
    button(QStringLiteral("Randomiser"), "RandomiseButton", [this] { randomise(); });
    column->addStretch(1);

    // The two lists share the width left by the buttons equally.
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(labelled(QStringLiteral("Sessions disponilbes :"), m_available), 1);
    layout->addWidget(buttons);
    layout->addLayout(labelled(QStringLiteral("Sessions sélectionnées :"), m_chosen), 1);
    return page;
}

void TRunSubjectDialog::showEvent(QShowEvent *event)
{
    // Resetting on show rather than on close keeps the choices readable after the dialog has been
    // accepted and hidden.
    reset();
    QDialog::showEvent(event);
}

void TRunSubjectDialog::reset()
{
    // Clearing a list that has a current row would otherwise signal a row change and run
    // subjectChosen or sessionChosen halfway through the reset.
    const QSignalBlocker blockSubjects(m_subjects);
    const QSignalBlocker blockSessions(m_sessions);
    m_subjects->clear();
    for (const TXMLSUJETType subject : m_root.SUJET())
        m_subjects->addItem(subject.NOM());
    m_sessions->clear();
    m_available->clear();
    m_chosen->clear();
    m_sessionsGauge->setValue(0);
    m_trialsGauge->setValue(0);
    m_oneSession->setChecked(true);
    // Stays locked until subjectChosen finds a subject with sessions.
    m_modeBox->setEnabled(false);
    m_pages->setEnabled(false);
    // Set explicitly because setChecked emits toggled only when the state changes: if the
    // one-session mode was already checked, modeChosen does not run.
    m_pages->setTabVisible(0, true);
    m_pages->setTabVisible(1, false);
    m_pages->setCurrentIndex(0);
}

void TRunSubjectDialog::subjectChosen()
{
    // Refilling the list must not count as the user choosing a session.
    const QSignalBlocker blocker(m_sessions);
    m_sessions->clear();
    m_available->clear();
    m_chosen->clear();
    const int row = m_subjects->currentRow();
    if (row < 0)
        return;
    const TXMLSUJETType subject = m_root.SUJET().Items(row);
    const SubjectSessions sessions = subjectSessions(subject);
    for (const QString &name : sessions.emptySessions)
        pages::warn(this, QStringLiteral("Aucun essai pour la session ") + name);
    m_sessions->addItems(sessions.sessionNames);
    m_available->addItems(sessions.availableItems);
    if (sessions.sessionNames.isEmpty()) {
        pages::warn(this, QStringLiteral("Aucune session de définie pour ce sujet !"));
        return;
    }
    m_sessionsGauge->setValue(sessions.doneGauge);
    // No session of the new subject is chosen yet, so the previous one's percentage must go.
    m_trialsGauge->setValue(0);
    m_modeBox->setEnabled(true);
    m_pages->setEnabled(true);
}

void TRunSubjectDialog::sessionChosen()
{
    const int subject = m_subjects->currentRow();
    const int row = m_sessions->currentRow();
    // A row is -1 when nothing is current, and must not reach Items.
    if (subject < 0 || row < 0)
        return;
    // The list row is used as the index in SESSION(), which holds only while the list has one row
    // per session in document order.
    const TXMLSESSIONType session = m_root.SUJET().Items(subject).SESSION().Items(row);
    m_trialsGauge->setValue(sessionGauge(session));
    if (session.ESSAI().isEmpty())
        pages::warn(this, QStringLiteral("Aucun essai pour cette session!"));
}

void TRunSubjectDialog::modeChosen()
{
    const bool one = m_oneSession->isChecked();
    // Hiding a page does not empty it, so switching the mode back finds its lists as they were.
    m_pages->setTabVisible(0, one);
    m_pages->setTabVisible(1, !one);
    m_pages->setCurrentIndex(one ? 0 : 1);
}

void TRunSubjectDialog::move(QListWidget *from, QListWidget *to, bool all)
{
    // Items keep their order: the selected ones in list order.
    for (int row = 0; row < from->count();) {
        // Taking an item shifts the next one into the same row, so the row advances only past
        // items that stay. With A and B selected among A, B and C, row 0 yields A, then B, then C
        // is kept and the loop ends.
        QListWidgetItem *item = from->item(row);
        if (all || item->isSelected()) {
            // Only the text moves: takeItem hands over ownership, the target list gets a new item
            // at its end, and the old one is deleted here.
            to->addItem(from->takeItem(row)->text());
            delete item;
        } else {
            ++row;
        }
    }
}

// Works on a copy of the texts and refills the list from it, so the items are new ones and any
// selection is lost. The generator is held by reference and must outlive the dialog.
void TRunSubjectDialog::randomise()
{
    QStringList items = chosenItems();
    randomiseItems(items, m_random);
    m_chosen->clear();
    m_chosen->addItems(items);
}

// reset adds one row per subject in document order, so the row is the index in SUJET().
int TRunSubjectDialog::subjectIndex() const
{
    return m_subjects->currentRow();
}

bool TRunSubjectDialog::severalSessions() const
{
    return m_severalSessions->isChecked();
}

int TRunSubjectDialog::sessionIndex() const
{
    return m_sessions->currentRow();
}

// Reads back what sessionChosen put in the gauge; it is 0 after a reset, until a session is
// chosen.
int TRunSubjectDialog::trialsGauge() const
{
    return m_trialsGauge->value();
}

// Reads the list whatever the mode, so callers need severalSessions to know whether it applies.
// The texts come in displayed order, including the one left by randomise.
QStringList TRunSubjectDialog::chosenItems() const
{
    QStringList items;
    for (int row = 0; row < m_chosen->count(); ++row)
        items << m_chosen->item(row)->text();
    return items;
}

} // namespace tavilo::codegen

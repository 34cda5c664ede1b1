/*
 * Lists the document's subjects and shows the attributes, trials and parameter table of the
 * current one. m_currentSubject is both the list row and the position in SUJET(), so the list must
 * keep the document's order. Selecting a row leads to showSubject(), which refills the panes from
 * the document; adding, renaming and deleting run through pages::runCommand and then refresh the
 * list and notify the inspection view. m_filling keeps the list's own signals from changing the
 * current subject during a refill.
 */
#include "organisation/ui/SubjectsPage.h"

#include "organisation/ParameterFile.h"
#include "organisation/ui/AttributeEditor.h"
#include "organisation/ui/OrganisationGrid.h"
#include "organisation/ui/SubjectDialog.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "pages/ProgramEvents.h"
#include "pages/RowKeys.h"
#include "pages/UserPrompts.h"
#include "platform/Paths.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QVBoxLayout>

namespace tavilo::organisation {

using namespace document;

namespace {

QStringList trialHeadings()
{
    // showSubject() builds its rows in this order, with the trial number under the unnamed first
    // heading.
    return {QString(), QStringLiteral("Nom de la session"), QStringLiteral("Nom de la séquence type"),
            QStringLiteral("Mode de démarrage"), QStringLiteral("Etat")};
}

bool documentOpen()
{
    return shell::currentDocument().isOpen();
}

TXMLROOTType root()
{
    return shell::currentDocument().root();
}

// The inspection view lists the subjects and their data directories.
void notifyInspection()
{
    Q_EMIT pages::ProgramEvents::instance().reloadRequested(pages::PageId::Inspection);
}

} // namespace

SubjectsPage::SubjectsPage(QWidget *parent)
    : QWidget(parent)
    , m_list(new QListWidget(this))
    , m_attributes(new AttributeEditor(this))
    , m_trials(new OrganisationGrid(trialHeadings(), this))
    , m_parameters(new OrganisationGrid({}, this))
{
    m_list->setObjectName(QStringLiteral("subjectList"));
    m_trials->setObjectName(QStringLiteral("subjectTrialsGrid"));
    m_parameters->setObjectName(QStringLiteral("parameterGrid"));
    m_parameters->hide();

    auto *add = new QPushButton(QStringLiteral("Ajouter ..."), this);
    auto *remove = new QPushButton(QStringLiteral("Supprimer"), this);
    connect(add, &QPushButton::clicked, this, &SubjectsPage::addSubject);
    connect(remove, &QPushButton::clicked, this, &SubjectsPage::deleteSubject);

    auto *left = new QWidget(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(buttons);
    leftLayout->addWidget(m_list);

    auto *middle = new QSplitter(Qt::Vertical, this);
    middle->addWidget(m_trials);
    middle->addWidget(m_parameters);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(middle);
    splitter->addWidget(m_attributes);
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Row -1 is passed on as well, so losing the current row empties the panes.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            selectSubject(row);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &SubjectsPage::renameSubject);
    pages::bindRowKeys(m_list, [this] { renameSubject(); }, [this] { deleteSubject(); });
    // The main commands are off from the start of an edit to its end. Nothing else in this page
    // turns them on again, so each start needs its finish.
    connect(m_attributes, &AttributeEditor::editingStarted, this, [] {
        Q_EMIT pages::ProgramEvents::instance().mainCommandsEnabled(false);
    });
    connect(m_attributes, &AttributeEditor::editingFinished, this, [this] {
        Q_EMIT pages::ProgramEvents::instance().mainCommandsEnabled(true);
        commitAttributes();
    });
}

// The directory part is empty when the document has no file name yet.
SubjectPlaces SubjectsPage::places() const
{
    const QString fileName = shell::currentDocument().fileName();
    return {shell::programConfiguration().RepManips,
            fileName.isEmpty() ? QString() : platform::directoryOf(fileName)};
}

void SubjectsPage::reload()
{
    refreshList();
    showSubject();
}

void SubjectsPage::refreshList()
{
    // fillList() leaves m_currentSubject alone, so the row can be checked against the new count:
    // with 3 subjects, 2 is kept and 3 becomes -1.
    fillList();
    if (m_currentSubject >= m_list->count())
        m_currentSubject = -1;
    // The guard in fillList() has ended by now, and setCurrentRow() emits currentRowChanged, which
    // would show the subject a second time. A row of -1 leaves no subject current.
    const QScopedValueRollback guard(m_filling, true);
    m_list->setCurrentRow(m_currentSubject);
}

void SubjectsPage::clear()
{
    const QScopedValueRollback guard(m_filling, true);
    m_list->clear();
    m_currentSubject = -1;
    m_attributes->clearRows();
    m_trials->clearRows();
    hideParameters();
}

void SubjectsPage::refreshHeadings()
{
    m_trials->setHeadings(trialHeadings());
}

void SubjectsPage::fillList()
{
    // Clearing the list can report row -1, which would otherwise reach selectSubject() and lose
    // the current subject.
    const QScopedValueRollback guard(m_filling, true);
    m_list->clear();
    if (!documentOpen())
        return;
    pages::runCommand(this, [this] {
        for (const TXMLSUJETType subject : root().SUJET())
            m_list->addItem(subject.NOM());
    });
}

void SubjectsPage::selectSubject(int row)
{
    m_currentSubject = row < m_list->count() ? row : -1;
    showSubject();
}

void SubjectsPage::hideParameters()
{
    m_parameters->clearRows();
    // The headings go too, because they come from the parameter file and differ from one subject
    // to another.
    m_parameters->setHeadings({});
    m_parameters->hide();
}

void SubjectsPage::showSubject()
{
    // All panes are emptied first, so that an early return or a failed read does not leave another
    // subject's data on screen.
    m_attributes->clearRows();
    m_trials->clearRows();
    hideParameters();
    if (!documentOpen() || m_currentSubject < 0)
        return;
    pages::runCommand(this, [this] {
        const TXMLROOTType documentRoot = root();
        const TXMLSUJETType subject = documentRoot.SUJET().Items(m_currentSubject);
        m_attributes->setRows(subjectAttributes(subject));
        QList<QStringList> rows;
        for (const SubjectTrialRow &row : subjectTrialRows(subject)) {
            rows.append({QString::number(row.number), row.session, row.trialType, row.startMode,
                         row.state});
        }
        m_trials->setRows(rows);

        // The attribute is optional; without it an empty path is passed on.
        const QString path = subject.hasAttribute("PARAMSFILEPATH") ? subject.PARAMSFILEPATH()
                                                                    : QString();
        const ParameterTable table = loadParameterTable(documentRoot, path);
        // Messages are shown before the visibility test, so the user also learns of them when
        // there is no table to show.
        for (const QString &message : table.messages)
            pages::warn(this, message);
        if (!table.visible)
            return;
        // A numbering column is put in front: headings A and B become an empty one, A and B, and
        // the first line starts with 0 + 1 = 1.
        m_parameters->setHeadings(QStringList{QString()} + table.header);
        QList<QStringList> cells;
        for (const QStringList &line : table.rows)
            cells.append(QStringList{QString::number(cells.size() + 1)} + line);
        m_parameters->setRows(cells);
        m_parameters->show();
    });
}

void SubjectsPage::addSubject()
{
    if (!documentOpen())
        return;
    SubjectDialog dialog(this);
    dialog.setName(proposedSubjectName(root()));
    if (pages::execFadingIn(&dialog) != QDialog::Accepted)
        return;
    // The inspection view is told only when the command succeeded, while the list is refreshed in
    // either case.
    if (pages::runCommand(this, [this, &dialog] { organisation::addSubject(root(), dialog.name(), places()); }))
        notifyInspection();
    // The subject shown stays as it is: showing it again would repeat the
    // messages about its parameter file.
    refreshList();
}

void SubjectsPage::renameSubject()
{
    if (!documentOpen() || m_currentSubject < 0)
        return;
    SubjectDialog dialog(this);
    // The present name is read in a command of its own; if that fails, the dialog does not open.
    if (!pages::runCommand(this, [this, &dialog] {
            dialog.setName(root().SUJET().Items(m_currentSubject).NOM());
        }))
        return;
    if (pages::execFadingIn(&dialog) != QDialog::Accepted)
        return;
    QStringList messages;
    const bool renamed = pages::runCommand(this, [&] {
        messages = organisation::renameSubject(root(), m_currentSubject, dialog.name(), places());
    });
    // The warnings are collected inside the command and shown after it, whether or not the
    // renaming succeeded.
    for (const QString &message : messages)
        pages::warn(this, message);
    if (renamed)
        notifyInspection();
    reload();
}

void SubjectsPage::deleteSubject()
{
    if (!documentOpen() || m_currentSubject < 0)
        return;
    DeleteOutcome outcome;
    pages::runCommand(this, [this, &outcome] {
        outcome = organisation::deleteSubject(
            root(), m_currentSubject, shell::programConfiguration().RepManips,
            [this](const QString &question) {
                return pages::prompts().confirm(this, question, pages::MessageKind::Warning);
            });
    });
    for (const QString &message : outcome.messages)
        pages::warn(this, message);
    if (!outcome.deleted)
        return;
    // Dropped before reload(), because the next subject moves up into the freed position and would
    // otherwise be shown as the current one.
    m_currentSubject = -1;
    hideParameters();
    reload();
    notifyInspection();
}

void SubjectsPage::commitAttributes()
{
    // With no subject to write to, the edited rows are discarded.
    if (!documentOpen() || m_currentSubject < 0) {
        m_attributes->clearRows();
        return;
    }
    pages::runCommand(this, [this] {
        TXMLSUJETType subject = root().SUJET().Items(m_currentSubject);
        setSubjectAttributes(subject, m_attributes->rows());
        // The rows are read back from the document, so the editor shows what was stored and not
        // what was typed.
        m_attributes->setRows(subjectAttributes(subject));
    });
}

} // namespace tavilo::organisation

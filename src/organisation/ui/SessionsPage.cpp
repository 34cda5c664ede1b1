/*
 * Shows the document's sessions in one grid and the trials of the current session in another, and
 * turns buttons, row keys and context menus into operations on the open document. A handler
 * usually checks that a document is open, asks the user for what it needs, runs the model
 * operation inside pages::runCommand and then refills the grids from the document. The page holds
 * no elements of the document, only row numbers, so every operation looks its session up again by
 * position. m_filling is true while the grids are refilled, so that their signals do not move the
 * current session or trial.
 */
#include "organisation/ui/SessionsPage.h"

#include "organisation/OrganisationFile.h"
#include "organisation/Subjects.h"
#include "organisation/ui/DistributionDialog.h"
#include "organisation/ui/OrganisationGrid.h"
#include "organisation/ui/SessionDialog.h"
#include "organisation/ui/StatisticsDialog.h"
#include "organisation/ui/SubjectChoiceDialog.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "pages/Placement.h"
#include "pages/ProgramEvents.h"
#include "pages/RowKeys.h"
#include "pages/UserPrompts.h"
#include "platform/Paths.h"
#include "shell/CurrentDocument.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QVBoxLayout>

namespace tavilo::organisation {

using namespace document;

namespace {

const QString kTextFileFilter = QStringLiteral("Fichier texte|*.*");

QStringList sessionHeadings()
{
    return {QStringLiteral("Nom"), QStringLiteral("Nombre d'essais")};
}

QStringList trialHeadings()
{
    // The unnamed first column holds the trial number. fillTrials() builds its rows in this same
    // order, so a column added or moved here must be changed there too.
    return {QString(), QStringLiteral("Nom de la séquence type"),
            QStringLiteral("Mode de démarrage"), QStringLiteral("Etat")};
}

bool documentOpen()
{
    return shell::currentDocument().isOpen();
}

// Callers check documentOpen() first. The root is fetched at each use and not kept, so no stale
// root survives a change of document.
TXMLROOTType root()
{
    return shell::currentDocument().root();
}

// A menu caption shows the name as it is: "&" would otherwise mark a
// shortcut letter and vanish.
QString menuCaption(QString text)
{
    // The text is taken by value, so only the caption is changed: "A&B" becomes "A&&B", which the
    // menu draws as "A&B".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The buttons and the grid arrive with the page as their parent; installing the layouts on the new
// widget makes them its children, so they move with the splitter pane.
QWidget *panel(QWidget *parent, const QList<QPushButton *> &buttons, QWidget *grid)
{
    auto *widget = new QWidget(parent);
    auto *row = new QHBoxLayout;
    for (QPushButton *button : buttons)
        row->addWidget(button);
    row->addStretch();
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(grid);
    return widget;
}

} // namespace

SessionsPage::SessionsPage(QWidget *parent)
    : QWidget(parent)
    , m_sessions(new OrganisationGrid(sessionHeadings(), this))
    , m_trials(new OrganisationGrid(trialHeadings(), this))
    , m_sessionMenu(new QMenu(this))
    , m_trialsMenu(new QMenu(this))
{
    m_sessions->setObjectName(QStringLiteral("sessionsGrid"));
    m_trials->setObjectName(QStringLiteral("trialsGrid"));

    // The slot type takes no argument, so the checked flag that clicked() carries is dropped on
    // the way.
    auto button = [this](const QString &text, void (SessionsPage::*slot)()) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *top = new QHBoxLayout;
    top->addWidget(button(QStringLiteral("Importer ..."), &SessionsPage::importOrganisation));
    top->addWidget(button(QStringLiteral("Exporter ..."), &SessionsPage::exportOrganisation));
    top->addWidget(button(QStringLiteral("Appliquer aux Sujets..."), &SessionsPage::applyToSubjects));
    top->addWidget(button(QStringLiteral("Importer du Sujet..."), &SessionsPage::importFromSubject));
    top->addStretch();

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(panel(splitter,
                              {button(QStringLiteral("Ajouter ..."), &SessionsPage::addSession),
                               button(QStringLiteral("Supprimer"), &SessionsPage::deleteSession)},
                              m_sessions));
    splitter->addWidget(
        panel(splitter,
              {button(QStringLiteral("Répartir Séquences type ..."), &SessionsPage::openDistribution),
               button(QStringLiteral("Stats ..."), &SessionsPage::openStatistics)},
              m_trials));
    // Only the trials pane gets a stretch factor, so it takes the extra width when the window
    // grows.
    splitter->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter);

    // Row -1 is reported when the grid loses its current cell. It is ignored, so the current
    // session stays until another row is chosen or reload() finds it gone.
    connect(m_sessions, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            selectSession(row);
    });
    connect(m_sessions, &QTableWidget::cellDoubleClicked, this, &SessionsPage::modifySession);
    pages::bindRowKeys(m_sessions, [this] { modifySession(); }, [this] { deleteSession(); });
    // A scroll area gives this position relative to its viewport. Mapping it from the grid itself
    // would shift the menu by the size of the headings.
    connect(m_sessions, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        sessionMenu()->popup(m_sessions->viewport()->mapToGlobal(at));
    });
    // Pressing the cell that is already current emits no currentCellChanged, so the press is
    // handled as well. Without it, a trial row that a refill had reset to -1 could not be made
    // current again by clicking it.
    connect(m_trials, &OrganisationGrid::leftPressed, this, [this](int row) {
        if (row >= 0)
            setCurrentTrialRow(row);
    });
    connect(m_trials, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            setCurrentTrialRow(row);
    });
    // With the whole grid selected, the first trial becomes the current one, which is where
    // pasteTrials() starts.
    connect(m_trials, &OrganisationGrid::allSelected, this, [this] {
        if (m_trials->rowCount() > 0)
            setCurrentTrialRow(0);
    });
    connect(m_trials, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        trialsMenu()->popup(m_trials->viewport()->mapToGlobal(at));
    });
}

void SessionsPage::reload()
{
    // fillTrials() sets the same flag again, but its guard restores the value it found, which is
    // true here, so the flag holds until the end of this method.
    const QScopedValueRollback guard(m_filling, true);
    fillSessions();
    // Positions run from 0 to rowCount() - 1. With 3 sessions left, a current session of 3 is
    // dropped and 2 is kept; with no document open the grid is empty and any session is dropped.
    // This comes before fillTrials(), which reads m_currentSession.
    if (m_currentSession >= m_sessions->rowCount()) {
        m_currentSession = -1;
        m_currentTrial = -1;
    }
    if (m_currentSession >= 0)
        m_sessions->setCurrentCell(m_currentSession, 0);
    fillTrials();
}

void SessionsPage::clear()
{
    // Emptying the grids can emit currentCellChanged, which must not set the positions that are
    // reset below.
    const QScopedValueRollback guard(m_filling, true);
    m_sessions->clearRows();
    m_trials->clearRows();
    m_currentSession = -1;
    m_currentTrial = -1;
    m_clipboard.clear();
    // The reason goes too, so that a later paste asks for a first copy and does not explain a loss
    // from before the clearing.
    m_forgotten.clear();
    // The dialogs are created on first use, so either pointer may still be null. They are only
    // hidden and serve again at the next opening.
    if (m_distribution)
        m_distribution->hide();
    if (m_statistics)
        m_statistics->hide();
}

void SessionsPage::refreshHeadings()
{
    m_sessions->setHeadings(sessionHeadings());
    m_trials->setHeadings(trialHeadings());
}

void SessionsPage::fillSessions()
{
    // The rows are collected first and handed over outside the condition, so that the grid is
    // emptied when no document is open.
    QList<QStringList> rows;
    if (documentOpen()) {
        pages::runCommand(this, [&rows] {
            for (const TXMLSESSIONType session : root().SESSION())
                rows.append({session.NOM(), QString::number(session.ESSAI().Count())});
        });
    }
    m_sessions->setRows(rows);
}

void SessionsPage::fillTrials()
{
    QList<QStringList> rows;
    if (documentOpen() && m_currentSession >= 0) {
        pages::runCommand(this, [this, &rows] {
            const TXMLSESSIONSTypeList sessions = root().SESSION();
            // The current session may lie past the end of the document's list; the rows then stay
            // empty and the grid shows no trials.
            if (m_currentSession >= sessions.Count())
                return;
            for (const TXMLESSAIType trial : sessions.Items(m_currentSession).ESSAI()) {
                // The number is taken before the row is appended: the list is empty for the first
                // trial, which gives 0 + 1 = 1.
                rows.append({QString::number(rows.size() + 1), trial.NOMST(), trial.MODEDEM(),
                             trial.ETAT()});
            }
        });
    }
    // selectSession() calls this method without a guard of its own, and the refill could otherwise
    // change m_currentTrial through currentCellChanged.
    const QScopedValueRollback guard(m_filling, true);
    m_trials->setRows(rows);
    // The current trial survives a refill as long as its row exists: with 5 rows left, row 4 is
    // kept and row 5 becomes -1.
    if (m_currentTrial >= m_trials->rowCount())
        m_currentTrial = -1;
}

void SessionsPage::refreshKeepingSelection()
{
    // The range must be read before the refill, which replaces the rows. A first row of -1 means
    // that nothing was selected, and then nothing is put back.
    const auto [first, last] = m_trials->selectedRowRange();
    reload();
    if (first >= 0)
        m_trials->selectRowRange(first, last);
}

void SessionsPage::selectSession(int row)
{
    // Choosing the same session again must not reset the current trial. For another session the
    // trial is dropped, because its row number belongs to the old list. Passing -1 empties the
    // trials grid.
    if (row == m_currentSession)
        return;
    m_currentSession = row;
    m_currentTrial = -1;
    fillTrials();
}

void SessionsPage::setCurrentTrialRow(int row)
{
    // A row past the end becomes -1: with 4 trials, 3 is accepted and 4 is not. A negative row
    // passes through and means none.
    m_currentTrial = row < m_trials->rowCount() ? row : -1;
}

void SessionsPage::addSession()
{
    if (!documentOpen())
        return;
    SessionDialog dialog(this);
    dialog.setValues(proposedSessionName(root()), 1);
    if (pages::execFadingIn(&dialog) != QDialog::Accepted)
        return;
    // The namespace prefix is needed, since the bare name would find the member function. The
    // trial count is passed on as the text typed, so this page does not check that it is a number.
    pages::runCommand(this, [&dialog] {
        organisation::addSession(root(), dialog.name(), dialog.trialCountText());
    });
    reload();
}

void SessionsPage::modifySession()
{
    if (!documentOpen() || m_currentSession < 0)
        return;
    SessionDialog dialog(this);
    // Reading and changing are two separate commands with the dialog between them. The session is
    // looked up again by position in the second one, so no element is held while the dialog is
    // open. If the reading fails, the dialog is not shown.
    const bool read = pages::runCommand(this, [this, &dialog] {
        const TXMLSESSIONType session = root().SESSION().Items(m_currentSession);
        dialog.setValues(session.NOM(), session.ESSAI().Count());
    });
    if (!read || pages::execFadingIn(&dialog) != QDialog::Accepted)
        return;
    pages::runCommand(this, [this, &dialog] {
        organisation::modifySession(root().SESSION().Items(m_currentSession), dialog.name(),
                                    dialog.trialCountText());
    });
    reload();
}

void SessionsPage::deleteSession()
{
    if (!documentOpen() || m_currentSession < 0)
        return;
    pages::runCommand(this, [this] { organisation::deleteSession(root(), m_currentSession); });
    // The position must be dropped before reload(), which keeps any row that still exists. After
    // deleting session 1 of 0 to 2, row 1 would still be valid but would now be the former session
    // 2.
    m_currentSession = -1;
    m_currentTrial = -1;
    // Copies are kept by position, which the removal shifts.
    forgetCopies(QStringLiteral("une session a été supprimée"));
    reload();
}

void SessionsPage::exportOrganisation()
{
    if (!documentOpen())
        return;
    const QString path = pages::prompts().saveFile(
        this, QStringLiteral("Exporter l'organisation"),
        proposedExportPath(shell::currentDocument().fileName()), kTextFileFilter, QString());
    if (path.isEmpty())
        return;
    pages::runCommand(this, [&path] { organisation::exportOrganisation(root(), path); });
}

void SessionsPage::importOrganisation()
{
    if (!documentOpen())
        return;
    const QString fileName = shell::currentDocument().fileName();
    // The prompt starts in the document's directory, or gets an empty one when the document has no
    // file name.
    const QString path = pages::prompts().openFile(
        this, QStringLiteral("Selectionner le fichier à importer"),
        fileName.isEmpty() ? QString() : platform::directoryOf(fileName), kTextFileFilter);
    if (path.isEmpty())
        return;
    // The flag stays false if the import does not run to its end. The copies are then kept,
    // because positions are only taken as outdated when the import reports a change.
    bool changed = false;
    pages::runCommand(this, [&] { changed = organisation::importOrganisation(root(), path); });
    if (changed)
        forgetCopies(QStringLiteral("l'organisation a été importée"));
    reload();
}

// An empty list can mean that no document is open, that the names could not be read, that the
// dialog was cancelled or that nothing was checked. The callers treat all of these as nothing to
// do.
QList<int> SessionsPage::chooseSubjects(SubjectChoiceDialog::Mode mode)
{
    if (!documentOpen())
        return {};
    QStringList names;
    if (!pages::runCommand(this, [&names] {
            for (const TXMLSUJETType subject : root().SUJET())
                names << subject.NOM();
        }))
        return {};
    SubjectChoiceDialog dialog(mode, names, this);
    if (pages::execFadingIn(&dialog) != QDialog::Accepted)
        return {};
    // The names were added in document order, so a checked row is also the subject's position in
    // SUJET().
    return dialog.checkedRows();
}

void SessionsPage::applyToSubjects()
{
    const QList<int> subjects = chooseSubjects(SubjectChoiceDialog::Mode::ApplyToSubjects);
    if (subjects.isEmpty())
        return;
    // The "Sujets" page shows the subjects' sessions again when it comes to
    // the front.
    pages::runCommand(this, [&subjects] { applyOrganisationToSubjects(root(), subjects); });
}

void SessionsPage::importFromSubject()
{
    const QList<int> subjects = chooseSubjects(SubjectChoiceDialog::Mode::ImportFromSubject);
    if (subjects.isEmpty())
        return;
    // In this mode the dialog leaves at most one subject checked, so the first entry is the chosen
    // one.
    pages::runCommand(this, [&subjects] { importOrganisationFromSubject(root(), subjects.first()); });
    forgetCopies(QStringLiteral("l'organisation d'un sujet a été importée"));
    reload();
}

void SessionsPage::openDistribution()
{
    if (!documentOpen() || m_currentSession < 0)
        return;
    // The dialog receives a function and not a number, so it can ask for the session that is
    // current at that moment. The connection is made once, along with the dialog; making it at
    // each opening would run afterDistribution() several times for one click.
    if (!m_distribution) {
        m_distribution = new DistributionDialog([this] { return m_currentSession; }, this);
        connect(m_distribution, &DistributionDialog::applied, this, &SessionsPage::afterDistribution);
    }
    // Visibility is read before present(), which brings the dialog up. A dialog that was already
    // open is not placed again, so it stays where the user moved it.
    const bool shown = m_distribution->isVisible();
    m_distribution->present();
    // Beside the trials grid, so that the user sees what "Appliquer" did.
    if (!shown)
        pages::placeBeside(m_distribution, m_trials);
}

void SessionsPage::openStatistics()
{
    if (!documentOpen() || m_currentSession < 0)
        return;
    if (!m_statistics)
        m_statistics = new StatisticsDialog([this] { return m_currentSession; }, this);
    m_statistics->present();
}

void SessionsPage::afterDistribution()
{
    refreshKeepingSelection();
    // The statistics exist only once they have been opened. Recomputing does not show the window,
    // so a hidden one stays hidden.
    if (m_statistics)
        m_statistics->recompute();
}

void SessionsPage::applyToSelection(TrialField field, const QString &value)
{
    if (!documentOpen() || m_currentSession < 0)
        return;
    // Selected rows come first and the current trial is the fallback. A selection of rows 2 to 4
    // gives 2 and 4; no selection with current trial 3 gives 3 and 3; neither gives -1, and
    // nothing is changed.
    auto [first, last] = m_trials->selectedRowRange();
    if (first < 0)
        first = last = m_currentTrial;
    if (first < 0)
        return;
    pages::runCommand(this, [&] {
        applyToTrials(root().SESSION().Items(m_currentSession), first, last, field, value);
    });
    reload();
    // This selects the rows that were changed, even if only the current trial was used, so a
    // second command from the menu acts on the same trials.
    m_trials->selectRowRange(first, last);
}

// Acts on the current session alone, even when several rows of the sessions grid are selected.
void SessionsPage::markSession(const QString &state)
{
    if (!documentOpen() || m_currentSession < 0)
        return;
    pages::runCommand(this, [&] { organisation::markSession(root().SESSION().Items(m_currentSession), state); });
    reload();
}

void SessionsPage::forgetCopies(const QString &reason)
{
    // With nothing copied, the earlier reason is kept. After a copy, a deletion and then an
    // import, the next paste still names the deletion, which is what really dropped the copy.
    if (!m_clipboard.hasSession() && !m_clipboard.hasTrials())
        return;
    m_clipboard.clear();
    m_forgotten = reason;
    Q_EMIT pages::ProgramEvents::instance().statusMessage(
        QStringLiteral("Copie oubliée : %1").arg(reason));
}

void SessionsPage::copySession()
{
    if (m_currentSession >= 0) {
        // Only the row number is handed over. The document's sessions are given to the clipboard
        // at paste time, which is why a removal or an import has to forget the copy.
        m_clipboard.copySession(m_currentSession);
        m_forgotten.clear();
    }
}

void SessionsPage::pasteSession()
{
    if (!documentOpen())
        return;
    // An empty m_forgotten means that no copy was made since the last clearing; otherwise the
    // message tells why the copy was lost.
    if (!m_clipboard.hasSession()) {
        pages::inform(this, m_forgotten.isEmpty()
                                ? QStringLiteral("Aucune session n'a été copiée : choisissez d'abord « Copier la Session ».")
                                : QStringLiteral("La session copiée a été oubliée : %1. Copiez-la de nouveau.")
                                      .arg(m_forgotten));
        return;
    }
    const auto [first, last] = m_sessions->selectedRowRange();
    QList<int> targets;
    // Selected rows 1 to 3 give the targets 1, 2 and 3. Without a selection, first is -1, the loop
    // does not run and the clipboard gets an empty list.
    for (int row = first; row >= 0 && row <= last; ++row)
        targets << row;
    pages::runCommand(this, [&] { m_clipboard.pasteSession(root().SESSION(), targets); });
    reload();
}

void SessionsPage::copyTrials()
{
    const auto [first, last] = m_trials->selectedRowRange();
    // Unlike applyToSelection(), copying does not fall back on the current trial: without selected
    // rows, the former copy stays.
    if (m_currentSession >= 0 && first >= 0) {
        m_clipboard.copyTrials(m_currentSession, first, last);
        m_forgotten.clear();
    }
}

void SessionsPage::pasteTrials()
{
    // The current trial is the row handed over as the destination, so a selection alone is not
    // enough. trialsMenu() sets one from the selection before this command can be chosen there.
    if (!documentOpen() || m_currentSession < 0 || m_currentTrial < 0)
        return;
    if (!m_clipboard.hasTrials()) {
        pages::inform(this, m_forgotten.isEmpty()
                                ? QStringLiteral("Aucun essai n'a été copié : choisissez d'abord « Copier les Essais "
                                                 "sélectionnées ».")
                                : QStringLiteral("Les essais copiés ont été oubliés : %1. Copiez-les de nouveau.")
                                      .arg(m_forgotten));
        return;
    }
    pages::runCommand(this, [&] { m_clipboard.pasteTrials(root().SESSION(), m_currentSession, m_currentTrial); });
    refreshKeepingSelection();
}

QMenu *SessionsPage::sessionMenu()
{
    // Clearing deletes the actions made by the previous call, so callers must not keep pointers to
    // them.
    m_sessionMenu->clear();
    const bool current = documentOpen() && m_currentSession >= 0;
    const auto [first, last] = m_sessions->selectedRowRange();
    auto add = [this, current](const QString &text, auto slot) {
        QAction *action = m_sessionMenu->addAction(text, this, slot);
        action->setEnabled(current);
        return action;
    };
    // Copying takes a single session, so this entry also needs exactly one selected row: 2 to 2
    // enables it, 2 to 4 does not. The paste entry stays enabled without a copy, and
    // pasteSession() then explains what is missing.
    add(QStringLiteral("Copier la Session"), &SessionsPage::copySession)
        ->setEnabled(current && first >= 0 && first == last);
    add(QStringLiteral("Coller la Session"), &SessionsPage::pasteSession);
    add(QStringLiteral("Marquer la Session comme \"NON EFFECTUE\""),
        [this] { markSession(TrialNotDone); });
    add(QStringLiteral("Marquer la Session comme \"EFFECTUE\""), [this] { markSession(TrialDone); });
    return m_sessionMenu;
}

QMenu *SessionsPage::trialsMenu()
{
    m_trialsMenu->clear();
    // A session change or a refill can leave no current trial while rows are selected. The first
    // selected row then becomes current, or else the whole menu would be disabled. Building the
    // menu can thus change the view state.
    if (m_currentTrial < 0) {
        const int first = m_trials->selectedRowRange().first;
        if (first >= 0)
            m_currentTrial = first;
    }
    const bool current = documentOpen() && m_currentSession >= 0 && m_currentTrial >= 0;

    QMenu *trialTypes = m_trialsMenu->addMenu(QStringLiteral("Appliquer la Séquence Type ..."));
    if (documentOpen()) {
        pages::runCommand(this, [this, trialTypes] {
            for (const TXMLSTType trialType : root().ST()) {
                // The lambda keeps its own copy of the name, because it runs long after the loop
                // has ended. It applies the name as stored, not the caption with its doubled "&".
                const QString name = trialType.NOM();
                trialTypes->addAction(menuCaption(name), this, [this, name] {
                    applyToSelection(TrialField::TrialType, name);
                });
            }
        });
    }
    QMenu *startModes = m_trialsMenu->addMenu(QStringLiteral("Appliquer le Mode de Démarrage ..."));
    for (const QString &mode : {ManualStart, AutomaticStart}) {
        startModes->addAction(mode, this,
                              [this, mode] { applyToSelection(TrialField::StartMode, mode); });
    }
    m_trialsMenu->addAction(QStringLiteral("Copier les Essais sélectionnées"), this,
                            &SessionsPage::copyTrials);
    m_trialsMenu->addAction(QStringLiteral("Coller les Essais copiés"), this,
                            &SessionsPage::pasteTrials);
    m_trialsMenu->addAction(QStringLiteral("Marquer la sélection comme \"NON EFFECTUE\""), this,
                            [this] { markSelection(TrialNotDone); });
    m_trialsMenu->addAction(QStringLiteral("Marquer la sélection comme \"EFFECTUE\""), this,
                            [this] { markSelection(TrialDone); });
    // This comes after the last entry is added. A submenu counts as one action here, so disabling
    // it closes off all of its entries.
    for (QAction *action : m_trialsMenu->actions())
        action->setEnabled(current);
    return m_trialsMenu;
}

} // namespace tavilo::organisation

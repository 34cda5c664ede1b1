#pragma once

#include "organisation/OrganisationClipboard.h"
#include "organisation/Sessions.h"
#include "organisation/ui/SubjectChoiceDialog.h"

#include <QWidget>

class QMenu;

namespace tavilo::organisation {

class DistributionDialog;
class OrganisationGrid;
class StatisticsDialog;

// "Sessions - Essais": the sessions grid and the trials of the current
// session, with adding, changing, deleting, copying and pasting, the
// import and export of the organisation and the distribution dialogs.
// Every change goes through an operation of the organisation model; the
// page only keeps what the user is looking at (current session and trial
// row, the copy).
class SessionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit SessionsPage(QWidget *parent = nullptr);

    // Fills both grids from the document, keeping the current session when
    // it still exists.
    void reload();
    // Empties the grids and forgets the view state and the copy.
    void clear();
    void refreshHeadings();

    // 0-based rows, -1 for none.
    int currentSession() const { return m_currentSession; }
    int currentTrialRow() const { return m_currentTrial; }
    void selectSession(int row);
    void setCurrentTrialRow(int row);

    void addSession();
    void modifySession();
    void deleteSession();
    void exportOrganisation();
    void importOrganisation();
    // The subjects checked in the choice dialog; none when it was cancelled.
    QList<int> chooseSubjects(SubjectChoiceDialog::Mode mode);
    void applyToSubjects();
    void importFromSubject();
    void openDistribution();
    void openStatistics();

    void applyToSelection(TrialField field, const QString &value);
    void markSession(const QString &state);
    void markSelection(const QString &state) { applyToSelection(TrialField::State, state); }
    void copySession();
    void pasteSession();
    void copyTrials();
    void pasteTrials();

    // The context menus, rebuilt from the document and the view state on
    // each call; the grids' right click shows them.
    QMenu *sessionMenu();
    QMenu *trialsMenu();

private:
    void fillSessions();
    void fillTrials();
    // Refills both grids; the trial selection is put back afterwards.
    void refreshKeepingSelection();
    void afterDistribution();
    // Sessions were removed or replaced: the copies, kept by position, are
    // dropped, and the next paste says why.
    void forgetCopies(const QString &reason);

    OrganisationGrid *m_sessions;
    OrganisationGrid *m_trials;
    QMenu *m_sessionMenu;
    QMenu *m_trialsMenu;
    DistributionDialog *m_distribution = nullptr;
    StatisticsDialog *m_statistics = nullptr;
    OrganisationClipboard m_clipboard;
    QString m_forgotten; // why the last copy was dropped, until the next copy
    int m_currentSession = -1;
    int m_currentTrial = -1;
    bool m_filling = false; // the grids' own signals while they are refilled
};

} // namespace tavilo::organisation

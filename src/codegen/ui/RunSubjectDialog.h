#pragma once

#include "document/XMLClasses.h"

#include <QDialog>

class QAbstractButton;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QTabWidget;

namespace tavilo::platform {
class RandomGenerator;
}

namespace tavilo::codegen {

// The run-subject dialog ("Exécution"): which subject, and which of its
// sessions (one, or several in a chosen order), the executor runs.
class TRunSubjectDialog : public QDialog
{
    Q_OBJECT

public:
    // "Randomiser" draws from `random` (the program-wide generator).
    TRunSubjectDialog(const document::TXMLROOTType &root, platform::RandomGenerator &random, QWidget *parent = nullptr);

    // The chosen subject's index, -1 when none.
    int subjectIndex() const;
    bool severalSessions() const;
    // One session mode: the chosen session's index, -1 when none.
    int sessionIndex() const;
    int trialsGauge() const;
    // Several sessions mode: the chosen list, "n-NAME" items in order.
    QStringList chosenItems() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildOneSessionPage();
    QWidget *buildSeveralSessionsPage();
    void reset();
    void subjectChosen();
    void sessionChosen();
    void modeChosen();
    void move(QListWidget *from, QListWidget *to, bool all);
    void randomise();

    document::TXMLROOTType m_root;
    platform::RandomGenerator &m_random;
    QListWidget *m_subjects;
    QProgressBar *m_sessionsGauge;
    QRadioButton *m_oneSession;
    QRadioButton *m_severalSessions;
    QWidget *m_modeBox;
    QTabWidget *m_pages;
    QListWidget *m_sessions;
    QProgressBar *m_trialsGauge;
    QListWidget *m_available;
    QListWidget *m_chosen;
};

} // namespace tavilo::codegen

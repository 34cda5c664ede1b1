#pragma once

#include <QDialog>

#include <functional>

namespace tavilo::organisation {

class OrganisationGrid;

// "Stats Répartition Séquences type": how many trials of the current
// session run each trial type of the document. Non-modal, resizable, kept
// on top; recomputed when shown, on request and after each distribution.
class StatisticsDialog : public QDialog
{
    Q_OBJECT

public:
    StatisticsDialog(std::function<int()> currentSession, QWidget *parent = nullptr);

    void present();
    void recompute();

private:
    std::function<int()> m_currentSession;
    OrganisationGrid *m_table;
};

} // namespace tavilo::organisation

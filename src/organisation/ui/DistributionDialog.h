#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace tavilo::organisation {

// "Répartition des Séquences type": chooses trial types and spreads them
// over the trials of a session, either over a list of positions or over
// the whole session cut into packets. Non-modal and kept on top, so that
// the grids stay visible while the user tries distributions.
class DistributionDialog : public QDialog
{
    Q_OBJECT

public:
    // `currentSession` gives the 0-based row current in the sessions grid
    // (-1 for none) when asked.
    DistributionDialog(std::function<int()> currentSession, QWidget *parent = nullptr);

    // Fills the available list from the document, empties the selected one,
    // records the current session for the packet page and shows the dialog;
    // brings it to the front when it is already shown.
    void present();

    void addAll();
    void addHighlighted();
    void removeHighlighted();
    void removeAll();
    // Runs the distribution of the visible page; errors are shown.
    void apply();

Q_SIGNALS:
    // The session's trial types changed.
    void applied();

private:
    QWidget *buildSelectionPage();
    QWidget *buildPacketPage();
    QStringList selectedNames() const;

    std::function<int()> m_currentSession;
    int m_recordedSession = -1;
    QListWidget *m_available;
    QListWidget *m_selected;
    QTabWidget *m_pages;
    QLineEdit *m_positions;
    QLineEdit *m_packetSize;
    QComboBox *m_selectionOrder;
    QComboBox *m_packetOrder;
};

} // namespace tavilo::organisation

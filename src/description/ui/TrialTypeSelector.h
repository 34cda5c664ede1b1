#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

namespace tavilo::description {

// The trial-type selector: a drop-down list of the names of the trial types
// in document order, beside a label "[ name ]", and a button that opens the
// trial-type menu (which a right click on the list opens too). Renaming
// turns the list into a text box with its text selected until Enter is
// pressed or it loses the focus.
class TrialTypeSelector : public QWidget
{
    Q_OBJECT

public:
    explicit TrialTypeSelector(QWidget *parent = nullptr);

    void setNames(const QStringList &names, int current);
    int currentIndex() const;
    void clear();

    // Text-entry mode on the current name; the label says "[ Nouvelle
    // Séquence Type ]" for a trial type just created.
    void startRename(bool newTrialType);
    bool isRenaming() const { return m_renaming; }
    // Back to list mode, the label and tooltip showing the current name.
    void endRename();

    QComboBox *combo() const { return m_combo; }

Q_SIGNALS:
    void trialTypeSelected(int index);
    // The text typed while renaming, once (Enter or the focus gone).
    void renameCommitted(const QString &text);
    void menuRequested(const QPoint &globalPosition);

private:
    void showCurrentName();
    void commit();

    QLabel *m_label;
    QComboBox *m_combo;
    QToolButton *m_menuButton;
    bool m_renaming = false;
    bool m_filling = false;
};

} // namespace tavilo::description

#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tavilo::description {

// The trial-type selector: a button that opens the trial-type menu (which a
// right click on the list opens too), beside a drop-down list of the names
// of the trial types in document order, and under them a label "[ name ]". Renaming puts a
// text box in the list's place, its text selected, until Enter is pressed,
// it loses the focus or Escape gives the name back.
//
// The text box is a widget of its own, not the list made editable: an
// editable list completes what is typed from the other names and, on Enter,
// jumps to a name that differs only by its case, and making it editable
// again creates and deletes its text box. This one is never deleted, and
// the list keeps the trial type it shows while a name is typed.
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
    QLineEdit *renameEdit() const { return m_edit; }

Q_SIGNALS:
    void trialTypeSelected(int index);
    // The text typed while renaming, once per rename, after the key or focus
    // event that ended the typing has returned: the receiver may show a
    // message box and end the rename.
    void renameCommitted(const QString &text);
    void menuRequested(const QPoint &globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrentName();
    void typingFinished();

    QToolButton *m_menuButton;
    QComboBox *m_combo;
    QLineEdit *m_edit;
    QLabel *m_label;
    bool m_renaming = false;
    bool m_commitQueued = false;
    bool m_filling = false;
};

} // namespace tavilo::description

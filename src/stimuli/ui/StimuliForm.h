#pragma once

#include "stimuli/StimulusEditing.h"

#include <QDialog>

class QAction;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavilo::stimuli {

class TShapeDialog;
class TStimulusChart;

// The stimulus editor window ("Edition des Stimuli - " + file): the
// channels the function drives, the common duration, the chart of the
// selected signals and the shape dialog that draws them. Everything it
// changes goes through its StimulusEditing; the function itself is written
// back by whoever opened it (editStimulusFunction).
class TStimuliForm : public QDialog
{
    Q_OBJECT

public:
    explicit TStimuliForm(StimulusEditing editing, QWidget *parent = nullptr);
    ~TStimuliForm() override;

    // Loads the set before the window is shown: asks where a missing file
    // went, and reports an unreadable one. False when the editor cannot
    // open (the error was shown).
    bool openSet();

    const StimulusEditing &editing() const { return m_editing; }
    // What the function takes back: the copy, or, when the user chose to
    // close without saving, the copy as it was last saved.
    const StimulusFunction &result() const;

    TShapeDialog *shapeDialog() const { return m_shapeDialog; }
    // Selects those used channels (as a click in the list would).
    void selectChannels(const QStringList &channels);

    // "Enregistrer" and "Enregistrer sous ..."; false when cancelled or
    // refused (the reason was shown).
    bool save();
    bool saveAs();

    // Closing saves a modified set first; when that is cancelled or fails
    // the user chooses between staying and closing without saving.
    void done(int result) override;

private:
    void buildMenus();
    void fillLists();
    void selectionChanged();
    void addChannel();
    void removeChannel();
    void applyDuration();
    void showDuration();
    void chooseBackground();
    void printChart();
    QStringList selectedUsed() const;

    StimulusEditing m_editing;
    bool m_discarded = false;

    QListWidget *m_available;
    QListWidget *m_used;
    QLineEdit *m_duration;
    TStimulusChart *m_chart;
    TShapeDialog *m_shapeDialog;
    QList<QAction *> m_shapeActions; // in the order of Shape
    QAction *m_importText = nullptr;
    QAction *m_importBinary = nullptr;
};

} // namespace tavilo::stimuli

#pragma once

#include "pages/DocumentPage.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QMenu;
class QToolButton;

namespace tavilo::execoptions {

class ChannelPanel;
class FileNamingPanel;
class GraphsPanel;

// "Options d'execution (F6)": per trial type, the channels recorded and
// displayed, their transfer buffers, the run window's options, the graphs
// and curves; for the whole document, the naming of the data files. The
// page keeps no data: every change is written to the document at once and
// the grids are rebuilt from it.
class OptionsExecFrame : public QWidget, public pages::DocumentPage
{
    Q_OBJECT

public:
    explicit OptionsExecFrame(QWidget *parent = nullptr);

    void loadFromDocument() override;
    void clearPage() override;
    void refreshOnShow() override;

private:
    // Refills the selector (keeping its index), the naming panel and, with
    // a trial type selected, everything shown for it.
    void ShowOptionsPage();
    void SelectTrialType(int index);
    void flagClicked();
    void applyToAllAsked();
    void fillApplyMenu();
    // Applies the selected trial type's configuration to trial type
    // `target`, or to every other one with -1.
    void applyTo(int target);

    QComboBox *m_trialTypes;
    QGroupBox *m_options;
    QCheckBox *m_fullScreen;
    QCheckBox *m_statusBar;
    QToolButton *m_apply;
    QMenu *m_applyMenu;
    ChannelPanel *m_channels;
    FileNamingPanel *m_naming;
    GraphsPanel *m_graphs;
    int m_selected = -1;
    bool m_filling = false; // the page sets its own controls
};

} // namespace tavilo::execoptions

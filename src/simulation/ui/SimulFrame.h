#pragma once

#include "pages/DocumentPage.h"
#include "simulation/SimulationBuild.h"
#include "simulation/SimulationRunner.h"

#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QToolButton;

class QListWidgetItem;

namespace tavilo::simulation {

class ChannelGenerators;
class GraphOptionsGroup;
class MessagePane;
class SimulGraphs;
class SourcePane;
class ValueGrid;

// "Simulation (F5)": tries a trial type on the workstation. "Reinitialiser"
// generates and compiles its simulation library and loads it in a runner;
// "Lancer la Simulation" runs and pauses it, "Arreter la Simulation" ends
// it. The inputs take the values confirmed in the value grid, or the signal
// of their generator; the value grid shows the final values when the run
// stops or pauses. Ticked channels are drawn as the run goes (SimulGraphs).
class SimulFrame : public QWidget, public pages::DocumentPage
{
    Q_OBJECT

public:
    explicit SimulFrame(QWidget *parent = nullptr);
    ~SimulFrame() override;

    void loadFromDocument() override;
    void clearPage() override;
    void refreshOnShow() override;
    void programClosing() override;

    // The runner of the loaded library, if any: graphs and signal generators
    // attach to it when `runnerChanged` announces it.
    SimulationRunner *runner() const { return m_runner.get(); }
    // The options read at the first run of a runner, in seconds: the
    // visible window and the display period.
    double windowWidth() const { return m_windowWidth; }
    double displayPeriod() const { return m_displayPeriod; }

Q_SIGNALS:
    // A runner was created (after a library loaded) or forgotten (nullptr).
    void runnerChanged(tavilo::simulation::SimulationRunner *runner);
    // The first run of a runner is starting; the options were just read.
    void runStarting();

private:
    void buildTools();
    QWidget *buildChannelPanel();
    QWidget *buildOptionsTab();

    void reinitialise();
    bool generateAndCompile(const QString &name, int position, const SimulationFiles &files);
    void startRunner(const SimulationFiles &files);
    void toggleRun();
    void stopRunner();
    void terminated();
    void showProgress();
    void copyFinalValues();
    void refreshFromDocument();
    void toggleSource();
    void reloadSource();
    void applyWatchedChannels();
    void channelTicked(QListWidgetItem *item);
    FaultDecision reportFault(const SegmentFault &fault);
    void setStatus(const QString &state, const QString &time);
    void setRunGlyph(bool pause);
    SimulationFiles selectedFiles() const;

    QComboBox *m_trialTypes;
    QAction *m_reinit;
    QAction *m_run;
    QAction *m_stop;
    QToolButton *m_sourceButton;
    QListWidget *m_channels;
    ValueGrid *m_values;
    QLineEdit *m_windowField;
    QLineEdit *m_periodField;
    MessagePane *m_messages;
    QTabBar *m_tabSet;
    QStackedWidget *m_leftPages;
    QScrollArea *m_graphArea;
    SourcePane *m_source;
    QSplitter *m_centre;
    QLabel *m_statePanel;
    QLabel *m_timePanel;
    GraphOptionsGroup *m_graphOptions;
    SimulGraphs *m_graphs;
    ChannelGenerators *m_generators;

    std::unique_ptr<SimulationRunner> m_runner;
    double m_windowWidth = 1.0;
    double m_displayPeriod = 1.0;
};

} // namespace tavilo::simulation

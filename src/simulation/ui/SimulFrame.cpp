/*
 * Builds the simulation page and drives a run from code generation to the end of its runner.
 * reinitialise generates and compiles the chosen trial type, then startRunner loads the result
 * into a new SimulationRunner and attaches the graphs and generators to it. toggleRun starts,
 * pauses or resumes that runner; stopRunner only asks it to stop, and terminated does the cleanup
 * on its ended signal. m_runner is null when nothing is loaded, so the handlers that use it test
 * it first. A refresh from the document stops the run and brings the lists, graphs and values into
 * line.
 */
#include "simulation/ui/SimulFrame.h"

#include "pages/UserPrompts.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "shell/RandomGenerator.h"
#include "simulation/ModelAccess.h"
#include "simulation/SimulationHost.h"
#include "simulation/SimulationSource.h"
#include "simulation/ui/ChannelGenerators.h"
#include "simulation/ui/CurveColours.h"
#include "simulation/ui/DecimalKeyFilter.h"
#include "simulation/ui/GraphOptionsGroup.h"
#include "simulation/ui/MessagePane.h"
#include "simulation/ui/SimulGraphs.h"
#include "simulation/ui/SourcePane.h"
#include "simulation/ui/ValueGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace tavilo::simulation {

using namespace document;

namespace {

const QString RunHint = QStringLiteral("Lancer la simulation");
const QString PauseHint = QStringLiteral("Suspendre la simulation");
const QString ShowSourceHint = QStringLiteral("Montrer code source Séquence type");
const QString HideSourceHint = QStringLiteral("Cacher code source Séquence type");
const QString NoSourceMessage = QStringLiteral("Aucune séquence type n'est sélectionnée ou il n'y a pas de fichier "
                                               "source pour cette séquence type !");

// The values index both the stacked pages and the tabs, which are joined by index alone, so pages
// and tabs must be added in this order.
enum LeftPage { ChannelsPage = 0, MessagesPage = 1 };

bool documentOpen()
{
    return shell::currentDocument().isOpen();
}

// A fresh channel table of the open document, as the simulation numbers it.
std::optional<hardware::TInfoCanaux> channelTable()
{
    // No document and a table that cannot be built both give an empty result, which the callers
    // treat like an unknown channel.
    if (!documentOpen())
        return std::nullopt;
    const shell::Configuration &configuration = shell::programConfiguration();
    try {
        return simulationChannelTable(shell::currentDocument().root(), configuration.NbProcess,
                                      configuration.NumProcess);
    } catch (const Error &) {
        return std::nullopt;
    }
}

int documentFeg()
{
    return documentOpen() ? shell::currentDocument().root().EXPERIENCE().FEG() : 1;
}

// What an input channel's generator takes from its row, when it is an input.
std::optional<ChannelGenerators::InputChannel> inputChannel(const QString &name)
{
    using hardware::TInfoCanaux;
    const std::optional<TInfoCanaux> table = channelTable();
    const int row = table ? table->indexOf(name) : -1;
    // A name missing from the table and a channel of any direction but "in" are refused alike.
    if (row < 0 || table->cell(TInfoCanaux::Direction, row) != QLatin1String("in"))
        return std::nullopt;
    // The last field is true for every value type other than "float".
    return ChannelGenerators::InputChannel{documentFeg(), table->cell(TInfoCanaux::Period, row).toInt(),
                                           table->cell(TInfoCanaux::ValueType, row) != QLatin1String("float")};
}

// What a graph takes from the channel's row.
SimulGraphs::Channel graphChannel(const hardware::TInfoCanaux &table, int row)
{
    using hardware::TInfoCanaux;
    SimulGraphs::Channel channel;
    channel.name = table.cell(TInfoCanaux::Name, row);
    // A flagged row whose name has a bracket, such as X[2], is one element: wholeArray is false
    // for it and its array size stays 0.
    channel.wholeArray = table.cell(TInfoCanaux::ArrayFlag, row) == QLatin1String("1")
                         && !channel.name.contains(QLatin1Char('['));
    channel.feg = documentFeg();
    channel.period = table.cell(TInfoCanaux::Period, row).toInt();
    channel.dataIndex = table.cell(TInfoCanaux::DataIndex, row).toInt();
    channel.arraySize = channel.wholeArray ? table.cell(TInfoCanaux::ArraySize, row).toInt() : 0;
    return channel;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Keeps the hourglass for the length of a command.
struct BusyCursor
{
    // Override cursors form a stack, so each one set needs exactly one restore. The destructor
    // sees to it on early returns too, and copying is forbidden because a copy would restore a
    // second time.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

QLineEdit *optionField(const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(QStringLiteral("1.0"), parent);
    field->setObjectName(objectName);
    new DecimalKeyFilter(field, false);
    // What is not a number once typed counts as nothing.
    QObject::connect(field, &QLineEdit::editingFinished, field, [field] {
        // Runs on Enter or when the field loses the focus, so the text may be unreadable while it
        // is being typed.
        if (!platform::parseReal(field->text()))
            field->setText(QStringLiteral("0.0"));
    });
    return field;
}

} // namespace

// m_graphs and m_generators are handed m_graphArea and m_channels, so those two must be declared
// ahead of them: members are initialised in declaration order. m_graphOptions starts null and is
// created by buildOptionsTab, reached through buildChannelPanel, which therefore has to run before
// the connections at the end.
SimulFrame::SimulFrame(QWidget *parent)
    : QWidget(parent)
    , m_trialTypes(new QComboBox(this))
    , m_channels(new QListWidget(this))
    , m_values(new ValueGrid(this))
    , m_windowField(optionField(QStringLiteral("TailleFenetreVisuLabeledEdit"), this))
    , m_periodField(optionField(QStringLiteral("MAJAffichageLabeledEdit"), this))
    , m_messages(new MessagePane(this))
    , m_tabSet(new QTabBar(this))
    , m_leftPages(new QStackedWidget(this))
    , m_graphArea(new QScrollArea(this))
    , m_source(new SourcePane(this))
    , m_centre(new QSplitter(Qt::Vertical, this))
    , m_statePanel(new QLabel(QStringLiteral(" Etat : "), this))
    , m_timePanel(new QLabel(QStringLiteral("Temps : "), this))
    , m_graphOptions(nullptr)
    , m_graphs(new SimulGraphs(m_graphArea, this))
    , m_generators(new ChannelGenerators(m_channels, inputChannel, this))
{
    setObjectName(QStringLiteral("SimulFrame"));
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("SimulToolBar"));
    m_reinit = new QAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Reinitialiser"), this);
    m_reinit->setObjectName(QStringLiteral("ReinitAction"));
    m_reinit->setToolTip(QStringLiteral("Initialisation"));
    m_run = new QAction(QStringLiteral("Lancer la Simulation"), this);
    m_run->setObjectName(QStringLiteral("LancerSimulationAction"));
    // Only startRunner enables this action, once a runner is loaded; terminated disables it again.
    m_run->setEnabled(false);
    m_stop = new QAction(style()->standardIcon(QStyle::SP_MediaStop), QStringLiteral("Arreter la Simulation"), this);
    m_stop->setObjectName(QStringLiteral("ArreterSimulationAction"));
    m_stop->setToolTip(QStringLiteral("Arrêter la simulation"));
    setRunGlyph(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addAction(m_reinit);
    // The tool bar makes the button when the action is added, so it can be asked for only after
    // that.
    tools->widgetForAction(m_reinit)->setObjectName(QStringLiteral("ReinitToolButton"));
    tools->addAction(m_run);
    tools->addAction(m_stop);
    tools->addSeparator();
    tools->addWidget(new QLabel(QStringLiteral(" Séquence type : "), tools));
    m_trialTypes->setObjectName(QStringLiteral("STCombobox"));
    m_trialTypes->setMinimumContentsLength(20);
    tools->addWidget(m_trialTypes);
    m_sourceButton = new QToolButton(tools);
    m_sourceButton->setObjectName(QStringLiteral("showInspectCodeSpeedButt"));
    m_sourceButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_sourceButton->setToolTip(ShowSourceHint);
    tools->addWidget(m_sourceButton);

    // Left: the channels, values and options, or the messages.
    m_leftPages->addWidget(buildChannelPanel());
    m_leftPages->addWidget(m_messages);
    m_tabSet->setObjectName(QStringLiteral("TabSet1"));
    m_tabSet->setShape(QTabBar::RoundedSouth);
    // The doubled ampersand shows as one; a single one would be taken as a shortcut mark.
    m_tabSet->addTab(QStringLiteral("Canaux && Options"));
    m_tabSet->addTab(QStringLiteral("Messages"));
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(m_leftPages);
    leftLayout->addWidget(m_tabSet);

    // Right: the graph area and, on demand, the source.
    m_graphArea->setObjectName(QStringLiteral("GraphScrollBox"));
    m_graphArea->setWidgetResizable(true);
    m_centre->addWidget(m_graphArea);
    m_centre->addWidget(m_source);
    m_centre->setStretchFactor(0, 1);
    m_source->hide();

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(m_centre);
    split->setStretchFactor(1, 1);
    split->setSizes({320, 700});

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("SimulStatusBar"));
    status->setSizeGripEnabled(false);
    m_statePanel->setObjectName(QStringLiteral("EtatPanel"));
    m_statePanel->setMinimumWidth(220);
    m_timePanel->setObjectName(QStringLiteral("TempsPanel"));
    status->addWidget(m_statePanel);
    status->addWidget(m_timePanel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(split, 1);
    layout->addWidget(status);

    connect(m_reinit, &QAction::triggered, this, &SimulFrame::reinitialise);
    connect(m_run, &QAction::triggered, this, &SimulFrame::toggleRun);
    connect(m_stop, &QAction::triggered, this, &SimulFrame::stopRunner);
    connect(m_sourceButton, &QToolButton::clicked, this, &SimulFrame::toggleSource);
    connect(m_tabSet, &QTabBar::currentChanged, m_leftPages, &QStackedWidget::setCurrentIndex);
    connect(m_trialTypes, &QComboBox::currentTextChanged, m_trialTypes, &QComboBox::setToolTip);
    // itemChanged reports any change to an item, not just its tick, so channelTicked compares the
    // tick with the graphs that exist.
    connect(m_channels, &QListWidget::itemChanged, this, &SimulFrame::channelTicked);
    connect(m_graphOptions, &GraphOptionsGroup::optionsChanged, m_graphs, &SimulGraphs::setOptions);
    connect(m_values, &ValueGrid::valueConfirmed, this, [this](const QString &name, double value) {
        // A value confirmed without a runner is not lost: startRunner reads every input from the
        // grid.
        if (m_runner)
            m_runner->setInputValue(name, value);
    });
}

// Defined where SimulationRunner is a complete type, which the destruction of m_runner needs.
SimulFrame::~SimulFrame() = default;

QWidget *SimulFrame::buildChannelPanel()
{
    auto *panel = new QWidget(this);
    auto *group = new QGroupBox(QStringLiteral(" Sélectionnez les canaux à visualiser "), panel);
    m_channels->setObjectName(QStringLiteral("GraphCheckListBox"));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_channels);

    auto *tabs = new QTabWidget(panel);
    tabs->setObjectName(QStringLiteral("ValeursOptionsTabs"));
    tabs->addTab(m_values, QStringLiteral("Valeurs"));
    tabs->addTab(buildOptionsTab(), QStringLiteral("Options"));

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(group, 2);
    layout->addWidget(tabs, 3);
    return panel;
}

QWidget *SimulFrame::buildOptionsTab()
{
    auto *page = new QWidget(this);
    auto *group = new QGroupBox(QStringLiteral(" Options de Simulation "), page);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Taille de la fenêtre de visualisation"), m_windowField);
    form->addRow(QStringLiteral("Mettre à jour l'affichage après"), m_periodField);

    using Check = GraphOptionsGroup::Check;
    m_graphOptions = new GraphOptionsGroup(QStringLiteral(" Options des graphes "),
                                           {{{Check::XAxis, QStringLiteral("Afficher les axes des Abscisses")},
                                             {Check::YAxis, QStringLiteral("Afficher les axes des Ordonnées")},
                                             {Check::Grid, QStringLiteral("Afficher les Grilles")},
                                             {Check::Stairs, QStringLiteral("Courbes en escalier")}},
                                            QStringLiteral("Afficher les points ")},
                                           GraphOptions(), page);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(m_graphOptions);
    layout->addStretch();
    return page;
}

void SimulFrame::loadFromDocument()
{
    refreshFromDocument();
}

void SimulFrame::refreshOnShow()
{
    refreshFromDocument();
}

void SimulFrame::programClosing()
{
    stopRunner();
}

void SimulFrame::clearPage()
{
    // The run is asked to stop before the graphs and generators attached to it are removed.
    stopRunner();
    m_graphs->removeAll();
    m_generators->removeAll();
    m_values->clearRows();
    m_trialTypes->clear();
    m_trialTypes->setToolTip(QString());
    m_channels->clear();
    m_messages->clearMessages();
}

// Reconciles the page with the document instead of rebuilding it. The selected trial type and the
// ticks and graphs of surviving channels are kept by name, new channels arrive unticked, and
// vanished ones lose their row and their graph.
void SimulFrame::refreshFromDocument()
{
    stopRunner();
    if (!documentOpen()) {
        clearPage();
        return;
    }
    const TXMLROOTType root = shell::currentDocument().root();
    const QString selected = m_trialTypes->currentText();
    {
        // Clearing and refilling would emit a text change for passing selections; the tool tip is
        // set once by hand after the block.
        const QSignalBlocker blocker(m_trialTypes);
        m_trialTypes->clear();
        for (const TXMLSTType trialType : root.ST())
            m_trialTypes->addItem(trialType.NOM());
        // findText gives -1 when the former selection is gone, which becomes 0, the first type.
        // With no types at all the combo stays at -1, the case reinitialise tests for.
        m_trialTypes->setCurrentIndex(std::max(0, m_trialTypes->findText(selected)));
    }
    m_trialTypes->setToolTip(m_trialTypes->currentText());

    const shell::Configuration &configuration = shell::programConfiguration();
    hardware::TInfoCanaux table;
    try {
        table = simulationChannelTable(root, configuration.NbProcess, configuration.NumProcess);
    } catch (const Error &error) {
        // The trial types are already renewed at this point, while channels, graphs and values
        // stay as they were.
        m_messages->add(error.message(), MessagePane::Style::Marked);
        return;
    }
    QSet<QString> names;
    {
        // Setting flags and check states emits itemChanged, which would run channelTicked for each
        // row being added.
        const QSignalBlocker blocker(m_channels);
        for (int r = 0; r < table.rowCount(); ++r) {
            const QString name = table.cell(hardware::TInfoCanaux::Name, r);
            names.insert(name);
            if (m_channels->findItems(name, Qt::MatchExactly).isEmpty()) {
                auto *item = new QListWidgetItem(name, m_channels);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // A check state has to be set for the box to appear at all; the flag alone only
                // lets the user change it.
                item->setCheckState(Qt::Unchecked);
            }
        }
        // Goes backwards, because taking out row i shifts only the rows after it, which have been
        // dealt with.
        for (int i = m_channels->count() - 1; i >= 0; --i) {
            const QString name = m_channels->item(i)->text();
            if (!names.contains(name)) {
                // The graph is hidden while the name is at hand. takeItem passes ownership of the
                // item to the caller, hence the delete.
                m_graphs->hide(name);
                delete m_channels->takeItem(i);
            } else {
                const int row = table.indexOf(name);
                // Done for each channel that stays, ticked or not, since the document's FEG or the
                // channel's period may have changed.
                m_graphs->retime(name, root.EXPERIENCE().FEG(), table.cell(hardware::TInfoCanaux::Period, row).toInt());
            }
        }
    }
    m_generators->refresh();
    m_values->syncWithTable(table);
    m_values->validateCurrent();
}

SimulationFiles SimulFrame::selectedFiles() const
{
    // The combo counts from 0 and the trial types from 1, so the first entry gives 1. With no
    // selection the result is 0; reinitialise and toggleSource test for that themselves.
    return SimulationFiles::forTrialType(shell::programConfiguration().RepManips, m_trialTypes->currentIndex() + 1);
}

void SimulFrame::reinitialise()
{
    const BusyCursor busy;
    // The former run is told to stop before its source and library are produced again.
    stopRunner();
    if (!documentOpen() || m_trialTypes->currentIndex() < 0)
        return;
    const QString name = m_trialTypes->currentText();
    const SimulationFiles files = selectedFiles();
    m_messages->clearMessages();
    if (generateAndCompile(name, m_trialTypes->currentIndex() + 1, files))
        startRunner(files);
    // Done even when the compilation failed, as the source may have been written anew before that.
    if (m_source->isVisible())
        reloadSource();
}

// Writes the source, compiles it and reports each stage in the message pane. It returns true only
// when the compilation succeeded, which is the condition for startRunner to load the library.
bool SimulFrame::generateAndCompile(const QString &name, int position, const SimulationFiles &files)
{
    const shell::Configuration &configuration = shell::programConfiguration();
    // Returns false so that a catch block can report and leave in one statement. Besides the
    // message it sets the error state and brings the Messages page forward.
    const auto failed = [this](const QString &message) {
        m_messages->add(message, MessagePane::Style::Marked);
        m_messages->addEmptyLine();
        setStatus(QStringLiteral(" Etat : ERREUR"), QStringLiteral("Temps : "));
        m_tabSet->setCurrentIndex(MessagesPage);
        return false;
    };

    m_messages->add(QStringLiteral("Etape génération de code - Traitement de ") + quoted(name) + QStringLiteral(" :"),
                    MessagePane::Style::Heading);
    m_messages->addEmptyLine();
    AnnotatedSource source;
    try {
        // The annotated source is kept beyond the writing, because locateReportLines needs it to
        // place the compiler's lines.
        source = generateAnnotatedSimulationSource(shell::currentDocument().root(), position,
                                                   sourceSettings(configuration));
        writeSimulationSource(source.lines, files);
    } catch (const Error &error) {
        return failed(error.message());
    }
    m_messages->add(QStringLiteral("Génération OK"));
    m_messages->addEmptyLine();

    CompileResult result;
    try {
        // The callback lets the page repaint during the compilation. User input is left out, so no
        // button can start another command in the middle of this one.
        result = compileSimulation(files, configuration.RepRacine,
                                   [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    } catch (const Error &error) {
        return failed(error.message());
    }
    if (!result.started) {
        m_messages->add(QStringLiteral("le fichier à exécuter n'existe pas"));
        return false;
    }
    m_messages->add(QStringLiteral("Etape compilation - Traitement de ") + quoted(name) + QStringLiteral(" :"),
                    MessagePane::Style::Heading);
    m_messages->addEmptyLine();
    locateReportLines(result.lines, source, files.source);
    for (const ReportLine &line : std::as_const(result.lines)) {
        if (line.marked)
            m_messages->add(QStringLiteral("*** ") + line.text, MessagePane::Style::Marked);
        else
            m_messages->add(QStringLiteral("      ") + line.text);
        if (!line.origin.isEmpty())
            m_messages->add(QStringLiteral("      ") + line.origin, MessagePane::Style::Bold);
    }
    m_messages->add(result.succeeded() ? QStringLiteral("Compilation OK") : QStringLiteral("Compilation KO"));
    m_messages->addEmptyLine();
    if (!result.succeeded()) {
        setStatus(QStringLiteral(" Etat : ERREUR"), QStringLiteral("Temps : "));
        m_tabSet->setCurrentIndex(MessagesPage);
        return false;
    }
    return true;
}

// Prepares the runner in a local pointer and hands it to m_runner only once it is loaded. If the
// table, the host or the library fails, the local runner is destroyed and the page does not take
// it over.
void SimulFrame::startRunner(const SimulationFiles &files)
{
    const shell::Configuration &configuration = shell::programConfiguration();
    const TXMLROOTType root = shell::currentDocument().root();
    std::unique_ptr<SimulationRunner> runner;
    QString answer;
    try {
        runner = std::make_unique<SimulationRunner>(
            simulationChannelTable(root, configuration.NbProcess, configuration.NumProcess),
            root.EXPERIENCE().FEG(), defaultHostProgram());
        const QString document = shell::currentDocument().fileName();
        // A document that has no file name yet gives an empty directory.
        answer = runner->load(files.library,
                              document.isEmpty() ? QString() : QFileInfo(document).absolutePath());
    } catch (const Error &error) {
        m_messages->add(error.message(), MessagePane::Style::Marked);
        return;
    }
    // Shown before the test, so that the answer to a failed load is seen as well.
    m_messages->add(answer, MessagePane::Style::Bold);
    if (!runner->isLoaded())
        return;

    // The grid's values are in place before the first step; later edits arrive through
    // valueConfirmed.
    for (const QString &input : runner->inputChannels())
        runner->setInputValue(input, m_values->value(input));
    runner->setFaultHandler([this](const SegmentFault &fault) { return reportFault(fault); });
    connect(runner.get(), &SimulationRunner::advanced, this, &SimulFrame::showProgress);
    // The graphs show their points in batches, so a pause first brings out those still waiting,
    // then copies the values and refreshes the status.
    connect(runner.get(), &SimulationRunner::paused, this, [this] {
        m_graphs->bringUpToDate();
        copyFinalValues();
        showProgress();
    });
    connect(runner.get(), &SimulationRunner::ended, this, &SimulFrame::terminated);
    // Moving the pointer does not move the runner, so the connections made above stay valid. It
    // has to come before applyWatchedChannels, which works on m_runner.
    m_runner = std::move(runner);
    // The points of the previous run go before the new runner can add any.
    m_graphs->clear();
    m_graphs->attach(m_runner.get());
    m_generators->attach(m_runner.get());
    applyWatchedChannels();
    setStatus(QStringLiteral(" Etat : prêt"), QStringLiteral("Temps : 0.0"));
    m_run->setEnabled(true);
    setRunGlyph(false);
    // The pointer serves listeners until runnerChanged comes again with null.
    Q_EMIT runnerChanged(m_runner.get());
}

void SimulFrame::toggleRun()
{
    if (!m_runner)
        return;
    if (m_runner->isRunning()) {
        setRunGlyph(false);
        m_runner->pause();
        // showProgress may have added the suffix already on the paused signal, and it does nothing
        // before the first step. The test covers both cases without doubling the suffix.
        if (!m_statePanel->text().endsWith(QLatin1String(" / PAUSE")))
            m_statePanel->setText(m_statePanel->text() + QStringLiteral(" / PAUSE"));
        return;
    }
    // Only the start of a run comes through here, not a resume, so edits to the two fields during
    // a pause do not resize the graphs.
    if (!m_runner->hasStepped() && m_runner->loopState() == 0) {
        // Read with a fallback of 0, because the field's own correction runs only when editing is
        // finished.
        m_windowWidth = platform::parseReal(m_windowField->text()).value_or(0.0);
        m_displayPeriod = platform::parseReal(m_periodField->text()).value_or(0.0);
        m_graphs->setup(m_displayPeriod, m_windowWidth);
        Q_EMIT runStarting();
    }
    // Set before the call, so that if the run ends inside run, the play glyph set by terminated is
    // the one that stays.
    setRunGlyph(true);
    m_runner->run();
}

// Does not free the runner: m_runner stays set until terminated runs. Without a runner it only
// resets the glyph, so it can be called at any time.
void SimulFrame::stopRunner()
{
    setRunGlyph(false);
    if (m_runner)
        m_runner->stop();
}

void SimulFrame::terminated()
{
    if (!m_runner)
        return;
    // Whatever ended the run, every point it took is shown.
    m_graphs->bringUpToDate();
    // Detached after the last points are drawn and before the runner is let go, so neither side is
    // left holding it.
    m_graphs->attach(nullptr);
    m_generators->attach(nullptr);
    copyFinalValues();
    // Read now, because m_runner is null by the time the message is due.
    const bool releaseFailed = m_runner->releaseFailed();
    // The runner is in the middle of emitting: it goes once that is over.
    m_runner->disconnect(this);
    // From here m_runner is null, so handlers called later find no runner, while the object itself
    // lives until the event loop deletes it.
    m_runner.release()->deleteLater();
    setStatus(QStringLiteral(" Etat : arrêt"), QStringLiteral("Temps : "));
    m_run->setEnabled(false);
    setRunGlyph(false);
    Q_EMIT runnerChanged(nullptr);
    // Comes last, when the page is already in its stopped state, since a dialog can let other
    // events in.
    if (releaseFailed)
        pages::showError(this, QStringLiteral("PBME liberation DLL"));
}

void SimulFrame::showProgress()
{
    // Before the first step there is no segment to name, and the status set by startRunner stays.
    if (!m_runner || !m_runner->hasStepped())
        return;
    QString state = QStringLiteral(" Etat : ") + segmentName(m_runner->lastSegment());
    if (m_runner->isPaused())
        state += QStringLiteral(" / PAUSE");
    setStatus(state, QStringLiteral("Temps : ") + platform::formatReal(m_runner->time()));
}

void SimulFrame::copyFinalValues()
{
    if (!m_runner)
        return;
    // Called on a pause and at the end of a run; terminated must do it before it lets the runner
    // go.
    for (const auto &[name, value] : m_runner->finalValues())
        m_values->setValue(name, value);
}

FaultDecision SimulFrame::reportFault(const SegmentFault &fault)
{
    // Only a recoverable fault leaves the choice to the user. The others are reported and answered
    // with Abort, and one in the Finish segment is shown as information rather than as an error.
    if (fault.recoverable)
        return pages::prompts().abortOrRetry(this, fault.text()) ? FaultDecision::Abort : FaultDecision::Retry;
    pages::prompts().message(this, fault.text(),
                             fault.segment == Segment::Finish ? pages::MessageKind::Information
                                                              : pages::MessageKind::Error);
    return FaultDecision::Abort;
}

void SimulFrame::applyWatchedChannels()
{
    if (!m_runner)
        return;
    QStringList checked;
    for (int i = 0; i < m_channels->count(); ++i) {
        if (m_channels->item(i)->checkState() == Qt::Checked)
            checked << m_channels->item(i)->text();
    }
    // The whole list replaces the former one, so an unticked channel drops out simply by being
    // absent.
    m_runner->setWatchedChannels(checked);
}

void SimulFrame::channelTicked(QListWidgetItem *item)
{
    const QString name = item->text();
    const bool ticked = item->checkState() == Qt::Checked;
    // Testing for an existing graph on both branches makes repeated calls for the same tick
    // harmless.
    if (ticked && !m_graphs->has(name)) {
        const std::optional<hardware::TInfoCanaux> table = channelTable();
        const int row = table ? table->indexOf(name) : -1;
        // The colour is drawn only when a graph is about to be shown, so other item changes do not
        // advance the program's random generator.
        if (row >= 0)
            m_graphs->show(graphChannel(*table, row), drawCurveColour(shell::programRandom()));
    } else if (!ticked && m_graphs->has(name)) {
        m_graphs->hide(name);
    }
    // Also passes the change on to a runner already at work, so a channel can be ticked during a
    // run.
    applyWatchedChannels();
}

void SimulFrame::toggleSource()
{
    if (m_source->isVisible()) {
        m_source->hide();
        m_sourceButton->setToolTip(ShowSourceHint);
        return;
    }
    const QFileInfo source(selectedFiles().source);
    // The name is looked up without regard to case, as the file on disk may be spelled
    // differently.
    const QString path = platform::findFileIgnoringCase(source.path(), source.fileName());
    // The load is tried only with an open document and a selection. If any of the three fails, the
    // pane stays hidden and the button keeps its hint.
    if (!documentOpen() || m_trialTypes->currentIndex() < 0 || !m_source->load(path)) {
        pages::inform(this, NoSourceMessage);
        return;
    }
    m_source->show();
    // The source gets 300 pixels and the graphs the rest, but at least 100: a height of 900 gives
    // 600 and 300, one of 350 asks for 100 and 300, which the splitter scales to fit.
    m_centre->setSizes({std::max(100, m_centre->height() - 300), 300});
    m_sourceButton->setToolTip(HideSourceHint);
}

void SimulFrame::reloadSource()
{
    const QFileInfo source(selectedFiles().source);
    m_source->reload(platform::findFileIgnoringCase(source.path(), source.fileName()));
}

void SimulFrame::setStatus(const QString &state, const QString &time)
{
    m_statePanel->setText(state);
    m_timePanel->setText(time);
}

// The glyph shows what a click will do, not the present state: the pause icon stands there while
// the run is going.
void SimulFrame::setRunGlyph(bool pause)
{
    m_run->setIcon(style()->standardIcon(pause ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_run->setToolTip(pause ? PauseHint : RunHint);
}

} // namespace tavilo::simulation

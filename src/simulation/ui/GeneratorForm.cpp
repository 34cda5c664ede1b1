/*
 * Edits the signal of one generator at a time, borrowed through a plain pointer that showFor()
 * sets and forget() clears. Changes reach the generator through the duration field, the file
 * commands or the shape dialog, which works on the same object. After a change, redraw() copies
 * the samples to the chart, and showDuration() refreshes the field when the length may have
 * changed. Commands that need a generator return at once when there is none.
 */
#include "simulation/ui/GeneratorForm.h"

#include "charts/SignalChart.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "pages/PrintPreview.h"
#include "pages/UserPrompts.h"
#include "platform/Numbers.h"
#include "simulation/GeneratorClass.h"
#include "simulation/ui/DecimalKeyFilter.h"
#include "simulation/ui/GraphOptionsGroup.h"
#include "stimuli/Shapes.h"
#include "stimuli/ui/ShapeDialog.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tavilo::simulation {

namespace {

// Used for the curve's style, the chart and the option boxes alike, so that the boxes agree with
// what is drawn when the window first opens.
GraphOptions initialOptions()
{
    GraphOptions options;
    options.xAxis = true;
    options.yAxis = true;
    return options;
}

} // namespace

// Builds the window without a generator: the chart starts with an empty curve and the shape dialog
// without a target until showFor() is called. The widgets are children of the window, which
// deletes them.
TGeneratorForm::TGeneratorForm(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_chart(new charts::SignalChart(this))
    , m_shapeDialog(new stimuli::TShapeDialog(this))
    , m_duration(new QLineEdit(this))
    , m_fileName(new QLabel(this))
{
    setObjectName(QStringLiteral("TGeneratorForm"));
    setWindowTitle(QStringLiteral("Simulation - Générateur de signal"));
    resize(900, 480);

    m_chart->setObjectName(QStringLiteral("GeneratorChart"));
    m_chart->setLegendVisible(false);
    // This is the chart's only series added here; redraw() and forget() address it as series 0.
    m_chart->addSeries(QStringLiteral("Signal"), {}, 0.0, 1.0, seriesStyle(initialOptions(), Qt::red));
    applyGraphOptions(*m_chart, initialOptions());

    m_duration->setObjectName(QStringLiteral("DurationEdit"));
    // Refuses "-", since a duration is not negative. The line edit is the filter's parent and
    // deletes it.
    new DecimalKeyFilter(m_duration, false);
    // Typed text takes effect on Enter only; until then the generator keeps its duration.
    connect(m_duration, &QLineEdit::returnPressed, this, &TGeneratorForm::applyDuration);
    auto *durationForm = new QFormLayout;
    durationForm->addRow(QStringLiteral(" Durée (ms) :"), m_duration);

    using Check = GraphOptionsGroup::Check;
    auto *options = new GraphOptionsGroup(QStringLiteral(" Options du graphe "),
                                          {{{Check::Grid, QStringLiteral("Afficher la Grille")},
                                            {Check::YAxis, QStringLiteral("Afficher axe ordonnée")},
                                            {Check::XAxis, QStringLiteral("Afficher axe abscisse")},
                                            {Check::Stairs, QStringLiteral("Courbe en escalier")}},
                                           QStringLiteral("Afficher les points")},
                                          initialOptions(), this);
    connect(options, &GraphOptionsGroup::optionsChanged, this,
            [this](const GraphOptions &chosen) { applyGraphOptions(*m_chart, chosen); });

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->addLayout(durationForm);
    sideLayout->addWidget(options);
    sideLayout->addStretch();
    side->setFixedWidth(240);

    auto *centre = new QWidget(this);
    auto *layout = new QHBoxLayout(centre);
    layout->addWidget(side);
    layout->addWidget(m_chart, 1);
    setCentralWidget(centre);

    statusBar()->setObjectName(QStringLiteral("GeneratorStatusBar"));
    statusBar()->addWidget(new QLabel(QStringLiteral("Fichier courant :"), this));
    m_fileName->setObjectName(QStringLiteral("FileNameLabel"));
    statusBar()->addWidget(m_fileName, 1);

    buildMenus();
    m_shapeDialog->setChart(m_chart);
    connect(m_shapeDialog, &stimuli::TShapeDialog::targetChanged, this, [this] {
        showDuration(); // an import may have grown the signal
        redraw();
    });
}

TGeneratorForm::~TGeneratorForm()
{
    // The dialog is a child, deleted only later by the base class, so it is still there to be
    // detached from the generator.
    m_shapeDialog->setTarget(nullptr);
}

void TGeneratorForm::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Fichier"));
    file->addAction(QStringLiteral("Ouvrir ..."), this, &TGeneratorForm::open)
        ->setObjectName(QStringLiteral("OpenAction"));
    QAction *saveAction = file->addAction(QStringLiteral("Enregistrer"), this, &TGeneratorForm::save);
    saveAction->setObjectName(QStringLiteral("SaveAction"));
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addAction(QStringLiteral("Enregistrer sous ..."), this, &TGeneratorForm::saveAs)
        ->setObjectName(QStringLiteral("SaveAsAction"));
    file->addSeparator();
    // The imports go straight to the shape dialog, which writes into its target. The window learns
    // of the result through targetChanged.
    file->addAction(QStringLiteral("Importer à partir d'un fichier texte ..."), m_shapeDialog,
                    &stimuli::TShapeDialog::importText)
        ->setObjectName(QStringLiteral("ImportTextAction"));
    file->addAction(QStringLiteral("Importer à partir d'un fichier binaire (.sau) ..."), m_shapeDialog,
                    &stimuli::TShapeDialog::importBinary)
        ->setObjectName(QStringLiteral("ImportBinaryAction"));
    file->addSeparator();
    file->addAction(QStringLiteral("Couleur de fond ..."), this, &TGeneratorForm::chooseBackground);
    file->addAction(QStringLiteral("Imprimer ..."), this, &TGeneratorForm::print);
    file->addSeparator();
    file->addAction(QStringLiteral("Quitter"), this, &QWidget::close);

    QMenu *shapes = menuBar()->addMenu(QStringLiteral("Signal"));
    m_shapeActions = stimuli::addShapeActions(shapes, m_shapeDialog);
}

// Switches the whole window to another generator: title, available shapes, dialog target, duration
// and curve. m_generator is set first because showDuration() and redraw() read it.
void TGeneratorForm::showFor(TGenerator *generator)
{
    m_generator = generator;
    setWindowTitle(QStringLiteral("Simulation - Génération du signal \"") + generator->channel()
                   + QLatin1Char('"'));
    // Each value type has its shapes: levels and squares for whole numbers.
    const QList<stimuli::Shape> shapes =
        stimuli::shapesFor(generator->wholeNumbers() ? stimuli::SignalKind::Num : stimuli::SignalKind::Ana);
    // The position of an action in the list is the value of its shape, so the order of the list
    // must follow the enumeration.
    for (int i = 0; i < m_shapeActions.size(); ++i)
        m_shapeActions[i]->setEnabled(shapes.contains(stimuli::Shape(i)));
    m_shapeDialog->setShapes(shapes);
    m_shapeDialog->setTarget(generator);
    showDuration();
    // A zoom left from the previous signal need not fit the new one.
    m_chart->resetZoom();
    redraw();
    // An open window is hidden first so that it appears anew, with the fade-in, for the new
    // generator.
    if (isVisible())
        hide();
    pages::ShowAlphaBlending(this);
    show();
    raise();
}

// Must be called while the generator still exists, before its owner releases it. A generator other
// than the one shown changes nothing, so the window stays open on its own signal.
void TGeneratorForm::forget(const TGenerator *generator)
{
    if (!generator || generator != m_generator)
        return;
    m_shapeDialog->setTarget(nullptr);
    m_shapeDialog->hide();
    m_generator = nullptr;
    m_shown.clear();
    // Hands the chart the emptied samples, so the old curve does not reappear the next time the
    // window is shown.
    m_chart->setSeriesSamples(0, m_shown, 0.0, 1.0);
    hide();
}

void TGeneratorForm::redraw()
{
    if (!m_generator)
        return;
    m_shown.assign(m_generator->samples().begin(), m_generator->samples().end());
    // Samples are spaced by the inverse of the frequency: at 1000 per second, sample 500 is drawn
    // at 0.5.
    m_chart->setSeriesSamples(0, m_shown, 0.0, 1.0 / m_generator->frequency());
    m_fileName->setText(m_generator->fileName());
}

void TGeneratorForm::showDuration()
{
    if (m_generator)
        m_duration->setText(platform::formatReal(m_generator->duration()));
}

void TGeneratorForm::applyDuration()
{
    if (!m_generator)
        return;
    const std::optional<double> typed = platform::parseReal(m_duration->text());
    // Text that is not a number is reported and left in the field for correction; the generator is
    // untouched.
    if (!typed) {
        pages::showError(this, platform::notARealMessage(m_duration->text()));
        return;
    }
    pages::runCommand(this, [&] { m_generator->setDuration(*typed); });
    m_shapeDialog->setTarget(m_generator); // the shapes are bounded by the new duration
    redraw();
}

void TGeneratorForm::open()
{
    if (!m_generator)
        return;
    const QString path = pages::prompts().openFile(this, QStringLiteral("Ouvrir"), QString(),
                                                   QStringLiteral("Fichier simulation|*.sim"));
    // An empty path means that no file was chosen, so the current signal stays.
    if (path.isEmpty())
        return;
    pages::runCommand(this, [&] { m_generator->load(path); });
    // The generator is the same object with other samples, so the dialog is given it again to take
    // account of the loaded signal.
    m_shapeDialog->setTarget(m_generator);
    showDuration();
    redraw();
}

void TGeneratorForm::save()
{
    if (!m_generator)
        return;
    // A signal that has no file yet needs a name first, so the command turns into "Enregistrer
    // sous ...".
    if (m_generator->fileName().isEmpty()) {
        saveAs();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pages::runCommand(this, [&] { m_generator->save(); });
    QApplication::restoreOverrideCursor();
}

void TGeneratorForm::saveAs()
{
    if (!m_generator)
        return;
    const QString path = pages::prompts().saveFile(this, QStringLiteral("Enregistrer sous ..."),
                                                   m_generator->fileName(), QStringLiteral("Fichier Simulation|*.sim"),
                                                   QStringLiteral("sim"));
    if (path.isEmpty())
        return;
    // The wait cursor is set after the file prompt, so it covers the writing only. Qt stacks
    // override cursors, so each one set needs its restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pages::runCommand(this, [&] { m_generator->saveAs(path); });
    QApplication::restoreOverrideCursor();
    // Refreshes the file name in the status bar, which the save may have changed; the plain save()
    // keeps the name and needs no redraw.
    redraw();
}

void TGeneratorForm::chooseBackground()
{
    const QColor chosen = pages::prompts().colour(this, QStringLiteral("Couleur de fond"), m_chart->background());
    // An invalid colour means that none was chosen, and the background stays as it is.
    if (chosen.isValid())
        m_chart->setBackground(chosen);
}

void TGeneratorForm::print()
{
    pages::previewChartPrint(this, m_chart->size(), [this](QPainter &painter, const QRect &area) {
        // The chart is rendered at the size of the print area instead of stretching its screen
        // image.
        painter.drawImage(area, m_chart->render(area.size()));
    });
}

} // namespace tavilo::simulation

#include "stimuli/ui/StimuliForm.h"

#include "pages/CommandGuard.h"
#include "pages/PrintPreview.h"
#include "pages/RowKeys.h"
#include "pages/UserPrompts.h"
#include "platform/Numbers.h"
#include "stimuli/ui/ChartOptionsGroup.h"
#include "stimuli/ui/NumericKeyFilter.h"
#include "stimuli/ui/ShapeDialog.h"
#include "stimuli/ui/StimulusChart.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavilo::stimuli {

namespace {

const QString kFilter = QStringLiteral("Fichier Stimuli|*.dat");

QColor traceColor(int index)
{
    static const QColor colors[] = {QColor(200, 0, 0),   QColor(0, 0, 200),   QColor(0, 140, 0),
                                    QColor(170, 0, 170), QColor(220, 120, 0), QColor(0, 140, 140),
                                    QColor(90, 90, 90)};
    return colors[index % int(std::size(colors))];
}

// The hourglass while a file is read or written.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TStimuliForm::TStimuliForm(StimulusEditing editing, QWidget *parent)
    : QDialog(parent)
    , m_editing(std::move(editing))
    , m_available(new QListWidget(this))
    , m_used(new QListWidget(this))
    , m_duration(new QLineEdit(QStringLiteral("0.0"), this))
    , m_chart(new TStimulusChart(this))
    , m_shapeDialog(new TShapeDialog(this))
{
    setObjectName(QStringLiteral("StimuliForm"));
    setWindowTitle(m_editing.windowTitle());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(1000, 640);

    m_available->setObjectName(QStringLiteral("AvailableList"));
    m_used->setObjectName(QStringLiteral("UsedList"));
    m_used->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_duration->setObjectName(QStringLiteral("DurationEdit"));
    acceptNumbersOnly(m_duration, false);

    auto *add = new QPushButton(QStringLiteral("Ajouter  ce canal"), this);
    add->setObjectName(QStringLiteral("AddChannelButton"));
    auto *remove = new QPushButton(QStringLiteral("Supprimer ce canal"), this);
    remove->setObjectName(QStringLiteral("RemoveChannelButton"));
    auto *durationButton = new QPushButton(QStringLiteral("Appliquer"), this);
    durationButton->setObjectName(QStringLiteral("DurationButton"));
    for (QPushButton *button : {add, remove, durationButton})
        button->setAutoDefault(false);

    auto *durationRow = new QHBoxLayout;
    durationRow->addWidget(new QLabel(QStringLiteral(" Durée (ms) :"), this));
    durationRow->addWidget(m_duration, 1);
    durationRow->addWidget(durationButton);

    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Canaux disponibles :"), this));
    side->addWidget(m_available, 1);
    side->addWidget(add);
    side->addWidget(new QLabel(QStringLiteral("Canaux utilisés :"), this));
    side->addWidget(m_used, 1);
    side->addWidget(remove);
    side->addLayout(durationRow);
    side->addWidget(new TChartOptionsGroup(QStringLiteral(" Options des graphes "), m_chart, this));

    auto *sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(250);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(sideWidget);
    layout->addWidget(m_chart, 1);
    buildMenus();

    connect(add, &QPushButton::clicked, this, &TStimuliForm::addChannel);
    connect(m_available, &QListWidget::itemDoubleClicked, this, &TStimuliForm::addChannel);
    connect(remove, &QPushButton::clicked, this, &TStimuliForm::removeChannel);
    connect(durationButton, &QPushButton::clicked, this, &TStimuliForm::applyDuration);
    connect(m_duration, &QLineEdit::returnPressed, this, &TStimuliForm::applyDuration);
    connect(m_used, &QListWidget::itemSelectionChanged, this, &TStimuliForm::selectionChanged);
    const auto showShape = [this] {
        if (const std::optional<Shape> shape = m_shapeDialog->currentShape())
            m_shapeDialog->showPage(*shape);
    };
    connect(m_used, &QListWidget::itemDoubleClicked, this, showShape);
    pages::bindRowKeys(m_available, [this] { addChannel(); }, {});
    pages::bindRowKeys(m_used, showShape, [this] { removeChannel(); });
    connect(m_shapeDialog, &TShapeDialog::targetChanged, m_chart, &TStimulusChart::refresh);
    m_shapeDialog->setChart(m_chart);
    selectionChanged();
}

TStimuliForm::~TStimuliForm()
{
    // The dialog and the chart never outlive the stimuli they point to.
    m_shapeDialog->setTarget(nullptr);
    m_chart->setTraces({});
}

void TStimuliForm::buildMenus()
{
    auto *bar = new QMenuBar(this);
    QMenu *file = bar->addMenu(QStringLiteral("&Fichier"));
    QAction *saveAction = file->addAction(QStringLiteral("Enregistrer"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    file->addAction(QStringLiteral("Enregistrer sous ..."), this, [this] { saveAs(); });
    file->addSeparator();
    file->addAction(QStringLiteral("Couleur de fond ..."), this, &TStimuliForm::chooseBackground);
    file->addAction(QStringLiteral("Imprimer ..."), this, &TStimuliForm::printChart);
    file->addSeparator();
    m_importText = file->addAction(QStringLiteral("Importer un stimulus à partir d'un fichier texte ..."),
                                   m_shapeDialog, &TShapeDialog::importText);
    m_importText->setObjectName(QStringLiteral("ImportTextAction"));
    m_importBinary = file->addAction(QStringLiteral("Importer un stimulus à partir d'un fichier binaire (.sau) ..."),
                                     m_shapeDialog, &TShapeDialog::importBinary);
    m_importBinary->setObjectName(QStringLiteral("ImportBinaryAction"));
    file->addSeparator();
    file->addAction(QStringLiteral("Quitter"), this, &QWidget::close);

    QMenu *shapes = bar->addMenu(QStringLiteral("Stimuli"));
    m_shapeActions = addShapeActions(shapes, m_shapeDialog);
    layout()->setMenuBar(bar);
}

bool TStimuliForm::openSet()
{
    const bool opened = pages::runCommand(this, [this] {
        if (!m_editing.fileMissing()) {
            WaitCursor wait;
            m_editing.open();
            return;
        }
        const QString file = m_editing.function().file;
        const QString question = QStringLiteral("Le fichier stimuli suivant n'existe pas : ") + file
                                 + QStringLiteral(" !") + QStringLiteral("Souhaitez-vous redéfinir le chemin d'accès vers ce fichier ?");
        if (!pages::prompts().confirm(this, question, pages::MessageKind::Information)) {
            m_editing.startWithoutFile(false);
            return;
        }
        const QString found = pages::prompts().openFile(this, QStringLiteral("Recherche d'un fichier Stimuli"),
                                                        QFileInfo(m_editing.filePath()).absolutePath(), kFilter);
        if (found.isEmpty()) {
            m_editing.startWithoutFile(true);
            return;
        }
        WaitCursor wait;
        m_editing.relocate(found);
    });
    if (!opened)
        return false;
    setWindowTitle(m_editing.windowTitle());
    fillLists();
    showDuration();
    selectionChanged();
    return true;
}

const StimulusFunction &TStimuliForm::result() const
{
    return m_discarded ? m_editing.savedFunction() : m_editing.function();
}

void TStimuliForm::fillLists()
{
    const QSignalBlocker blocker(m_used);
    m_available->clear();
    m_available->addItems(m_editing.availableChannels());
    m_used->clear();
    const QStringList used = m_editing.usedChannels();
    for (int i = 0; i < used.size(); ++i) {
        auto *item = new QListWidgetItem(used[i], m_used);
        item->setForeground(traceColor(i));
    }
}

void TStimuliForm::selectChannels(const QStringList &channels)
{
    {
        const QSignalBlocker blocker(m_used);
        for (int i = 0; i < m_used->count(); ++i)
            m_used->item(i)->setSelected(channels.contains(m_used->item(i)->text()));
    }
    selectionChanged();
}

QStringList TStimuliForm::selectedUsed() const
{
    QStringList names;
    for (int i = 0; i < m_used->count(); ++i) {
        if (m_used->item(i)->isSelected())
            names << m_used->item(i)->text();
    }
    return names;
}

void TStimuliForm::selectionChanged()
{
    const QStringList names = selectedUsed();
    QList<TStimulusChart::Trace> traces;
    for (int i = 0; i < m_used->count(); ++i) {
        if (m_used->item(i)->isSelected())
            traces << TStimulusChart::Trace{m_editing.stimulusOf(m_used->item(i)->text()), traceColor(i)};
    }
    m_chart->setTraces(traces);
    m_chart->resetZoom();

    TStimulus *current = names.size() == 1 ? m_editing.stimulusOf(names.front()) : nullptr;
    const QList<Shape> shapes = current ? shapesFor(current->signalKind()) : QList<Shape>();
    for (int i = 0; i < m_shapeActions.size(); ++i)
        m_shapeActions[i]->setEnabled(shapes.contains(Shape(i)));
    m_importText->setEnabled(current);
    m_importBinary->setEnabled(current);
    // Told every time, so it never keeps a stimulus that is gone.
    m_shapeDialog->setShapes(shapes);
    m_shapeDialog->setTarget(current);
}

void TStimuliForm::addChannel()
{
    const QListWidgetItem *item = m_available->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    pages::runCommand(this, [&] { m_editing.addChannel(name); });
    fillLists();
    selectionChanged();
}

void TStimuliForm::removeChannel()
{
    const QStringList names = selectedUsed();
    if (names.isEmpty())
        return;
    m_shapeDialog->setTarget(nullptr);
    m_chart->setTraces({});
    for (const QString &name : names)
        m_editing.removeChannel(name);
    fillLists();
    selectionChanged();
}

void TStimuliForm::applyDuration()
{
    const QString text = m_duration->text();
    pages::runCommand(this, [&] { m_editing.setDuration(platform::toReal(text)); });
    showDuration();
    m_chart->refresh();
    selectionChanged(); // the shape dialog's plan follows D
}

void TStimuliForm::showDuration()
{
    const double d = m_editing.set().duration();
    m_duration->setText(d == 0.0 ? QStringLiteral("0.0") : platform::formatReal(d));
}

bool TStimuliForm::save()
{
    if (m_editing.function().file.isEmpty())
        return saveAs();
    WaitCursor wait;
    const bool saved = pages::runCommand(this, [this] { m_editing.save(); });
    setWindowTitle(m_editing.windowTitle());
    return saved;
}

bool TStimuliForm::saveAs()
{
    // The system's save dialog asks before replacing an existing file.
    const QString current = m_editing.function().file.isEmpty() ? m_editing.documentDirectory() : m_editing.filePath();
    const QString path = pages::prompts().saveFile(this, QStringLiteral("Enregistrer sous"), current, kFilter,
                                                   QStringLiteral("dat"));
    if (path.isEmpty())
        return false;
    const QString refusal = m_editing.saveAsRefusal(path);
    if (!refusal.isEmpty()) {
        pages::warn(this, refusal);
        return false;
    }
    WaitCursor wait;
    const bool saved = pages::runCommand(this, [&] { m_editing.saveAs(path); });
    setWindowTitle(m_editing.windowTitle());
    return saved;
}

void TStimuliForm::done(int result)
{
    if (!m_discarded && m_editing.set().IsModified() && !save()) {
        const QString question = QStringLiteral("Les stimuli n'ont pas été enregistrés.\n"
                                                "Souhaitez-vous fermer l'éditeur sans les enregistrer ?");
        if (!pages::prompts().confirm(this, question, pages::MessageKind::Warning))
            return;
        m_discarded = true;
    }
    m_shapeDialog->setTarget(nullptr);
    m_shapeDialog->hide();
    QDialog::done(result);
}

void TStimuliForm::chooseBackground()
{
    const QColor color = pages::prompts().colour(this, QStringLiteral("Couleur de fond"), m_chart->options().background);
    if (!color.isValid())
        return;
    TStimulusChart::Options options = m_chart->options();
    options.background = color;
    m_chart->setOptions(options);
}

void TStimuliForm::printChart()
{
    pages::previewChartPrint(this, m_chart->size(),
                             [this](QPainter &painter, const QRect &area) { m_chart->draw(painter, area); });
}

} // namespace tavilo::stimuli

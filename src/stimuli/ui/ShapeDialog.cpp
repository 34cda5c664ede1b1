/*
 * Offers one tab per signal shape and applies the shape of the current tab to a target. The owner
 * gives the target and the shapes allowed for it; the field texts then go from the current page to
 * applyShape, and targetChanged tells the owner to redraw. Text and binary imports take the same
 * path through runOnTarget, which turns errors into a message. The modulated square page also
 * keeps a plan, computed again whenever its fields or the target change.
 */
#include "stimuli/ui/ShapeDialog.h"

#include "pages/FadeIn.h"
#include "pages/Placement.h"
#include "pages/UserPrompts.h"
#include "platform/Numbers.h"
#include "stimuli/ShapeTarget.h"
#include "stimuli/ui/NumericKeyFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace tavilo::stimuli {

namespace {

// Tab i is the page of entry i. Tabs are hidden but never removed, so an index works for both; the
// constructor adds them in this order.
constexpr Shape kAllShapes[] = {Shape::Constante, Shape::Rampe,  Shape::Sinus,
                                Shape::Niveau,    Shape::Carre, Shape::CarreModule};

// The pages' widgets are named after shapeKey: "Sinus_3" is the fourth
// field of the sine page.

// The values a page opens with.
QStringList defaults(Shape shape)
{
    // One value per label of shapeFieldLabels, in the same order: buildPage takes both by the same
    // index. The modulated square leaves the switch for the final return.
    switch (shape) {
    case Shape::Constante:
        return {"0", "1000", "1"};
    case Shape::Rampe:
        return {"0", "0", "1000", "1"};
    case Shape::Sinus:
        return {"0", "1000", "1", "1", "0", "0"};
    case Shape::Niveau:
        return {"0", "1000", "1"};
    case Shape::Carre:
        return {"0", "1000", "10", "20", "1"};
    case Shape::CarreModule:
        break;
    }
    return {"0", "1000", "10", "20", "5", "100", "50"};
}

// Fields chosen from "0" and "1" rather than typed.
bool isChoice(Shape shape, int field)
{
    return (shape == Shape::Niveau && field == 2) || (shape == Shape::Carre && field == 4);
}

// Puts the kind of error after the title and the message on a line of its own, as in "Erreur
// d'étendue : ERangeError" followed by the reason.
QString errorKindText(const QString &title, const char *kind, const QString &message)
{
    return title + QLatin1String(kind) + QLatin1Char('\n') + message;
}

} // namespace

TShapeDialog::TShapeDialog(QWidget *parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
    , m_add(new QCheckBox(QStringLiteral("Ajouter aux valeurs existantes"), this))
{
    setObjectName(QStringLiteral("ShapeDialog"));
    setWindowTitle(QStringLiteral("Appliquer ..."));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setModal(false);

    m_pages->setObjectName(QStringLiteral("ShapePages"));
    for (const Shape shape : kAllShapes)
        m_pages->addTab(buildPage(shape), shapePageTitle(shape));
    m_add->setObjectName(QStringLiteral("AddCheck"));
    auto *apply = new QPushButton(QStringLiteral("Appliquer"), this);
    apply->setObjectName(QStringLiteral("ApplyButton"));
    // Enter in a field already applies the shape through returnPressed. The key then goes on to
    // the dialog, where a default button would apply it a second time, and add the values twice.
    apply->setDefault(false);
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &TShapeDialog::apply);
    connect(m_pages, &QTabWidget::currentChanged, this, &TShapeDialog::updateAddCheck);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addStretch();
    buttons->addWidget(apply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    // No shape is offered until the owner calls setShapes. This comes after the Apply button is
    // made, because setShapes looks it up by name.
    setShapes({});
    recomputePlan();
    // Wide enough for the six tabs and the plan's lines.
    setMinimumWidth(560);
}

void TShapeDialog::updateAddCheck()
{
    // Only Constante, Rampe and Sinus add to the existing values.
    const std::optional<Shape> shape = currentShape();
    m_add->setEnabled(shape && (*shape == Shape::Constante || *shape == Shape::Rampe || *shape == Shape::Sinus));
}

// Creates the fields of a shape in label order and records them in m_fields, where fieldTexts
// finds them again. The page gets its parent when the constructor adds it as a tab.
QWidget *TShapeDialog::buildPage(Shape shape)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Page") + shapeKey(shape));
    const QStringList labels = shapeFieldLabels(shape);
    const QStringList values = defaults(shape);
    QList<QWidget *> &fields = m_fields[int(shape)];
    for (int k = 0; k < labels.size(); ++k) {
        QWidget *field = nullptr;
        if (isChoice(shape, k)) {
            auto *choice = new QComboBox(page);
            choice->addItems({QStringLiteral("0"), QStringLiteral("1")});
            choice->setCurrentText(values[k]);
            field = choice;
        } else {
            auto *edit = new QLineEdit(values[k], page);
            acceptNumbersOnly(edit, true);
            connect(edit, &QLineEdit::returnPressed, this, &TShapeDialog::apply);
            // Connected after the default text is set, so building the page does not start a
            // computation for each field.
            if (shape == Shape::CarreModule)
                connect(edit, &QLineEdit::textChanged, this, &TShapeDialog::recomputePlan);
            field = edit;
        }
        field->setObjectName(shapeKey(shape) + QLatin1Char('_') + QString::number(k));
        fields << field;
    }

    auto *layout = new QVBoxLayout(page);
    const auto form = [&](int from, int to) {
        auto *f = new QFormLayout;
        for (int k = from; k < to; ++k)
            f->addRow(labels[k], fields[k]);
        return f;
    };
    // The ramp's four fields are two points of two fields each, shown in separate boxes; their
    // order in m_fields stays 0 to 3.
    if (shape == Shape::Rampe) {
        auto *first = new QGroupBox(QStringLiteral("Premier point :"), page);
        first->setLayout(form(0, 2));
        auto *second = new QGroupBox(QStringLiteral("Deuxième point :"), page);
        second->setLayout(form(2, 4));
        layout->addWidget(first);
        layout->addWidget(second);
    } else {
        layout->addLayout(form(0, int(labels.size())));
    }
    // These result widgets exist once for the dialog, and are made even if the page is never
    // shown: apply and recomputePlan use them.
    if (shape == Shape::CarreModule) {
        auto *results = new QGroupBox(QStringLiteral(" Résultats "), page);
        m_maxBip = new QLabel(results);
        m_maxBip->setObjectName(QStringLiteral("MaxBipLabel"));
        m_results = new QListWidget(results);
        m_results->setObjectName(QStringLiteral("ResultList"));
        m_results->setMinimumHeight(120);
        m_total = new QLabel(results);
        m_total->setObjectName(QStringLiteral("TotalLabel"));
        m_bipSlider = new QSlider(Qt::Horizontal, results);
        m_bipSlider->setObjectName(QStringLiteral("BipSlider"));
        m_bipSlider->setRange(1, 100);
        m_bipSlider->setValue(100);
        m_bip = new QLabel(results);
        m_bip->setObjectName(QStringLiteral("BipLabel"));
        connect(m_bipSlider, &QSlider::valueChanged, this, &TShapeDialog::showBipLength);
        auto *box = new QVBoxLayout(results);
        box->addWidget(m_maxBip);
        box->addWidget(m_results);
        box->addWidget(m_total);
        box->addWidget(m_bipSlider);
        box->addWidget(m_bip);
        layout->addWidget(results);
    }
    layout->addStretch();
    return page;
}

void TShapeDialog::setTarget(ShapeTarget *target)
{
    m_target = target;
    recomputePlan(); // the plan depends on the target's duration
}

// Shows only the tabs of the given shapes. With an empty list the pages and the Apply button are
// disabled.
void TShapeDialog::setShapes(const QList<Shape> &shapes)
{
    m_shapes = shapes;
    int firstShown = -1;
    for (int i = 0; i < m_pages->count(); ++i) {
        const bool shown = shapes.contains(kAllShapes[i]);
        m_pages->setTabVisible(i, shown);
        if (shown && firstShown < 0)
            firstShown = i;
    }
    // The current tab is left only when its shape is no longer offered, so changing target does
    // not lose the user's page without need.
    if (firstShown >= 0 && !shapes.contains(kAllShapes[m_pages->currentIndex()]))
        m_pages->setCurrentIndex(firstShown);
    m_pages->setEnabled(firstShown >= 0);
    findChild<QPushButton *>(QStringLiteral("ApplyButton"))->setEnabled(firstShown >= 0);
    updateAddCheck();
}

// Brings the dialog forward on the page of `shape`, and does nothing for a shape not offered. It
// is placed beside the chart only when it was hidden, so a dialog the user has moved stays where
// it is.
void TShapeDialog::showPage(Shape shape)
{
    if (!m_shapes.contains(shape))
        return;
    m_pages->setCurrentIndex(int(std::find(std::begin(kAllShapes), std::end(kAllShapes), shape) - std::begin(kAllShapes)));
    if (!isVisible()) {
        pages::ShowAlphaBlending(this);
        show();
        // Placed once shown: only then has it the size of the page it shows.
        if (m_chart && m_chart->isVisible())
            pages::placeBeside(this, m_chart);
    }
    raise();
    activateWindow();
}

// Empty when there is no current tab or when its shape is not offered, which can happen as hidden
// tabs remain in the widget.
std::optional<Shape> TShapeDialog::currentShape() const
{
    const int index = m_pages->currentIndex();
    if (index < 0 || !m_shapes.contains(kAllShapes[index]))
        return std::nullopt;
    return kAllShapes[index];
}

// The texts of a page in field order, unconverted; buildPage makes only line edits and combo
// boxes, which is what the cast relies on.
QStringList TShapeDialog::fieldTexts(Shape shape) const
{
    QStringList texts;
    for (QWidget *field : m_fields.value(int(shape))) {
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            texts << edit->text();
        else
            texts << static_cast<QComboBox *>(field)->currentText();
    }
    return texts;
}

// Runs a change of the target under the wait cursor. Errors are kept as text until the cursor is
// restored and the owner has been told, so the message box opens with a normal cursor over an
// up-to-date display.
void TShapeDialog::runOnTarget(const std::function<void()> &work)
{
    if (!m_target)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        work();
    } catch (const platform::ConversionError &error) {
        failure = errorKindText(QStringLiteral("Erreur de convertion : "), "EConvertError", error.message());
    } catch (const RangeError &error) {
        failure = errorKindText(QStringLiteral("Erreur d'étendue : "), "ERangeError", error.message());
    } catch (const Error &error) {
        failure = error.message();
    }
    QApplication::restoreOverrideCursor();
    // Samples written before a failure stay: the owner shows them too.
    emit targetChanged();
    if (!failure.isEmpty())
        pages::showError(this, failure);
}

// Used by the Apply button and by Enter in a field.
void TShapeDialog::apply()
{
    const std::optional<Shape> shape = currentShape();
    if (!shape)
        return;
    const QStringList texts = fieldTexts(*shape);
    // The box keeps its tick when a page disables it, so its state counts only while it is
    // enabled.
    const bool add = m_add->isEnabled() && m_add->isChecked();
    // Passed whatever the shape, although only the modulated square page shows the slider.
    const int percent = m_bipSlider->value();
    runOnTarget([&] { applyShape(*m_target, *shape, texts, add, percent); });
}

// Without a target no file is asked for. An empty path, as when nothing is chosen, changes
// nothing.
void TShapeDialog::importText()
{
    if (!m_target)
        return;
    const QString path = pages::prompts().openFile(this, QStringLiteral("Importation à partir d'un fichier Texte"),
                                                   QString(), QStringLiteral("Fichier Texte|*.txt"));
    if (!path.isEmpty())
        runOnTarget([&] { m_target->importText(path); });
}

void TShapeDialog::importBinary()
{
    if (!m_target)
        return;
    const QString path =
        pages::prompts().openFile(this, QStringLiteral("Importation à partir d'un fichier binaire (.sau)"), QString(),
                                  QStringLiteral("Fichier Binaire|*.sau"));
    if (!path.isEmpty())
        runOnTarget([&] { m_target->importBinary(path); });
}

// Computes the plan of the modulated square again from the field texts. The old plan and its lines
// go first, so an error or an unfinished entry never leaves outdated results on view.
void TShapeDialog::recomputePlan()
{
    if (!m_results)
        return;
    const QStringList texts = fieldTexts(Shape::CarreModule);
    m_plan.reset();
    m_results->clear();
    m_maxBip->setText(QStringLiteral("Taille maximum des bips (ms) : "));
    m_total->setText(QStringLiteral("Durée totale (ms) : "));
    // A field is empty for a moment while its value is being retyped; this shows bare captions
    // rather than an error.
    if (std::any_of(texts.begin(), texts.end(), [](const QString &t) { return t.trimmed().isEmpty(); })) {
        showBipLength();
        return;
    }
    // Without a target nothing lowers the end time.
    const double duration = m_target ? m_target->duration() : std::numeric_limits<double>::infinity();
    try {
        m_plan = planModulatedSquare(modulatedSettings(texts), duration);
        m_maxBip->setText(m_plan->maxBipCaption());
        m_results->addItems(m_plan->resultLines());
        m_total->setText(m_plan->totalCaption());
    } catch (const Error &error) {
        // Typing goes on: the reason shows in the list instead of a box.
        m_results->addItem(error.message());
    }
    // The slider's signal is blocked and showBipLength called directly: setValue sends nothing
    // when the value is already 100, although the plan behind the caption has changed.
    const QSignalBlocker blocker(m_bipSlider);
    m_bipSlider->setValue(100);
    showBipLength();
}

// Shows the length for the slider's position, or the caption alone while there is no plan.
void TShapeDialog::showBipLength()
{
    if (!m_plan) {
        m_bip->setText(QStringLiteral("Durée du \"Bip\" :"));
        return;
    }
    m_bip->setText(m_plan->bipCaption(m_bipSlider->value()));
}

// Adds one menu entry per shape, each opening the dialog on its page. The actions are returned in
// menu order; the menu owns them.
QList<QAction *> addShapeActions(QMenu *menu, TShapeDialog *dialog)
{
    const struct
    {
        const char *caption;
        const char *name;
        Shape shape;
    } items[] = {
        {"Appliquer \"Constante\"", "ApplCsteAction", Shape::Constante},
        {"Appliquer  \"Rampe\"", "ApplRampeAction", Shape::Rampe},
        {"Appliquer \"Sinus\"", "ApplSinusAction", Shape::Sinus},
        {"Appliquer \"Niveau\"", "ApplNivAction", Shape::Niveau},
        {"Appliquer \"Signal Carre\"", "ApplSigCarAction", Shape::Carre},
        {"Appliquer \"Signal Carre Module\"", "ApplSigCarModAction", Shape::CarreModule},
    };
    QList<QAction *> actions;
    for (const auto &item : items) {
        // Copied so that the lambda holds the shape itself: the table is gone by the time the
        // action is triggered.
        const Shape shape = item.shape;
        QAction *action = menu->addAction(QString::fromUtf8(item.caption), dialog,
                                          [dialog, shape] { dialog->showPage(shape); });
        action->setObjectName(QLatin1String(item.name));
        actions << action;
    }
    return actions;
}

} // namespace tavilo::stimuli

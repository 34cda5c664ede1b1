#pragma once

#include "stimuli/Shapes.h"

#include <QDialog>
#include <QHash>
#include <QList>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSlider;
class QTabWidget;

namespace tavilo::stimuli {

class ShapeTarget;

// The shape dialog ("Appliquer ..."): one page per shape, a button
// "Appliquer" and the check box "Ajouter aux valeurs existantes". Non-modal
// and on top of its window, it writes into one target at a time, which its
// owner (the stimulus editor, the simulation's signal generator) sets
// whenever its selection changes; without a target, applying does nothing.
// It knows nothing of the target but the ShapeTarget interface.
class TShapeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TShapeDialog(QWidget *parent = nullptr);

    // The signal the shapes and imports write into, or nullptr for none.
    // The owner clears it before the target goes away.
    void setTarget(ShapeTarget *target);
    ShapeTarget *target() const { return m_target; }

    // The pages shown (the shapes of the target's kind of signal); the
    // others are hidden. An empty list hides every page.
    void setShapes(const QList<Shape> &shapes);
    QList<Shape> shapes() const { return m_shapes; }
    // Shows the dialog on that page (when the page is offered); a dialog
    // not yet on screen opens beside the chart it draws on, so that what
    // "Appliquer" does can be seen.
    void showPage(Shape shape);
    // The chart of the target, which the dialog opens beside.
    void setChart(const QWidget *chart) { m_chart = chart; }
    // The page on display, or nullopt when every page is hidden.
    std::optional<Shape> currentShape() const;

public slots:
    // Applies the page on display to the target.
    void apply();
    // Imports into the target from a text or a ".sau" file chosen by the
    // user (LoadText, LoadBinary without extension, or the generator's own).
    void importText();
    void importBinary();

signals:
    // The target's samples changed: its owner redraws.
    void targetChanged();

private:
    QWidget *buildPage(Shape shape);
    QStringList fieldTexts(Shape shape) const;
    void recomputePlan();
    void showBipLength();
    void updateAddCheck();
    void runOnTarget(const std::function<void()> &work);

    ShapeTarget *m_target = nullptr;
    const QWidget *m_chart = nullptr;
    QList<Shape> m_shapes;
    QTabWidget *m_pages;
    QCheckBox *m_add;
    QHash<int, QList<QWidget *>> m_fields; // per shape: line edits and combo boxes, in page order
    QLabel *m_maxBip = nullptr;
    QListWidget *m_results = nullptr;
    QLabel *m_total = nullptr;
    QSlider *m_bipSlider = nullptr;
    QLabel *m_bip = nullptr;
    std::optional<ModulatedSquarePlan> m_plan;
};

// The six shape actions ("Appliquer \"Constante\"", ApplCsteAction, ...
// "Appliquer \"Signal Carre Module\"", ApplSigCarModAction), in shape order,
// added to `menu`; each shows its page of `dialog`.
QList<QAction *> addShapeActions(QMenu *menu, TShapeDialog *dialog);

} // namespace tavilo::stimuli

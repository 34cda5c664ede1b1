/*
 * Edits the settings of one graph: its kind, its duration or number of points, and the range of
 * each axis. setGraph() loads the controls and graph() converts them back, throwing when a number
 * cannot be read. accept() relies on that exception to keep the dialog open, so the caller can
 * call graph() again after OK. The time field serves two meanings, and m_kindShown remembers the
 * kind it was last filled for.
 */
#include "execoptions/ui/GraphDialog.h"

#include "pages/UserPrompts.h"
#include "platform/Numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tavilo::execoptions {

namespace {

// Shared by the five number fields so that they accept the same characters. The edit owns its
// validator and goes away with its parent.
QLineEdit *realEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Digits, signs and either decimal separator, in any order: what does
    // not read as a real is refused on OK.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,\\-]*")), edit));
    return edit;
}

// Throws on text that is not a real, which is what accept() depends on.
double readReal(const QLineEdit *edit)
{
    return platform::toReal(edit->text());
}

} // namespace

GraphDialog::GraphDialog(QWidget *parent)
    : QDialog(parent)
    , m_kind(new QComboBox(this))
    , m_timeLabel(new QLabel(this))
    , m_time(realEdit(this, "TimeEdit"))
    , m_yMin(realEdit(this, "YMinEdit"))
    , m_yMax(realEdit(this, "YMaxEdit"))
    , m_autoY(new QCheckBox(QStringLiteral("Echelle Automatique"), this))
    , m_autoX(new QCheckBox(QStringLiteral("Echelle Automatique"), this))
    , m_xMin(realEdit(this, "XMinEdit"))
    , m_xMax(realEdit(this, "XMaxEdit"))
{
    setWindowTitle(QStringLiteral(" Graphe"));
    m_kind->setObjectName(QStringLiteral("KindCombo"));
    m_timeLabel->setObjectName(QStringLiteral("TimeLabel"));
    m_autoY->setObjectName(QStringLiteral("AutoYCheck"));
    m_autoX->setObjectName(QStringLiteral("AutoXCheck"));
    m_kind->addItems(graphKinds());

    auto *general = new QFormLayout;
    general->addRow(QStringLiteral("Type : "), m_kind);
    general->addRow(m_timeLabel, m_time);

    auto *ordinates = new QGroupBox(QStringLiteral(" Echelle des Ordonnées "), this);
    auto *yForm = new QFormLayout(ordinates);
    yForm->addRow(QStringLiteral("Ymin : "), m_yMin);
    yForm->addRow(QStringLiteral("Ymax : "), m_yMax);
    yForm->addRow(m_autoY);

    auto *abscissas = new QGroupBox(QStringLiteral(" Echelle des Abscisses "), this);
    auto *xForm = new QFormLayout(abscissas);
    xForm->addRow(m_autoX);
    xForm->addRow(QStringLiteral("Xmin : "), m_xMin);
    xForm->addRow(QStringLiteral("Xmax : "), m_xMax);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addWidget(ordinates);
    layout->addWidget(abscissas);
    layout->addWidget(buttons);

    // activated comes only from a choice by the user, not from setCurrentIndex(), so loading a
    // graph does not replace its stored number of points by the default.
    connect(m_kind, &QComboBox::activated, this, &GraphDialog::kindChosen);
    // toggled, unlike clicked, also follows setChecked(), so the range fields keep up with the
    // boxes when a graph is loaded.
    connect(m_autoY, &QCheckBox::toggled, this, &GraphDialog::updateRanges);
    connect(m_autoX, &QCheckBox::toggled, this, &GraphDialog::updateRanges);
    setGraph(GraphSettings{});
}

void GraphDialog::setGraph(const GraphSettings &graph)
{
    // A kind that is not in the list gives index -1, and the box then shows an empty kind.
    m_kind->setCurrentIndex(m_kind->findText(graph.kind));
    // Has to follow the line above. It makes a loaded frequency graph count as already shown, so
    // choosing that kind again keeps its number of points.
    m_kindShown = m_kind->currentText();
    m_time->setText(platform::formatReal(graph.time));
    m_yMin->setText(platform::formatReal(graph.yMin));
    m_yMax->setText(platform::formatReal(graph.yMax));
    m_autoY->setChecked(graph.autoY);
    m_autoX->setChecked(graph.autoX);
    m_xMin->setText(platform::formatReal(graph.xMin));
    m_xMax->setText(platform::formatReal(graph.xMax));
    showTimeLabel();
    // Called directly because toggled is not emitted when a box already had the loaded state.
    updateRanges();
    m_kind->setFocus();
}

GraphSettings GraphDialog::graph() const
{
    // The ranges are read even when their axis is automatic, so the values in the disabled fields
    // are kept for a later return to a manual scale.
    GraphSettings graph;
    graph.kind = m_kind->currentText();
    graph.time = readReal(m_time);
    graph.autoY = m_autoY->isChecked();
    graph.yMin = readReal(m_yMin);
    graph.yMax = readReal(m_yMax);
    graph.autoX = m_autoX->isChecked();
    graph.xMin = readReal(m_xMin);
    graph.xMax = readReal(m_xMax);
    return graph;
}

void GraphDialog::accept()
{
    try {
        // Called only for its exception; the settings are discarded. All five numbers are read, so
        // unreadable text in a disabled range field also blocks OK.
        graph();
    } catch (const Error &error) {
        pages::warn(this, error.message());
        return;
    }
    QDialog::accept();
}

void GraphDialog::kindChosen(int)
{
    const QString kind = m_kind->currentText();
    // Only a real change to the frequency kind puts in the default count. Choosing it again keeps
    // what was typed, and leaving it changes the label but not the number.
    if (kind == graphkind::Frequency && m_kindShown != kind)
        m_time->setText(platform::formatReal(DefaultFrequencyPoints));
    // Updated after the comparison, which needs the previous kind.
    m_kindShown = kind;
    showTimeLabel();
}

void GraphDialog::showTimeLabel()
{
    m_timeLabel->setText(m_kind->currentText() == graphkind::Frequency ? QStringLiteral("Nombre de points : ")
                                                                       : QStringLiteral("Temps de visualisation : "));
}

// Disabling leaves the text in place, so unticking the box brings back the same limits.
void GraphDialog::updateRanges()
{
    m_yMin->setEnabled(!m_autoY->isChecked());
    m_yMax->setEnabled(!m_autoY->isChecked());
    m_xMin->setEnabled(!m_autoX->isChecked());
    m_xMax->setEnabled(!m_autoX->isChecked());
}

} // namespace tavilo::execoptions

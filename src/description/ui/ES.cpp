/*
 * Draws one input or output of a function panel as a small framed label with a round handle, and
 * reports clicks on the handle. The caption comes from the slot and sets the width, from which
 * placeAt works out the position, so a changed caption calls for a new placement.
 */
#include "description/ui/ES.h"

#include "description/Functions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tavilo::description {

namespace {

constexpr int HandleSize = 10;
constexpr int SelectorHeight = 18;

// The white round handle, drawn on the panel's edge.
class Handle : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        painter.setBrush(Qt::white);
        // Inset by one pixel, so the outline is not cut off at the widget's edge.
        painter.drawEllipse(QRectF(1, 1, width() - 2, height() - 2));
    }
};

} // namespace

TES::TES(bool output, int index, const document::TXMLSlotType &slot, bool handleActive, QWidget *parent)
    : QFrame(parent)
    , m_output(output)
    , m_index(index)
    , m_slot(slot)
    , m_caption(new QLabel(this))
    , m_handle(new Handle(this))
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window,
                     output ? colours.color(QPalette::ToolTipBase) : QColor(192, 192, 192)); // silver
    setPalette(colours);
    m_caption->setObjectName(QStringLiteral("Legende"));
    m_handle->setObjectName(QStringLiteral("Poignee"));
    m_handle->setFixedSize(HandleSize, HandleSize);
    m_handle->setToolTip(output ? QStringLiteral("Choisir la voie de cette sortie")
                                : QStringLiteral("Choisir la voie de cette entrée"));
    if (handleActive) {
        m_handle->setCursor(Qt::PointingHandCursor);
        // Handle has no signal of its own, so clicks are picked up through eventFilter. Without
        // the filter handleClicked is not emitted, which is how an inactive handle stays silent.
        m_handle->installEventFilter(this);
    } else {
        m_handle->setToolTip(QString());
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(3);
    // The order puts the handle on the outer side: right for an output, left for an input.
    if (output) {
        layout->addWidget(m_caption);
        layout->addWidget(m_handle);
    } else {
        layout->addWidget(m_handle);
        layout->addWidget(m_caption);
    }
    refreshCaption();
}

void TES::refreshCaption()
{
    m_caption->setText(selectorCaption(m_slot.NOM()));
    // A caption 40 pixels wide gives 40 + 10 + 12 = 62. The 12 covers the side margins (4) and the
    // spacing (3), with 5 to spare.
    const int width = m_caption->fontMetrics().horizontalAdvance(m_caption->text()) + HandleSize + 12;
    resize(width, SelectorHeight);
}

void TES::placeAt(int panelWidth, int centreY)
{
    // An output sits against the right edge: in a panel of 200, a selector of width 62 goes to x =
    // 138. With centreY 50 and a height of 18, y is 41.
    move(m_output ? panelWidth - width() : 0, centreY - height() / 2);
}

bool TES::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handle && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Only the release of the left button counts, and the event stops here.
        Q_EMIT handleClicked(this);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tavilo::description

/*
 * Shows one function as a panel and turns mouse actions on it into signals, leaving deletion,
 * editing, assignment and reordering to whoever is connected. Everything displayed is read from
 * m_function: layoutSelectors builds one TES per ENTREE and SORTIE, sizes the height to the fuller
 * side, then places selectors and icons, which a resize places again. Hovering drives both the
 * highlight and the icons. A left press followed by enough movement starts a drag that carries the
 * panel's object name, and another panel receiving it emits panelDropped.
 */
#include "description/ui/ActStimTrait.h"

#include "description/Functions.h"
#include "description/ui/DescriptionIcons.h"
#include "description/ui/ES.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

namespace tavilo::description {

namespace {

// Three selectors on a side fit the initial height, as 3 * 20 does not exceed 80 - 20. A fourth
// takes the panel to 100 pixels and a fifth to 120.
constexpr int InitialHeight = 80;
constexpr int GrowStep = 20;
constexpr int SelectorPitch = 20; // height a selector needs on its side
constexpr int IconSize = 18;

const QColor HighlightColour(255, 238, 221);

// The button starts explicitly hidden, so showing the panel does not show it; showIcons does that
// on hover. The picture is 4 pixels smaller than the button each way, 14 in 18.
QToolButton *iconButton(const QString &icon, const QString &hint, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(descriptionIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFixedSize(IconSize, IconSize);
    button->setIconSize(QSize(IconSize - 4, IconSize - 4));
    button->hide();
    return button;
}

} // namespace

TActStimTrait::TActStimTrait(const document::TXMLFONCTIONType &function, int number, QWidget *parent)
    : QFrame(parent)
    , m_function(function)
    , m_number(number)
    , m_title(new QLabel(this))
    , m_titleEdit(new QLineEdit(this))
    , m_delete(iconButton(QStringLiteral("delete_edit"), QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), this))
    , m_edit(iconButton(QStringLiteral("write_obj"), QStringLiteral("Editer"), QStringLiteral("Editer"), this))
    , m_assign(iconButton(QStringLiteral("pin"), QStringLiteral("Affecter"), QStringLiteral("Affecter"), this))
    , m_kind(new QLabel(this))
{
    // This name is also what a drag carries, so it has to identify the panel within its list.
    setObjectName(QStringLiteral("Fonction_") + QString::number(number));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    // Without this the palette's Window colour, which setHighlighted changes, would not be
    // painted.
    setAutoFillBackground(true);
    setAcceptDrops(true);
    setFixedHeight(InitialHeight);
    setHighlighted(false);

    m_title->setObjectName(QStringLiteral("Titre"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // The label is stretched over the whole panel by placeIcons, so it must let the mouse through
    // to the panel.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_titleEdit->setObjectName(QStringLiteral("EditionTitre"));
    m_titleEdit->hide();
    connect(m_titleEdit, &QLineEdit::returnPressed, this, &TActStimTrait::commitTitleEdit);

    const QString genre = m_function.GENRE();
    m_kind->setObjectName(QStringLiteral("Genre"));
    m_kind->setPixmap(kindIcon(genre).pixmap(IconSize, IconSize));
    m_kind->setToolTip(kindCaption(genre));

    connect(m_delete, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(this); });
    connect(m_edit, &QToolButton::clicked, this, [this] { Q_EMIT editRequested(this); });
    // The position sent is just under the button's lower left corner, in screen coordinates.
    connect(m_assign, &QToolButton::clicked, this,
            [this] { Q_EMIT assignRequested(this, m_assign->mapToGlobal(QPoint(0, m_assign->height()))); });

    refreshTitle();
    refreshTooltip();
    layoutSelectors();
}

bool TActStimTrait::isStimulus() const
{
    return m_function.GENRE() == QLatin1String("S");
}

// The function is replaced first because the selectors and the tooltip are both rebuilt from
// m_function.
void TActStimTrait::setFunction(const document::TXMLFONCTIONType &function)
{
    m_function = function;
    layoutSelectors();
    refreshTooltip();
}

void TActStimTrait::refreshTooltip()
{
    setToolTip(functionTooltip(m_function));
}

void TActStimTrait::refreshTitle()
{
    m_title->setText(m_function.TITRE());
}

// Deletion waits for the event loop, so the old selectors are also hidden at once; otherwise they
// would show among the new ones. The lists are emptied last, and from then on hold no selector due
// for deletion.
void TActStimTrait::clearSelectors()
{
    for (TES *selector : std::as_const(m_inputs) + m_outputs)
        selector->deleteLater(); // a selector may be the sender of the click being handled
    for (TES *selector : std::as_const(m_inputs) + m_outputs)
        selector->hide();
    m_inputs.clear();
    m_outputs.clear();
}

// Appends one side's selectors in document order, numbered from 0: the second one of panel 3 is
// named ES1_Fonction_3. The height can grow here but not shrink.
void TActStimTrait::addSelectors(bool output)
{
    QList<TES *> &side = output ? m_outputs : m_inputs;
    int index = 0;
    for (const document::TXMLSlotType slot : output ? m_function.SORTIE() : m_function.ENTREE()) {
        auto *selector = new TES(output, index, slot, !isStimulus(), this);
        selector->setObjectName(QStringLiteral("ES%1_%2").arg(index).arg(objectName()));
        connect(selector, &TES::handleClicked, this, &TActStimTrait::selectorClicked);
        side << selector;
        ++index;
        // The panel grows while the selectors of a side need more than its
        // height less a margin.
        while (int(side.size()) * SelectorPitch > height() - GrowStep)
            setFixedHeight(height() + GrowStep);
        selector->show();
    }
}

// The height is reset first because addSelectors only increases it; this is how a panel shrinks
// after losing slots. Placement waits for both sides, since either may still raise the height that
// the spacing is computed from.
void TActStimTrait::layoutSelectors()
{
    clearSelectors();
    setFixedHeight(InitialHeight);
    addSelectors(false);
    addSelectors(true);
    placeSelectors();
    placeIcons();
}

// Spreads each side evenly: three selectors on an 80 pixel panel get a step of 80 / 4 and sit at
// 20, 40 and 60. The two sides are spaced independently.
void TActStimTrait::placeSelectors()
{
    for (const QList<TES *> *side : {&m_inputs, &m_outputs}) {
        const int count = int(side->size());
        for (int i = 0; i < count; ++i) {
            side->at(i)->refreshCaption();
            side->at(i)->placeAt(width(), (height() / (count + 1)) * (i + 1));
        }
    }
}

void TActStimTrait::placeIcons()
{
    // The icons keep clear of the output selectors on the right edge.
    int outputs = 0;
    for (const TES *selector : std::as_const(m_outputs))
        outputs = std::max(outputs, selector->width());
    // On a panel 300 wide whose widest output is 50, right is 242, which puts delete at 224, edit
    // at 204 and assign at 184. Without outputs, right is 296.
    const int right = width() - 4 - (outputs > 0 ? outputs + 4 : 0);
    m_delete->move(right - IconSize, 4);
    m_edit->move(right - 2 * IconSize - 2, 4);
    m_assign->move(right - 3 * IconSize - 4, 4);
    m_kind->setGeometry(right - IconSize, height() - IconSize - 4, IconSize, IconSize);
    m_title->setGeometry(0, 0, width(), height());
}

void TActStimTrait::showIcons(bool on)
{
    m_delete->setVisible(on);
    m_edit->setVisible(on);
    // A stimulus never offers the assign icon, even when hovered.
    m_assign->setVisible(on && !isStimulus());
}

void TActStimTrait::setHighlighted(bool on)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, on ? HighlightColour : QApplication::palette().color(QPalette::Light));
    setPalette(colours);
}

void TActStimTrait::openTitleEdit()
{
    m_titleEdit->setText(m_function.TITRE());
    // Room for the current title and some typing, and at least 70 pixels when the title is short
    // or empty.
    const int width = std::max(m_titleEdit->fontMetrics().horizontalAdvance(m_titleEdit->text()) + 50, 70);
    m_titleEdit->setGeometry(this->width() - width - IconSize - 8, height() - m_titleEdit->sizeHint().height() - 4,
                             width, m_titleEdit->sizeHint().height());
    m_titleEdit->show();
    m_titleEdit->raise();
    m_titleEdit->selectAll();
    m_titleEdit->setFocus();
}

// Called on every press, so it must do nothing while the box is closed: otherwise the box's old or
// still empty text would overwrite the title. isHidden is tested rather than isVisible, so an open
// box still commits when a parent widget is hidden.
void TActStimTrait::commitTitleEdit()
{
    if (m_titleEdit->isHidden())
        return;
    m_titleEdit->hide();
    m_function.setTITRE(m_titleEdit->text());
    refreshTitle();
}

bool TActStimTrait::isEditingTitle() const
{
    return !m_titleEdit->isHidden();
}

void TActStimTrait::setHovered(bool on)
{
    m_hovered = on;
    setHighlighted(on);
    showIcons(on);
}

void TActStimTrait::followCursor()
{
    setHovered(isVisible() && rect().contains(mapFromGlobal(QCursor::pos())));
}

// The panel is already hovered when the signal goes out, so a receiver can clear the others and
// leave this one as it is.
void TActStimTrait::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    Q_EMIT entered(this);
    QFrame::enterEvent(event);
}

void TActStimTrait::leaveEvent(QEvent *event)
{
    setHovered(false);
    QFrame::leaveEvent(event);
}

void TActStimTrait::mousePressEvent(QMouseEvent *event)
{
    commitTitleEdit();
    if (event->button() == Qt::LeftButton) {
        m_pressPosition = event->position().toPoint();
        m_pressed = true;
    }
    QFrame::mousePressEvent(event);
}

// A drag needs a recorded press, the left button still down and a move of at least the platform's
// drag distance; anything less is an ordinary move.
void TActStimTrait::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return QFrame::mouseMoveEvent(event);
    // Cleared before the drag so that one press starts one drag at most.
    m_pressed = false;
    auto *data = new QMimeData;
    data->setData(FunctionPanelMimeType, objectName().toUtf8());
    // The drag runs inside this handler: whatever the drop does to the
    // panels, this one is only ever destroyed later (deleteLater).
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // The drag picture is the panel itself, reduced to 240 pixels if it is wider.
    drag->setPixmap(grab().scaledToWidth(std::min(width(), 240), Qt::SmoothTransformation));
    drag->exec(Qt::MoveAction | Qt::CopyAction);
    // The drag kept the mouse: no leave came while it went elsewhere.
    followCursor();
}

// The base handler is not called: QWidget's passes the event to mousePressEvent, which would
// commit and close the box just opened.
void TActStimTrait::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        openTitleEdit();
}

void TActStimTrait::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT contextMenuRequested(this, event->globalPos());
}

void TActStimTrait::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeSelectors();
    placeIcons();
}

void TActStimTrait::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(FunctionPanelMimeType))
        event->acceptProposedAction();
}

// The name is not compared with this panel's own, so a panel dropped on itself is announced like
// any other.
void TActStimTrait::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(FunctionPanelMimeType))
        return;
    event->acceptProposedAction();
    Q_EMIT panelDropped(QString::fromUtf8(event->mimeData()->data(FunctionPanelMimeType)), this);
}

} // namespace tavilo::description

/*
 * Restricts typing in a number field by swallowing key presses before the line edit sees them. The
 * filter lets editing keys through, works out the text as it would be without the selection, and
 * leaves the decision on the character to acceptsDecimalKey().
 */
#include "simulation/ui/DecimalKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tavilo::simulation {

bool acceptsDecimalKey(const QString &current, int cursor, const QString &text, bool negative)
{
    if (text.size() != 1)
        return false;
    const QChar c = text.front();
    // isDigit() also accepts the digits of other scripts, hence the limit to ASCII.
    if (c.isDigit() && c.unicode() < 128)
        return true;
    if (c == u'.' || c == u',')
        return !current.contains(u'.') && !current.contains(u',');
    // With "12" in the field, "-" is accepted at cursor 0 and refused at cursor 1.
    if (c == u'-')
        return negative && (current.isEmpty() || cursor == 0) && !current.contains(u'-');
    return false;
}

DecimalKeyFilter::DecimalKeyFilter(QLineEdit *edit, bool negative)
    : QObject(edit)
    , m_edit(edit)
    , m_negative(negative)
{
    edit->installEventFilter(this);
}

bool DecimalKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll))
        return false;
    // A selection about to be replaced does not count against the text.
    QString remaining = m_edit->text();
    int cursor = m_edit->cursorPosition();
    // With ".5" selected in "3.5", the remaining text is "3" and the cursor 1, so a new "," is
    // accepted.
    if (m_edit->hasSelectedText()) {
        cursor = m_edit->selectionStart();
        remaining.remove(cursor, m_edit->selectedText().size());
    }
    // Returning true from an event filter stops the event, so a refused character never reaches
    // the field.
    return !acceptsDecimalKey(remaining, cursor, key->text(), m_negative);
}

} // namespace tavilo::simulation

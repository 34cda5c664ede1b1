/*
 * Drops unwanted characters from a line edit by an event filter that sees each key press before
 * the field does. Only single characters are judged, not the number they form: "1-2" can be typed
 * where a minus is allowed.
 */
#include "stimuli/ui/NumericKeyFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace tavilo::stimuli {

namespace {

class NumericKeyFilter : public QObject
{
public:
    NumericKeyFilter(bool allowMinus, QObject *parent)
        : QObject(parent)
        , m_allowMinus(allowMinus)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys that type nothing printable (Backspace, Enter, arrows,
        // shortcuts) go through.
        if (text.isEmpty() || !text.front().isPrint())
            return false;
        // Returning true ends the event here, so one refused character drops the whole key press.
        for (const QChar c : text) {
            const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || (m_allowMinus && c == u'-');
            if (!allowed)
                return true;
        }
        return false;
    }

private:
    bool m_allowMinus;
};

} // namespace

void acceptNumbersOnly(QLineEdit *field, bool allowMinus)
{
    // The field is the filter's parent and deletes it with itself.
    field->installEventFilter(new NumericKeyFilter(allowMinus, field));
}

} // namespace tavilo::stimuli

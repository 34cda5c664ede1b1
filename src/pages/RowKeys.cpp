/*
 * Turns key presses on an item view into calls of two commands, through an event filter installed
 * on the view. A key that matches no usable command is passed on untouched.
 */
#include "pages/RowKeys.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace tavilo::pages {

namespace {

class RowKeys : public QObject
{
public:
    // The view is the parent and so owns the filter, which lives as long as the view does.
    RowKeys(QAbstractItemView *view, std::function<void()> open, std::function<void()> remove)
        : QObject(view)
        , m_view(view)
        , m_open(std::move(open))
        , m_remove(std::move(remove))
    {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter carries KeypadModifier, so that one is allowed; Ctrl, Shift or Alt
        // with the key leaves it to the view.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        const std::function<void()> *command = nullptr;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            command = &m_open;
            break;
        case Qt::Key_Delete:
            command = &m_remove;
            break;
        default:
            return false;
        }
        const QItemSelectionModel *selection = m_view->selectionModel();
        // An empty function counts as no command, so a caller may bind just one of the keys.
        if (!*command || !selection || !selection->hasSelection())
            return false;
        (*command)();
        // Consumes the key, so the view does not act on it as well.
        return true;
    }

private:
    QAbstractItemView *m_view;
    std::function<void()> m_open;
    std::function<void()> m_remove;
};

} // namespace

void bindRowKeys(QAbstractItemView *view, std::function<void()> open, std::function<void()> remove)
{
    new RowKeys(view, std::move(open), std::move(remove));
}

} // namespace tavilo::pages

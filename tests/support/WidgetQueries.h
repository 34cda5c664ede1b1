#pragma once

// What widget tests look up on a page: buttons and menu items by caption,
// the texts of a grid column.

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

namespace tavilo::test {

inline QPushButton *buttonNamed(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

inline QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

inline QStringList column(const QTableWidget *grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->item(r, column)->text();
    return texts;
}

} // namespace tavilo::test

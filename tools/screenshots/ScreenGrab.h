#pragma once

// How the tool saves what it draws, and the prompts it answers.

#include "pages/UserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QWidget>

namespace tavilo::screenshots {

// Lets pending events run: layouts, deferred paints.
inline void settle(int rounds = 5)
{
    for (int i = 0; i < rounds; ++i)
        QApplication::processEvents();
}

// Lets the widget lay itself out, then saves it as DIR/NAME.png.
inline void saveGrab(QWidget *widget, const QString &directory, const QString &name)
{
    settle();
    const QString path = QDir(directory).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path))
        QTextStream(stderr) << "screenshot: cannot write " << path << '\n';
}

// Warnings a page or dialog gives while the tool fills it are not shown.
class SilentPrompts : public pages::UserPrompts
{
public:
    void message(QWidget *, const QString &, pages::MessageKind) override {}
};

} // namespace tavilo::screenshots

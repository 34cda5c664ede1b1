#pragma once

// The programs that draw pages and dialogs into images for a look by eye
// (not tests) save them this way.

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QWidget>

namespace tavilo::test {

// Lets the widget lay itself out, then saves it as DIR/NAME.png.
inline void saveGrab(QWidget *widget, const QString &directory, const QString &name)
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString path = QDir(directory).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path))
        QTextStream(stderr) << "cannot write " << path << '\n';
}

} // namespace tavilo::test

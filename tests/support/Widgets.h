#pragma once

// Widget tests reach the controls of a page or a dialog through the object
// names the code gives them, as a user finds them by their place: nothing in
// the production headers exists for the tests.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace tavilo::test {

// The descendant of `parent` of class T named `name`; a missing one ends the
// test program with the names involved, rather than a null pointer later.
template <class T>
T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found) {
        qFatal("%s \"%s\" has no %s named \"%s\"", parent->metaObject()->className(),
               qPrintable(parent->objectName()), T::staticMetaObject.className(), name);
    }
    return found;
}

// The one descendant of class T, for a class a page holds once.
template <class T>
T *child(const QObject *parent)
{
    const QList<T *> found = parent->findChildren<T *>();
    if (found.size() != 1) {
        qFatal("%s \"%s\" has %lld %s", parent->metaObject()->className(), qPrintable(parent->objectName()),
               static_cast<long long>(found.size()), T::staticMetaObject.className());
    }
    return found.first();
}

} // namespace tavilo::test

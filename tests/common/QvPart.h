#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace qvtest {

// A part of a window (a box, button, grid, command), found the way the window names it: the
// object under `owner` of type T with that object name; null when there is none. The test stops
// with the reason when there is more than one, so a duplicated name cannot make a test look at
// the wrong part.
template <class T> T* PartOrNull(const QObject* owner, const QString& name) {
    T* found = nullptr;
    int count = 0;
    const QList<QObject*> named = owner->findChildren<QObject*>(name);
    for (QObject* object : named) {
        if (auto* part = dynamic_cast<T*>(object)) {
            found = part;
            ++count;
        }
    }
    if (count > 1)
        qFatal("%s has %d parts named \"%s\" of the type asked for", owner->metaObject()->className(), count,
               qPrintable(name));
    return found;
}

// The part that must be there: the test stops with the reason when it is not.
template <class T> T* Part(const QObject* owner, const QString& name) {
    T* found = PartOrNull<T>(owner, name);
    if (!found)
        qFatal("%s has no part named \"%s\" of the type asked for", owner->metaObject()->className(),
               qPrintable(name));
    return found;
}

template <class T> T* PartOrNull(const QObject& owner, const QString& name) { return PartOrNull<T>(&owner, name); }
template <class T> T* Part(const QObject& owner, const QString& name) { return Part<T>(&owner, name); }

} // namespace qvtest

#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace zvit::test {

// A window's control by its object name; a test cannot go on without it.
template <class T> T* control(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

}  // namespace zvit::test

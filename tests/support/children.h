#pragma once

#include <QWidget>

// The control of that objectName below `parent`; warns when there is none, so a
// renamed control shows in the test log before the null pointer does.
template <typename T> T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

#pragma once

#include <QJSEngine>

// Hands QML the application's own instance of a singleton; it stays C++'s to delete.
template<typename T>
T *shareWithQml(T &instance)
{
    QJSEngine::setObjectOwnership(&instance, QJSEngine::CppOwnership);
    return &instance;
}

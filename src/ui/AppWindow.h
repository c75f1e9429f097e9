#pragma once

#include "platform/WindowControl.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Gives the screens the window operations of the running application.
class AppWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(WindowControl *control READ control CONSTANT)

public:
    static AppWindow *create(QQmlEngine *, QJSEngine *);
    static void setControl(WindowControl *control);
    WindowControl *control() const;
};

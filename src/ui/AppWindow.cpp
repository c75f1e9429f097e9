/*
 * Shares one WindowControl between all instances through a QPointer, which turns null when the
 * control is destroyed.
 */
#include "AppWindow.h"

#include <QJSEngine>

namespace {
QPointer<WindowControl> current;
}

AppWindow *AppWindow::create(QQmlEngine *, QJSEngine *)
{
    return new AppWindow;
}

void AppWindow::setControl(WindowControl *control)
{
    current = control;
}

WindowControl *AppWindow::control() const
{
    return current;
}

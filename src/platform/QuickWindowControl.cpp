#include "QuickWindowControl.h"

#include <QEvent>

QuickWindowControl::QuickWindowControl(QWindow *window, QObject *parent)
    : WindowControl(parent), m_window(window)
{
    m_window->installEventFilter(this);
}

void QuickWindowControl::prepareToShow()
{
    m_window->setFlags(m_window->flags() | Qt::FramelessWindowHint | Qt::Window);
    m_window->setWindowStates(Qt::WindowNoState);
}

void QuickWindowControl::showAndFocus()
{
    m_window->show();
    m_window->requestActivate();
}

void QuickWindowControl::minimize()
{
    m_window->showMinimized();
}

bool QuickWindowControl::isMaximized() const
{
    return m_window->windowStates() & Qt::WindowMaximized;
}

void QuickWindowControl::maximize()
{
    m_window->showMaximized();
}

void QuickWindowControl::restore()
{
    m_window->showNormal();
}

void QuickWindowControl::requestClose()
{
    m_window->close();
}

bool QuickWindowControl::startDrag()
{
    if (isFullScreen())
        return true; // nothing moves while full screen, and no fallback should try
    return m_window->startSystemMove();
}

bool QuickWindowControl::isFullScreen() const
{
    return m_window->windowStates() & Qt::WindowFullScreen;
}

void QuickWindowControl::setFullScreen(bool on)
{
    if (on == isFullScreen())
        return;
    if (on) {
        m_stateBeforeFullScreen = m_window->windowStates() & Qt::WindowMaximized;
        m_window->showFullScreen();
    } else if (m_stateBeforeFullScreen & Qt::WindowMaximized) {
        m_window->showMaximized();
    } else {
        m_window->showNormal();
    }
}

bool QuickWindowControl::eventFilter(QObject *watched, QEvent *event)
{
    // Every way to close the window (system menu, Alt+F4, the title bar) ends here.
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose) {
        event->ignore();
        if (m_closeHandler)
            m_closeHandler();
        return true;
    }
    return WindowControl::eventFilter(watched, event);
}

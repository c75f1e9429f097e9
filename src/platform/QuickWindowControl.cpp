#include "QuickWindowControl.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#ifdef Q_OS_WIN
#include "SwitchAwayBlock.h"
#endif

QuickWindowControl::QuickWindowControl(QWindow *window, QObject *parent)
    : WindowControl(parent), m_window(window)
{
    m_window->installEventFilter(this);
    m_wasFullScreen = isFullScreen();
    connect(m_window, &QWindow::windowStateChanged, this, &QuickWindowControl::_onStateChanged);
    // The system may have taken the keyboard back while the window was away.
    connect(m_window, &QWindow::activeChanged, this, [this] {
        if (m_held && m_window->isActive())
            _keepKeyboard(true);
    });
}

QuickWindowControl::~QuickWindowControl()
{
    if (m_held)
        _keepKeyboard(false);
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

// While full screen is held, every operation that would leave it does nothing.

void QuickWindowControl::minimize()
{
    if (!m_held)
        m_window->showMinimized();
}

bool QuickWindowControl::isMaximized() const
{
    return m_window->windowStates() & Qt::WindowMaximized;
}

void QuickWindowControl::maximize()
{
    if (!m_held)
        m_window->showMaximized();
}

void QuickWindowControl::restore()
{
    if (!m_held)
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

bool QuickWindowControl::setFullScreen(bool on)
{
    if (m_held)
        return on;
    if (on)
        _enterFullScreen();
    else
        _leaveFullScreen();
    return true;
}

void QuickWindowControl::holdFullScreen(bool on)
{
    if (on == m_held)
        return;
    m_held = on;
    if (on)
        _enterFullScreen();
    else
        _leaveFullScreen();
    _keepKeyboard(on);
    emit fullScreenHeldChanged();
}

void QuickWindowControl::_keepKeyboard(bool on)
{
#ifdef Q_OS_WIN
    // The system acts on them before any window sees them: a keyboard hook
    // holds them back.
    if (on)
        SwitchAwayBlock::engage();
    else
        SwitchAwayBlock::release();
#else
    // While the window has the keyboard, the window manager sees no keys. A
    // grab ends when the window is unmapped, and fails before it is mapped.
    if (m_window)
        m_window->setKeyboardGrabEnabled(on);
#endif
}

void QuickWindowControl::_enterFullScreen()
{
    if (isFullScreen())
        return;
    m_stateBeforeFullScreen = m_window->windowStates() & Qt::WindowMaximized;
    m_window->showFullScreen();
}

void QuickWindowControl::_leaveFullScreen()
{
    if (!isFullScreen())
        return;
    if (m_stateBeforeFullScreen & Qt::WindowMaximized)
        m_window->showMaximized();
    else
        m_window->showNormal();
}

void QuickWindowControl::_onStateChanged()
{
    const bool fullScreen = isFullScreen();
    if (fullScreen != m_wasFullScreen) {
        m_wasFullScreen = fullScreen;
        emit fullScreenChanged();
    }
    // The window manager or a platform shortcut took the held window out of
    // full screen (or minimised it): put it back once that change is done.
    if (m_held && !_isFullScreenShown()) {
        QTimer::singleShot(0, this, [this] {
            if (m_held && m_window && !_isFullScreenShown())
                m_window->showFullScreen();
        });
    } else if (m_held) {
        _keepKeyboard(true);
    }
}

bool QuickWindowControl::_isFullScreenShown() const
{
    const Qt::WindowStates states = m_window->windowStates();
    return (states & Qt::WindowFullScreen) && !(states & Qt::WindowMinimized);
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
    if (watched == m_window && m_held) {
        // Mapped again (after a minimise, say): the grab ended with the unmap.
        if (event->type() == QEvent::Expose && m_window->isExposed())
            _keepKeyboard(true);
        // With the keyboard kept, Alt+F4 may reach the window instead of the
        // system (under X11 it always does); it still asks to close.
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::AltModifier) {
                requestClose();
                return true;
            }
        }
    }
    return WindowControl::eventFilter(watched, event);
}

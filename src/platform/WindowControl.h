#pragma once

#include <QObject>
#include <functional>

// The window operations Quillo uses, and the window's one owner: nothing
// else writes the window's visibility or state. An interface so that the
// kid lock's sequences can be checked against a recording double.
class WindowControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool fullScreenHeld READ isFullScreenHeld NOTIFY fullScreenHeldChanged)

public:
    using CloseHandler = std::function<void()>;

    using QObject::QObject;

    // Close requests held back by prevent-close go to this handler.
    virtual void setCloseHandler(CloseHandler handler) = 0;
    // Drops the system title bar and brings the window back to its normal state.
    virtual void prepareToShow() = 0;
    virtual void showAndFocus() = 0;

    Q_INVOKABLE virtual void minimize() = 0;
    Q_INVOKABLE virtual bool isMaximized() const = 0;
    Q_INVOKABLE virtual void maximize() = 0;
    Q_INVOKABLE virtual void restore() = 0;
    Q_INVOKABLE virtual void requestClose() = 0;
    // Moves the window with the pointer until release; false when the system cannot.
    Q_INVOKABLE virtual bool startDrag() = 0;
    Q_INVOKABLE virtual bool isFullScreen() const = 0;
    // Full screen on, or back to the state the window had before; false when
    // refused because full screen is held.
    Q_INVOKABLE virtual bool setFullScreen(bool on) = 0;
    // Held, the window goes full screen and stays there: leaving is refused,
    // and full screen comes back when anything else takes it away. Released,
    // the window returns to the state it had before.
    virtual void holdFullScreen(bool on) = 0;
    virtual bool isFullScreenHeld() const = 0;
    virtual void setPreventClose(bool on) = 0;

    Q_INVOKABLE void toggleMaximized()
    {
        if (isMaximized())
            restore();
        else
            maximize();
    }

signals:
    void fullScreenChanged();
    void fullScreenHeldChanged();
};

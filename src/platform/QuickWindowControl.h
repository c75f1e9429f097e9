#pragma once

#include "WindowControl.h"

#include <QPointer>

class QWindow;

// Window control over a Qt window; the same on every desktop platform but
// for how the switch-away shortcuts are kept while full screen is held.
class QuickWindowControl : public WindowControl
{
    Q_OBJECT

public:
    explicit QuickWindowControl(QWindow *window, QObject *parent = nullptr);
    ~QuickWindowControl() override;

    void setCloseHandler(CloseHandler handler) override { m_closeHandler = std::move(handler); }
    void prepareToShow() override;
    void showAndFocus() override;

    void minimize() override;
    bool isMaximized() const override;
    void maximize() override;
    void restore() override;
    void requestClose() override;
    bool startDrag() override;
    bool isFullScreen() const override;
    bool setFullScreen(bool on) override;
    void holdFullScreen(bool on) override;
    bool isFullScreenHeld() const override { return m_held; }
    void setPreventClose(bool on) override { m_preventClose = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _enterFullScreen();
    void _leaveFullScreen();
    void _onStateChanged();
    bool _isFullScreenShown() const;
    // Keeps the system's switch-away shortcuts (Alt+Tab, the Windows key, ...)
    // from acting while full screen is held.
    void _keepKeyboard(bool on);

    QPointer<QWindow> m_window;
    CloseHandler m_closeHandler;
    bool m_preventClose = false;
    bool m_held = false;
    bool m_wasFullScreen = false;
    Qt::WindowStates m_stateBeforeFullScreen = Qt::WindowNoState;
};

#pragma once

#include "platform/WindowControl.h"

#include <QStringList>

// A window that writes down every operation the program asks of it, in order,
// and behaves like the real one towards close requests (with close prevention
// on they go to the close handler, otherwise the window closes) and towards
// full screen (held, it cannot be left).
class RecordingWindowControl : public WindowControl
{
public:
    QStringList log;
    bool closed = false;

    void setCloseHandler(CloseHandler handler) override { m_closeHandler = std::move(handler); }
    void prepareToShow() override { log << "prepare to show"; }
    void showAndFocus() override { log << "show and focus"; }
    void minimize() override { log << "minimise"; }
    bool isMaximized() const override { return false; }
    void maximize() override { log << "maximise"; }
    void restore() override { log << "restore"; }
    void requestClose() override
    {
        log << "request close";
        close();
    }
    bool startDrag() override { return true; }
    bool isFullScreen() const override { return m_fullScreen; }
    bool setFullScreen(bool on) override
    {
        log << (on ? "full screen on" : "full screen off");
        if (m_held)
            return on;
        setShownFullScreen(on);
        return true;
    }
    void holdFullScreen(bool on) override
    {
        log << (on ? "hold full screen on" : "hold full screen off");
        m_held = on;
        setShownFullScreen(on);
        emit fullScreenHeldChanged();
    }
    bool isFullScreenHeld() const override { return m_held; }
    void setPreventClose(bool on) override
    {
        m_preventClose = on;
        log << (on ? "prevent close on" : "prevent close off");
    }
    bool preventsClose() const { return m_preventClose; }

    // The system's own close command (Alt+F4, the window manager).
    void systemClose() { close(); }

private:
    void setShownFullScreen(bool on)
    {
        if (m_fullScreen == on)
            return;
        m_fullScreen = on;
        emit fullScreenChanged();
    }
    void close()
    {
        if (m_preventClose) {
            if (m_closeHandler)
                m_closeHandler();
        } else {
            closed = true;
        }
    }

    CloseHandler m_closeHandler;
    bool m_fullScreen = false;
    bool m_held = false;
    bool m_preventClose = false;
};

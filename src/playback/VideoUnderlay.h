#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <array>
#include <memory>
#include <mutex>

class MpvCore;
class MpvPlayer;
class MpvVideoItem;
class QQuickWindow;
struct mpv_render_context;

// The render-thread side of a video item: libmpv's render context, drawing
// into the window's own framebuffer before the scene pass draws the items.
// The window calls it on the render thread; it reads the item only while the
// scene graph synchronises, when the GUI thread waits.
class VideoUnderlay
{
public:
    VideoUnderlay(MpvVideoItem *item, QQuickWindow *window);
    ~VideoUnderlay();
    VideoUnderlay(const VideoUnderlay &) = delete;
    VideoUnderlay &operator=(const VideoUnderlay &) = delete;

    // GUI thread, for an item that goes or leaves its window: the underlay
    // stops reading the item at once and is deleted on the render thread, where
    // its render context can be freed.
    static void retire(std::unique_ptr<VideoUnderlay> underlay);

private:
    void _sync();
    void _render();
    void _release();
    bool _createContext();
    void _placePicture();

    void _forgetItem();

    std::array<QMetaObject::Connection, 3> m_connections;
    std::mutex m_itemLock;
    MpvVideoItem *m_item;
    QQuickWindow *m_window;

    // Copied during synchronisation.
    bool m_shown = false;
    QRect m_area;      // the item's area in window pixels
    QSize m_target;    // the window's framebuffer size
    MpvPlayer *m_playerSeen = nullptr; // compared only, never dereferenced here
    QPointer<MpvPlayer> m_player;      // dereferenced on the GUI thread only
    std::shared_ptr<MpvCore> m_core;

    mpv_render_context *m_context = nullptr;
    std::array<double, 4> m_margins{-1, -1, -1, -1}; // as last sent: left, right, top, bottom
};

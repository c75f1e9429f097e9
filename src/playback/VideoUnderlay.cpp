#include "VideoUnderlay.h"

#include "MpvCore.h"
#include "MpvPlayer.h"
#include "MpvVideoItem.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QRunnable>
#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <algorithm>

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

VideoUnderlay::VideoUnderlay(MpvVideoItem *item, QQuickWindow *window) : m_item(item), m_window(window)
{
    // Direct calls on the render thread, the only one that emits these.
    m_connections = {QObject::connect(window, &QQuickWindow::beforeSynchronizing, [this] { _sync(); }),
                     QObject::connect(window, &QQuickWindow::beforeRenderPassRecording, [this] { _render(); }),
                     QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, [this] { _release(); })};
}

VideoUnderlay::~VideoUnderlay()
{
    for (const QMetaObject::Connection &connection : m_connections)
        QObject::disconnect(connection);
    _release();
}

void VideoUnderlay::retire(std::unique_ptr<VideoUnderlay> underlay)
{
    if (!underlay)
        return;
    underlay->_forgetItem();
    QQuickWindow *window = underlay->m_window;
    // The window runs the job on its render thread with the GL context current; a
    // job still waiting when the window goes is deleted with it, after the scene
    // graph's invalidation has freed the context.
    class Retirement : public QRunnable
    {
    public:
        explicit Retirement(std::unique_ptr<VideoUnderlay> underlay) : m_underlay(std::move(underlay)) {}
        void run() override { m_underlay.reset(); }

    private:
        std::unique_ptr<VideoUnderlay> m_underlay;
    };
    window->scheduleRenderJob(new Retirement(std::move(underlay)), QQuickWindow::BeforeSynchronizingStage);
}

void VideoUnderlay::_forgetItem()
{
    std::lock_guard lock(m_itemLock);
    m_item = nullptr;
}

void VideoUnderlay::_sync()
{
    std::lock_guard lock(m_itemLock);
    m_shown = m_item && m_item->isVisible() && m_item->width() > 0 && m_item->height() > 0;
    if (!m_item)
        return;
    const qreal ratio = m_window->effectiveDevicePixelRatio();
    m_area = QRectF(m_item->mapRectToScene(m_item->boundingRect()).topLeft() * ratio,
                    m_item->size() * ratio).toAlignedRect();
    m_target = m_window->size() * ratio;
    MpvPlayer *player = m_item->mpvPlayer();
    if (player != m_playerSeen) {
        // Another engine: its core gets a render context of its own.
        _release();
        m_playerSeen = player;
        m_player = player;
        m_core = player ? player->core() : nullptr;
    }
}

void VideoUnderlay::_render()
{
    if (!m_shown)
        return;
    if (m_core && !m_context)
        _createContext();
    if (m_context)
        _placePicture();
    m_window->beginExternalCommands();
    QOpenGLContext *gl = QOpenGLContext::currentContext();
    QOpenGLFunctions *f = gl->functions();
    // Left on by the scene graph, they would keep libmpv's quad from drawing.
    f->glDisable(GL_DEPTH_TEST);
    f->glDisable(GL_SCISSOR_TEST);
    f->glDisable(GL_STENCIL_TEST);
    f->glDisable(GL_BLEND);
    if (m_context) {
        mpv_opengl_fbo target{static_cast<int>(gl->defaultFramebufferObject()), m_target.width(),
                              m_target.height(), 0};
        int flipY = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
    } else {
        // No engine yet: the area is black, as libmpv leaves it around a picture.
        f->glEnable(GL_SCISSOR_TEST);
        f->glScissor(m_area.x(), m_target.height() - m_area.y() - m_area.height(), m_area.width(), m_area.height());
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        f->glDisable(GL_SCISSOR_TEST);
    }
    m_window->endExternalCommands();
}

// libmpv fills its whole target: its margins put the picture where the item is.
void VideoUnderlay::_placePicture()
{
    if (m_target.isEmpty())
        return;
    const double width = m_target.width();
    const double height = m_target.height();
    const std::array<double, 4> margins{m_area.left() / width, (width - m_area.right() - 1) / width,
                                        m_area.top() / height, (height - m_area.bottom() - 1) / height};
    static const char *const names[] = {"video-margin-ratio-left", "video-margin-ratio-right",
                                        "video-margin-ratio-top", "video-margin-ratio-bottom"};
    for (size_t side = 0; side < margins.size(); ++side) {
        double value = std::clamp(margins[side], 0.0, 1.0);
        if (value == m_margins[side])
            continue;
        m_margins[side] = value;
        // Never a waiting call here: the core may be waiting on this thread's frame.
        mpv_set_property_async(m_core->handle(), 0, names[side], MPV_FORMAT_DOUBLE, &value);
    }
}

bool VideoUnderlay::_createContext()
{
    mpv_opengl_init_params glInit{procAddress, nullptr};
    char api[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&m_context, m_core->handle(), params) < 0) {
        m_context = nullptr;
        m_core.reset();
        return false;
    }
    m_margins.fill(-1);
    // Fires on the render thread and on libmpv's own: only a queued request
    // for a new frame, which the GUI thread makes if the window still exists.
    mpv_render_context_set_update_callback(
        m_context,
        [](void *window) {
            QMetaObject::invokeMethod(
                qApp,
                [window = QPointer<QQuickWindow>(static_cast<QQuickWindow *>(window))] {
                    if (window)
                        window->update();
                },
                Qt::QueuedConnection);
        },
        m_window);
    // The player may be going on the GUI thread right now: only that thread looks at it.
    QMetaObject::invokeMethod(
        qApp,
        [player = m_player] {
            if (player)
                player->renderAttached();
        },
        Qt::QueuedConnection);
    return true;
}

// With the GL context current: the render context must go before its core.
void VideoUnderlay::_release()
{
    if (m_context) {
        mpv_render_context_free(m_context);
        m_context = nullptr;
    }
    m_core.reset();
    m_playerSeen = nullptr;
}

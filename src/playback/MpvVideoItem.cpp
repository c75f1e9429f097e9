#include "MpvVideoItem.h"

#include "MpvCore.h"
#include "MpvPlayer.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickWindow>
#include <mpv/render_gl.h>

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// Lives on the render thread, and reaches the GUI thread's objects only
// while synchronize holds that thread, or through calls queued to it. It
// shares the core so that its render context is always freed first, here
// with the GL context current, whatever order the page and the scene graph
// go away in; the core itself then goes on the GUI thread (see MpvCore).
class MpvRenderer : public QQuickFramebufferObject::Renderer
{
public:
    ~MpvRenderer() override
    {
        if (m_context)
            mpv_render_context_free(m_context);
    }

    void synchronize(QQuickFramebufferObject *item) override
    {
        auto *video = static_cast<MpvVideoItem *>(item);
        if (!m_item)
            m_item = video; // set once: libmpv's threads copy it from now on
        if (!m_core && video->mpvPlayer()) {
            m_player = video->mpvPlayer();
            m_core = m_player->core();
        }
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        if (!m_core)
            return;
        if (!m_context && !createContext())
            return;
        QOpenGLFramebufferObject *fbo = framebufferObject();
        mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
    }

private:
    bool createContext()
    {
        mpv_opengl_init_params gl{procAddress, nullptr};
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&m_context, m_core->handle(), params) < 0) {
            m_context = nullptr;
            m_core.reset();
            return false;
        }
        // Fires on the render thread and on libmpv's own, while the item may
        // be going on the GUI thread: the GUI thread looks whether it is still there.
        mpv_render_context_set_update_callback(
            m_context,
            [](void *self) {
                QMetaObject::invokeMethod(
                    qApp,
                    [item = static_cast<MpvRenderer *>(self)->m_item] {
                        if (item)
                            item->update();
                    },
                    Qt::QueuedConnection);
            },
            this);
        // The player may be going on the GUI thread right now: only the GUI
        // thread may look at it.
        QMetaObject::invokeMethod(
            qApp,
            [player = m_player] {
                if (player)
                    player->renderAttached();
            },
            Qt::QueuedConnection);
        return true;
    }

    std::shared_ptr<MpvCore> m_core;
    QPointer<MpvPlayer> m_player; // copied here, dereferenced on the GUI thread only
    QPointer<QQuickItem> m_item;
    mpv_render_context *m_context = nullptr;
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent) : QQuickFramebufferObject(parent) {}

QObject *MpvVideoItem::player() const
{
    return m_player;
}

MpvPlayer *MpvVideoItem::mpvPlayer() const
{
    return m_player;
}

void MpvVideoItem::setPlayer(QObject *player)
{
    auto *mpv = qobject_cast<MpvPlayer *>(player);
    if (mpv == m_player)
        return;
    m_player = mpv;
    emit playerChanged();
    update();
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new MpvRenderer;
}

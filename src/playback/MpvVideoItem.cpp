/*
 * Ties a player to the window the item sits in. Entering a window creates an underlay for it, and
 * leaving the window or destroying the item retires that underlay. A change of player, visibility
 * or geometry just asks the window for another frame.
 */
#include "MpvVideoItem.h"

#include "MpvPlayer.h"
#include "VideoUnderlay.h"

#include <QQuickWindow>

MpvVideoItem::MpvVideoItem(QQuickItem *parent) : QQuickItem(parent) {}

MpvVideoItem::~MpvVideoItem()
{
    _detach();
}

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
    _redraw();
}

void MpvVideoItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange) {
        // The old underlay goes first, as it was made for the old window; data.window is null when
        // the item leaves its scene.
        _detach();
        if (data.window)
            _attach(data.window);
    } else if (change == ItemVisibleHasChanged) {
        _redraw();
    }
    QQuickItem::itemChange(change, data);
}

void MpvVideoItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    _redraw();
}

void MpvVideoItem::_attach(QQuickWindow *window)
{
    m_window = window;
    m_underlay = std::make_unique<VideoUnderlay>(this, window);
    _redraw();
}

void MpvVideoItem::_detach()
{
    VideoUnderlay::retire(std::move(m_underlay));
    m_window = nullptr;
}

void MpvVideoItem::_redraw()
{
    if (m_window)
        m_window->update();
}

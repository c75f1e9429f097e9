#include "MpvVideoItem.h"

#include "MpvPlayer.h"
#include "VideoUnderlay.h"

#include <QQuickWindow>

MpvVideoItem::MpvVideoItem(QQuickItem *parent) : QQuickItem(parent) {}

MpvVideoItem::~MpvVideoItem()
{
    detach();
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
    redraw();
}

void MpvVideoItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange) {
        detach();
        if (data.window)
            attach(data.window);
    } else if (change == ItemVisibleHasChanged) {
        redraw();
    }
    QQuickItem::itemChange(change, data);
}

void MpvVideoItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    redraw();
}

void MpvVideoItem::attach(QQuickWindow *window)
{
    m_window = window;
    m_underlay = std::make_unique<VideoUnderlay>(this, window);
    redraw();
}

void MpvVideoItem::detach()
{
    VideoUnderlay::retire(std::move(m_underlay));
    m_window = nullptr;
}

void MpvVideoItem::redraw()
{
    if (m_window)
        m_window->update();
}

#pragma once

#include <QPointer>
#include <QQuickItem>
#include <memory>

class MpvPlayer;
class VideoUnderlay;

// Shows the picture of a player page's engine. libmpv draws it straight into
// the window's framebuffer before the scene is drawn over it, so a frame costs
// no framebuffer of its own and no extra copy. The picture therefore shows only
// where nothing opaque is drawn above the item.
class MpvVideoItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QObject *player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    QObject *player() const;
    void setPlayer(QObject *player);
    MpvPlayer *mpvPlayer() const;

signals:
    void playerChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void _attach(QQuickWindow *window);
    void _detach();
    void _redraw();

    QPointer<MpvPlayer> m_player;
    QPointer<QQuickWindow> m_window;
    // Lives on the render thread from its first frame, and is deleted there.
    std::unique_ptr<VideoUnderlay> m_underlay;
};

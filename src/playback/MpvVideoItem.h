#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

class MpvPlayer;

// Shows the picture of a player page's engine, drawn by libmpv's render API
// into the item's OpenGL framebuffer on the scene graph's render thread.
class MpvVideoItem : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);

    QObject *player() const;
    void setPlayer(QObject *player);
    MpvPlayer *mpvPlayer() const;

    Renderer *createRenderer() const override;

signals:
    void playerChanged();

private:
    QPointer<MpvPlayer> m_player;
};

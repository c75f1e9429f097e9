#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class CastSession;
class QQmlEngine;
class QJSEngine;

// What the screens show of the cast session, and the remote-control calls
// they make; none of the calls is waited for and their failures show nowhere.
class CastState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(QString bvid READ bvid NOTIFY changed)
    // The current episode's title, or the video's when there is none.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString episodeTitle READ episodeTitle NOTIFY changed)
    // The video's cover, or the current episode's when the video has none.
    Q_PROPERTY(QString cover READ cover NOTIFY changed)
    Q_PROPERTY(QStringList episodeTitles READ episodeTitles NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(QString qualityLabel READ qualityLabel NOTIFY changed)

public:
    explicit CastState(CastSession &session, QObject *parent = nullptr);
    static CastState *create(QQmlEngine *, QJSEngine *);

    bool connected() const;
    QString deviceName() const;
    QString bvid() const;
    QString title() const;
    QString episodeTitle() const;
    QString cover() const;
    QStringList episodeTitles() const;
    int index() const;
    bool paused() const;
    // "1080P" for a number the table does not know.
    QString qualityLabel() const;

    // Play when paused, else pause.
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void seekBy(int seconds);
    Q_INVOKABLE void playIndex(int index);
    Q_INVOKABLE void stop();

signals:
    void changed();

private:
    CastSession &m_session;
};

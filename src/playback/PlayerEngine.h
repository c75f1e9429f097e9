#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <chrono>
#include <optional>

// What a player page asks of its video engine. Opening replaces what was
// playing and starts at once, or stands paused at the start when asked to;
// the flags change only on the UI thread.
class PlayerEngine : public QObject
{
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    using QObject::QObject;

    // An engine property by its libmpv name.
    virtual QCoro::Task<> setOption(QString name, QString value) = 0;
    // audioUrl is a separate audio stream opened with the video, so that
    // both start in one load. Throws when the media cannot be opened.
    virtual QCoro::Task<> open(QString url, Headers headers, std::optional<std::chrono::milliseconds> start,
                               std::optional<QString> audioUrl, bool paused) = 0;
    virtual QCoro::Task<> setRate(double rate) = 0;
    virtual void seek(std::chrono::milliseconds position) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void setVolume(int percent) = 0;

    virtual std::chrono::microseconds position() const = 0;
    virtual std::chrono::microseconds duration() const = 0;
    virtual bool playing() const = 0;
    virtual bool completed() const = 0;

signals:
    void playingChanged(bool playing);
    // True once the open file has played to its end.
    void completedChanged(bool completed);
    void positionChanged();
    void durationChanged();
};

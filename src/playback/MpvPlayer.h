#pragma once

#include "PlayerEngine.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

class MpvCore;
class MpvReplies;

// The libmpv engine of one player page. Every property change arrives on the
// UI thread: libmpv's wakeup callback only posts a queued drain of its events.
class MpvPlayer : public PlayerEngine
{
    Q_OBJECT

public:
    // Options set before the core starts, over the defaults (tests turn
    // audio and video output off with them).
    explicit MpvPlayer(const QHash<QString, QString> &options = {}, QObject *parent = nullptr);
    ~MpvPlayer() override;

    QCoro::Task<> setOption(QString name, QString value) override;
    QCoro::Task<> open(QString url, Headers headers, std::optional<std::chrono::milliseconds> start,
                       std::optional<QString> audioUrl, bool paused) override;
    QCoro::Task<> setRate(double rate) override;
    void seek(std::chrono::milliseconds position) override;
    void pause() override;
    void resume() override;
    void setVolume(int percent) override;

    std::chrono::microseconds position() const override { return m_position; }
    std::chrono::microseconds duration() const override { return m_duration; }
    bool playing() const override { return m_playing; }
    bool completed() const override { return m_completed; }

    // The core, shared with the video item's renderer, which must free its
    // render context before the core goes.
    std::shared_ptr<MpvCore> core() const { return m_core; }
    // Called by the video item once its render context exists: with
    // vo=libmpv a file loaded before that would play without its picture.
    void renderAttached();

private:
    void _drainEvents();
    void _endLoad(const QString &error);
    QString _loadFailure(int error, const QString &otherwise = QString()) const;
    bool _playsExternalAudio() const;
    void _handlePropertyChange(void *event);
    void _updatePlaying();

    // The newest loadfile. Its end is the end of the first file libmpv starts
    // after it was sent: events of the file it replaces may still come first.
    struct Load
    {
        quint64 id;
        std::optional<qint64> entry; // libmpv's playlist entry, once started
    };

    std::shared_ptr<MpvCore> m_core;
    // Outlives the player until its waits have ended, see the destructor.
    struct DeleteLater
    {
        void operator()(MpvReplies *replies) const;
    };
    std::unique_ptr<MpvReplies, DeleteLater> m_replies;
    bool m_needsRenderer;
    bool m_rendererAttached = false;
    std::atomic_bool m_drainPosted = false; // set from libmpv's threads
    quint64 m_nextLoad = 1;
    std::optional<Load> m_load;
    // Ended loads, by id, with their error text (empty when the file
    // loaded), until their open reads them.
    QHash<quint64, QString> m_loadEnds;
    quint64 m_loaded = 0; // the load whose file is open now
    std::chrono::microseconds m_position{0};
    std::chrono::microseconds m_duration{0};
    bool m_paused = false;
    bool m_idle = true;
    bool m_eof = false;
    bool m_playing = false;
    bool m_completed = false;
    QString m_lastStreamError; // the HTTP status of a failed load only shows in the log
};

#pragma once

#include "CastLink.h"
#include "Renderer.h"

#include <QPointer>
#include <memory>
#include <optional>

class BiliClient;
class WatchHistory;

// Plays the episodes of one video on a TV and keeps the application's view of
// what the TV does: it reads the TV every 4 s and counts the seconds between,
// moves on at the end of an episode, and records the watch history while the
// TV plays. Idle exactly when it has no renderer. UI thread only.
class CastSession : public CastLink
{
    Q_OBJECT

public:
    using RendererHandle = std::shared_ptr<Renderer>;

    // Stream qualities a TV can be sent, best first, with their labels.
    static const QList<std::pair<int, QString>> &qualities();

    CastSession(BiliClient &client, WatchHistory &history, QObject *parent = nullptr);
    // The process's session, over the application's client and history.
    static CastSession &i();

    bool connected() const override { return m_device != nullptr; }
    const RendererHandle &device() const { return m_device; }
    QString bvid() const override { return m_bvid; }
    int index() const override { return m_index; }
    int position() const override { return m_position; }
    int lastStopPosition() const override { return m_lastStopPosition; }
    const QList<Episode> &episodes() const { return m_episodes; }
    int duration() const { return m_duration; }
    bool paused() const { return m_paused; }
    int quality() const { return m_quality; }
    const QString &title() const { return m_title; }
    const QString &cover() const { return m_cover; }
    // Connected, not paused, and short of the end of a known duration.
    bool playing() const;
    std::optional<Episode> currentEpisode() const;

    // Starts the video on `renderer`, also over a cast that runs. When the
    // first push fails the session is put back as it was, and the error passed on.
    QCoro::Task<> start(RendererHandle renderer, QList<Episode> episodes, int index, QString cover, QString bvid,
                        int startSec, QString title);
    QCoro::Task<> castContent(QList<Episode> episodes, int index, QString cover, QString bvid, int startSec,
                              QString title) override;
    // Moves the episode and position over; on failure the old TV stays.
    QCoro::Task<> switchDevice(RendererHandle renderer);
    QCoro::Task<> playIndex(int index) override;
    QCoro::Task<> setQuality(int quality);
    // These never fail: the TV's refusal changes nothing here.
    QCoro::Task<> seekTo(int seconds);
    QCoro::Task<> seekBy(int seconds);
    QCoro::Task<> changeTvVolume(int step);
    QCoro::Task<> pause();
    QCoro::Task<> resume();
    QCoro::Task<> stop();

private:
    friend class TestCastSession;
    class BusyScope;

    QCoro::Task<> _push(int index);
    QCoro::Task<> _seekWhenReady(int target);
    int _savedSecFor(int index) const;
    void _startPoller();
    void cancelPoller();
    QCoro::Task<> runPoller(quint64 generation);
    void _pollTick();
    QCoro::Task<> _tick();
    void _recordHistory();
    QCoro::Task<> _advance();

    BiliClient &m_client;
    WatchHistory &m_history;

    RendererHandle m_device;
    QList<Episode> m_episodes;
    int m_index = 0;
    int m_tickCount = 0;
    bool m_busy = false;
    bool m_nearEnd = false;
    int m_maxPosition = 0;
    int m_zeroReadings = 0;
    int m_position = 0;
    int m_duration = 0;
    bool m_paused = false;
    int m_quality = 80;
    QString m_bvid;
    QString m_title;
    QString m_cover;
    int m_lastStopPosition = 0;
    QString m_lastUrl;

    // A running poller ends when this moves on.
    quint64 m_pollGeneration = 0;
    bool m_polling = false;
    // Moves on whenever the media on the TV may change (a push begins, the
    // cast stops): a reading started for one media is dropped when it
    // answers for another, so one end of an episode never advances twice.
    quint64 m_media = 0;
};

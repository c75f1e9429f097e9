#pragma once

#include "CastLink.h"
#include "CastRequest.h"
#include "Renderer.h"

#include <QPointer>
#include <chrono>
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

    // Every pollPeriod the position counts on by a second; every
    // readingPeriod the tick reads the TV instead.
    static constexpr std::chrono::seconds pollPeriod{1};
    static constexpr std::chrono::seconds readingPeriod{4};
    // Bringing the TV to a start: a reading every seekAttemptEvery for at
    // most seekWaitAtMost, and at most seeksAtMost seeks, seeksApart apart.
    static constexpr std::chrono::seconds seekAttemptEvery{1};
    static constexpr std::chrono::seconds seekWaitAtMost{20};
    static constexpr std::chrono::seconds seeksApart{3};
    static constexpr int seeksAtMost = 3;
    // A start up to this gets no seek; a TV that reads up to this after a
    // push plays the new media.
    static constexpr std::chrono::seconds noSeekUpTo{5};
    // A TV that reads at most this much short of the start stands there.
    static constexpr std::chrono::seconds arrivedWithin{15};
    // Readings this close to the end mark the episode as near its end.
    static constexpr std::chrono::seconds nearEndWithin{20};
    // A reading this close to the end moves on at once.
    static constexpr std::chrono::seconds advanceWithin{3};
    // Near the end, a reading this close to the start: the TV ended the
    // episode and began it again by itself, so move on.
    static constexpr std::chrono::seconds backAtStartWithin{2};
    // Readings of "no media" count only once this much of an episode was seen.
    static constexpr std::chrono::seconds seenBeforeZeroCounts{30};
    static constexpr int zeroReadingsToAdvance = 2;

    // Stream qualities a TV can be sent, best first, with their labels.
    static const QList<std::pair<int, QString>> &qualities();

    CastSession(BiliClient &client, WatchHistory &history, QObject *parent = nullptr);
    // The process's session, over the application's client and history.
    static CastSession &i();

    bool connected() const override { return m_casting.device != nullptr; }
    const RendererHandle &device() const { return m_casting.device; }
    QString bvid() const override { return m_casting.bvid; }
    int index() const override { return m_index; }
    int position() const override { return m_position; }
    int lastStopPosition() const override { return m_lastStopPosition; }
    const QList<Episode> &episodes() const { return m_casting.episodes; }
    int duration() const { return m_duration; }
    bool paused() const { return m_paused; }
    int quality() const { return m_quality; }
    const QString &title() const { return m_casting.title; }
    const QString &cover() const { return m_casting.cover; }
    // Connected, not paused, and short of the end of a known duration.
    bool playing() const;
    std::optional<Episode> currentEpisode() const;

    // Starts the video on `renderer`, also over a cast that runs. When the
    // first push fails the session is put back as it was, and the error passed on.
    QCoro::Task<> start(RendererHandle renderer, CastRequest request);
    QCoro::Task<> castContent(CastRequest request) override;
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

    // The TV and the video on it: what a failed start puts back.
    struct Casting
    {
        RendererHandle device;
        QList<Episode> episodes;
        QString bvid;
        QString title;
        QString cover;

        // `request`'s video on `device`.
        static Casting of(RendererHandle device, CastRequest &&request);
    };

    QCoro::Task<> _push(int index);
    QCoro::Task<> _seekWhenReady(int target);
    int _savedSecFor(int index) const;
    void _startPoller();
    void _cancelPoller();
    QCoro::Task<> _runPoller(quint64 generation);
    void _pollTick();
    QCoro::Task<> _tick();
    void _recordHistory();
    QCoro::Task<> _advance();

    BiliClient &m_client;
    WatchHistory &m_history;

    Casting m_casting;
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

#include "CastSession.h"

#include "CastTime.h"
#include "base/AppError.h"
#include "base/Clock.h"
#include "history/WatchHistory.h"
#include "playback/ScreenAwake.h"
#include "service/BiliClient.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr int readingEveryTicks = 4;
constexpr int seekAttempts = 20;
constexpr int seeksAtMost = 3;
constexpr int attemptsBetweenSeeks = 3;
// Start positions this close to the beginning are not worth a seek.
constexpr int noSeekUpTo = 5;
constexpr int nearEndSeconds = 20;
constexpr int advanceAtRemaining = 3;
// Readings of "no media" count only once this much of an episode was seen.
constexpr int seenBeforeZeroCounts = 30;
constexpr int zeroReadingsToAdvance = 2;

} // namespace

// Marks the session busy while an operation replaces the media, however the
// operation ends.
class CastSession::BusyScope
{
public:
    explicit BusyScope(CastSession *session) : m_session(session) { session->m_busy = true; }
    ~BusyScope()
    {
        if (m_session)
            m_session->m_busy = false;
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    QPointer<CastSession> m_session;
};

const QList<std::pair<int, QString>> &CastSession::qualities()
{
    static const QList<std::pair<int, QString>> offered{
        {80, QStringLiteral("1080P")}, {64, QStringLiteral("720P")}, {32, QStringLiteral("480P")},
        {16, QStringLiteral("360P")}};
    return offered;
}

CastSession::CastSession(BiliClient &client, WatchHistory &history, QObject *parent)
    : CastLink(parent), m_client(client), m_history(history)
{
}

CastSession &CastSession::i()
{
    static CastSession session(BiliClient::i(), WatchHistory::i());
    return session;
}

bool CastSession::playing() const
{
    return m_device && !m_paused && m_duration > 0 && m_position < m_duration;
}

std::optional<Episode> CastSession::currentEpisode() const
{
    if (!m_device || m_index < 0 || m_index >= m_episodes.size())
        return std::nullopt;
    return m_episodes.at(m_index);
}

QCoro::Task<> CastSession::start(RendererHandle renderer, QList<Episode> episodes, int index, QString cover,
                                 QString bvid, int startSec, QString title)
{
    QPointer<CastSession> self(this);
    const RendererHandle oldDevice = m_device;
    const QList<Episode> oldEpisodes = m_episodes;
    const QString oldBvid = m_bvid;
    const QString oldTitle = m_title;
    const QString oldCover = m_cover;
    if (!oldDevice)
        ScreenAwake::acquire();
    cancelPoller();
    m_device = renderer;
    m_episodes = std::move(episodes);
    m_bvid = std::move(bvid);
    m_title = std::move(title);
    m_cover = std::move(cover);
    try {
        co_await _push(index);
    } catch (const AppError &) {
        if (self) {
            m_device = oldDevice;
            m_episodes = oldEpisodes;
            m_bvid = oldBvid;
            m_title = oldTitle;
            m_cover = oldCover;
            if (!oldDevice)
                ScreenAwake::release();
            else
                _startPoller();
        }
        throw;
    }
    if (!self)
        co_return;
    co_await _seekWhenReady(startSec);
    if (!self)
        co_return;
    if (oldDevice && oldDevice != renderer) {
        try {
            co_await oldDevice->stop();
        } catch (const AppError &) {
        }
    }
    // Stopped, or started elsewhere, while this start waited.
    if (!self || m_device != renderer)
        co_return;
    _startPoller();
    emit changed();
}

QCoro::Task<> CastSession::castContent(QList<Episode> episodes, int index, QString cover, QString bvid, int startSec,
                                       QString title)
{
    if (!m_device || m_busy)
        co_return;
    QPointer<CastSession> self(this);
    BusyScope busy(this);
    m_episodes = std::move(episodes);
    m_bvid = std::move(bvid);
    m_title = std::move(title);
    m_cover = std::move(cover);
    co_await _push(index);
    if (self)
        co_await _seekWhenReady(startSec);
}

QCoro::Task<> CastSession::switchDevice(RendererHandle renderer)
{
    if (!m_device || m_busy || renderer == m_device)
        co_return;
    QPointer<CastSession> self(this);
    const int at = m_position;
    const RendererHandle oldDevice = m_device;
    {
        BusyScope busy(this);
        m_device = renderer;
        try {
            co_await _push(m_index);
        } catch (const AppError &) {
            if (self) {
                m_device = oldDevice;
                emit changed();
            }
            throw;
        }
        if (self)
            co_await _seekWhenReady(at);
    }
    if (!self)
        co_return;
    try {
        co_await oldDevice->stop();
    } catch (const AppError &) {
    }
}

QCoro::Task<> CastSession::playIndex(int index)
{
    if (!m_device || m_busy || index < 0 || index >= m_episodes.size() || index == m_index)
        co_return;
    QPointer<CastSession> self(this);
    BusyScope busy(this);
    co_await _push(index);
    if (self)
        co_await _seekWhenReady(_savedSecFor(index));
}

QCoro::Task<> CastSession::setQuality(int quality)
{
    if (!m_device || m_busy || quality == m_quality)
        co_return;
    m_quality = quality;
    emit changed();
    QPointer<CastSession> self(this);
    const int at = m_position;
    BusyScope busy(this);
    co_await _push(m_index);
    if (self)
        co_await _seekWhenReady(at);
}

QCoro::Task<> CastSession::seekTo(int seconds)
{
    if (!m_device)
        co_return;
    if (m_duration > 0)
        seconds = std::min(seconds, m_duration);
    seconds = std::max(seconds, 0);
    m_position = seconds;
    m_maxPosition = seconds;
    m_zeroReadings = 0;
    m_nearEnd = m_duration >= 1 && m_duration - seconds <= nearEndSeconds;
    emit changed();
    const RendererHandle device = m_device;
    try {
        co_await device->seek(CastTime::text(seconds));
    } catch (const AppError &) {
    }
}

QCoro::Task<> CastSession::seekBy(int seconds)
{
    return seekTo(m_position + seconds);
}

QCoro::Task<> CastSession::changeTvVolume(int step)
{
    if (!m_device)
        co_return;
    const RendererHandle device = m_device;
    try {
        co_await device->changeVolume(step);
    } catch (const AppError &) {
    }
}

QCoro::Task<> CastSession::pause()
{
    if (!m_device)
        co_return;
    QPointer<CastSession> self(this);
    m_paused = true;
    emit changed();
    const RendererHandle device = m_device;
    bool refused = false;
    try {
        co_await device->pause();
    } catch (const AppError &) {
        refused = true;
    }
    if (refused && self) {
        m_paused = false;
        emit changed();
    }
}

QCoro::Task<> CastSession::resume()
{
    if (!m_device)
        co_return;
    m_paused = false;
    emit changed();
    const RendererHandle device = m_device;
    try {
        co_await device->play();
    } catch (const AppError &) {
    }
}

QCoro::Task<> CastSession::stop()
{
    cancelPoller();
    m_lastStopPosition = m_position;
    const RendererHandle device = std::exchange(m_device, nullptr);
    ++m_media;
    if (device)
        ScreenAwake::release();
    m_position = 0;
    m_duration = 0;
    m_paused = false;
    emit changed();
    if (!device)
        co_return;
    try {
        co_await device->stop();
    } catch (const AppError &) {
    }
}

QCoro::Task<> CastSession::_push(int index)
{
    QPointer<CastSession> self(this);
    ++m_media;
    const Episode episode = m_episodes.at(index);
    const RendererHandle device = m_device;
    const QString url = co_await m_client.castUrl(episode.bvid(), episode.cid(), m_quality);
    co_await device->setTransportUri(url, episode.title());
    co_await device->play();
    if (!self)
        co_return;
    m_lastUrl = url;
    m_index = index;
    m_nearEnd = false;
    m_maxPosition = 0;
    m_zeroReadings = 0;
    m_position = 0;
    m_duration = 0;
    m_paused = false;
    emit changed();
}

QCoro::Task<> CastSession::_seekWhenReady(int target)
{
    if (!m_device || target <= noSeekUpTo)
        co_return;
    QPointer<CastSession> self(this);
    const RendererHandle device = m_device;
    m_position = target;
    emit changed();

    const QString targetText = CastTime::text(target);
    bool sameMedia = false;
    int seeksSent = 0;
    int lastSeekAttempt = -10;
    for (int attempt = 0; attempt < seekAttempts; ++attempt) {
        co_await Clock::current().sleep(1s);
        if (!self || m_device != device)
            co_return;
        std::optional<PositionInfo> reading;
        try {
            reading = co_await device->positionInfo();
        } catch (const AppError &) {
        }
        if (!self || m_device != device)
            co_return;
        if (!reading)
            continue;
        // A TV may go on reporting the media it played before for a while.
        sameMedia = sameMedia || reading->trackUri == m_lastUrl || reading->relTime <= noSeekUpTo;
        if (!sameMedia || reading->trackDuration <= 0)
            continue;
        if (reading->relTime >= noSeekUpTo && reading->relTime >= target - 15) {
            m_duration = reading->trackDuration;
            m_position = reading->relTime;
            m_maxPosition = reading->relTime;
            m_zeroReadings = 0;
            m_nearEnd = reading->trackDuration - reading->relTime <= nearEndSeconds;
            emit changed();
            co_return;
        }
        if (seeksSent < seeksAtMost && attempt - lastSeekAttempt >= attemptsBetweenSeeks) {
            try {
                co_await device->seek(targetText);
            } catch (const AppError &) {
            }
            if (!self)
                co_return;
            lastSeekAttempt = attempt;
            ++seeksSent;
        }
    }
    std::optional<PositionInfo> last;
    try {
        last = co_await device->positionInfo();
    } catch (const AppError &) {
    }
    if (!self || m_device != device)
        co_return;
    m_position = last ? last->relTime : 0;
    m_maxPosition = m_position;
    emit changed();
}

int CastSession::_savedSecFor(int index) const
{
    const std::optional<HistoryEntry> entry = m_history.find(m_bvid);
    if (!entry || index < 0 || index >= m_episodes.size())
        return 0;
    const Episode &episode = m_episodes.at(index);
    return int(entry->posFor(episode.bvid(), episode.cid()) / 1000);
}

void CastSession::_startPoller()
{
    cancelPoller();
    m_polling = true;
    runPoller(m_pollGeneration);
}

void CastSession::cancelPoller()
{
    ++m_pollGeneration;
    m_polling = false;
}

QCoro::Task<> CastSession::runPoller(quint64 generation)
{
    QPointer<CastSession> self(this);
    while (true) {
        co_await Clock::current().sleep(1s);
        if (!self || generation != m_pollGeneration)
            co_return;
        _pollTick();
    }
}

void CastSession::_pollTick()
{
    if (!m_device)
        return;
    ++m_tickCount;
    if (m_tickCount % readingEveryTicks == 0) {
        _tick();
        return;
    }
    if (!m_paused && !m_busy && m_duration > 0 && m_position < m_duration) {
        ++m_position;
        emit changed();
    }
}

QCoro::Task<> CastSession::_tick()
{
    if (!m_device || m_busy)
        co_return;
    QPointer<CastSession> self(this);
    ScreenAwake::refresh();
    const quint64 media = m_media;
    const RendererHandle device = m_device;
    std::optional<PositionInfo> reading;
    try {
        reading = co_await device->positionInfo();
    } catch (const AppError &) {
    }
    // The answer speaks of a media that is no longer the TV's, or another
    // operation is replacing it: acting on it could move on twice.
    if (!self || media != m_media || m_busy)
        co_return;
    if (!reading) {
        if (m_nearEnd && !m_paused)
            co_await _advance();
        co_return;
    }
    const int duration = reading->trackDuration;
    const int position = reading->relTime;
    if (duration <= 0) {
        if (!m_paused && m_maxPosition > seenBeforeZeroCounts && ++m_zeroReadings >= zeroReadingsToAdvance)
            co_await _advance();
        co_return;
    }
    m_duration = duration;
    m_position = position;
    if (position > m_maxPosition) {
        m_paused = false;
        m_maxPosition = position;
        m_zeroReadings = 0;
    }
    emit changed();
    _recordHistory();
    if (m_paused)
        co_return;

    const int remaining = duration - position;
    if (remaining <= advanceAtRemaining) {
        co_await _advance();
    } else if (remaining <= nearEndSeconds && position > 0) {
        m_nearEnd = true;
    } else if (m_nearEnd && position <= 2) {
        co_await _advance();
    } else if (position == 0 && m_maxPosition > seenBeforeZeroCounts) {
        if (++m_zeroReadings >= zeroReadingsToAdvance)
            co_await _advance();
    }
}

void CastSession::_recordHistory()
{
    const std::optional<Episode> episode = currentEpisode();
    if (m_bvid.isEmpty() || m_duration <= 0 || m_position < 3 || !episode)
        return;
    const bool finished = m_duration - m_position <= 9 && m_position > 0.9 * m_duration;
    const QString cover = m_cover.isEmpty() ? episode->pic() : m_cover;
    m_history.record(HistoryEntry(m_bvid, m_title, cover, episode->bvid(), episode->cid(), episode->title(),
                                  finished ? 0 : m_position * 1000LL, m_duration * 1000LL));
}

QCoro::Task<> CastSession::_advance()
{
    m_nearEnd = false;
    if (m_index + 1 >= m_episodes.size())
        co_return;
    QPointer<CastSession> self(this);
    BusyScope busy(this);
    try {
        co_await _push(m_index + 1);
        if (self)
            co_await _seekWhenReady(_savedSecFor(m_index));
    } catch (const AppError &) {
        // The session stays on the old episode and reads on.
    }
}

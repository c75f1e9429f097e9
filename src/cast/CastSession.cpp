/*
 * Runs a cast as a chain of coroutines: _push puts an episode on the TV, _seekWhenReady brings it
 * to its start, and a one-second poller then follows it. Every fourth poll reads the TV through
 * _tick, which decides when _advance pushes the next episode. Members can change during a
 * co_await, so devices and positions needed later are copied first, and a QPointer tells whether
 * the session still exists. m_busy holds off readings and further replacements while one runs;
 * start cancels the poller instead. m_pollGeneration retires old pollers and m_media old readings.
 */
#include "CastSession.h"

#include "CastLogging.h"
#include "CastTime.h"
#include "base/AppError.h"
#include "base/Clock.h"
#include "history/WatchHistory.h"
#include "history/WatchProgress.h"
#include "playback/ScreenAwake.h"
#include "service/BiliClient.h"

#include <algorithm>

using std::chrono::duration_cast;
using std::chrono::seconds;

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
    // The session may be destroyed while the operation waits; the scope then has no flag left to
    // clear.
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

CastSession::Casting CastSession::Casting::of(RendererHandle device, CastRequest &&request)
{
    return {.device = std::move(device),
            .episodes = std::move(request.episodes),
            .bvid = std::move(request.bvid),
            .title = std::move(request.title),
            .cover = std::move(request.cover)};
}

bool CastSession::playing() const
{
    return m_casting.device && !m_paused && m_duration > 0 && m_position < m_duration;
}

std::optional<Episode> CastSession::currentEpisode() const
{
    if (!m_casting.device || m_index < 0 || m_index >= m_casting.episodes.size())
        return std::nullopt;
    return m_casting.episodes.at(m_index);
}

QCoro::Task<> CastSession::start(RendererHandle renderer, CastRequest request)
{
    QPointer<CastSession> self(this);
    const Casting before = m_casting;
    if (!before.device)
        ScreenAwake::acquire();
    // This ends the loop but not a reading already waiting for its answer; that one is dropped
    // because _push moves m_media on.
    _cancelPoller();
    // Must come before _push, which takes the device and episodes from m_casting. Only the list
    // and the strings are moved out of the request, so its index and startSec can still be read
    // below.
    m_casting = Casting::of(renderer, std::move(request));
    try {
        co_await _push(request.index);
    } catch (const AppError &) {
        if (self) {
            // Putting back m_casting is enough for the episode and position: _push changes those
            // only after the TV accepted everything. The screen is released only if this start
            // acquired it.
            m_casting = before;
            if (!before.device)
                ScreenAwake::release();
            else
                _startPoller();
        }
        throw;
    }
    if (!self)
        co_return;
    co_await _seekWhenReady(request.startSec);
    if (!self)
        co_return;
    // The former TV is stopped only once the new one has the video, so a failed start leaves it
    // playing. The same renderer must not be stopped, as that would end the new cast.
    if (before.device && before.device != renderer) {
        try {
            co_await before.device->stop();
        } catch (const AppError &error) {
            CastLogging::dropped("Stop of the TV cast to before", error);
        }
    }
    // Stopped, or started elsewhere, while this start waited.
    if (!self || m_casting.device != renderer)
        co_return;
    _startPoller();
    emit changed();
}

QCoro::Task<> CastSession::castContent(CastRequest request)
{
    if (!m_casting.device || m_busy)
        co_return;
    QPointer<CastSession> self(this);
    BusyScope busy(this);
    m_casting = Casting::of(m_casting.device, std::move(request));
    co_await _push(request.index);
    if (self)
        co_await _seekWhenReady(request.startSec);
}

QCoro::Task<> CastSession::switchDevice(RendererHandle renderer)
{
    if (!m_casting.device || m_busy || renderer == m_casting.device)
        co_return;
    QPointer<CastSession> self(this);
    // Kept now because _push sets m_position to 0.
    const int at = m_position;
    const RendererHandle oldDevice = m_casting.device;
    {
        // The inner block ends the busy state before the old TV is asked to stop, so a slow answer
        // from it doesn't hold up the new cast.
        BusyScope busy(this);
        m_casting.device = renderer;
        try {
            co_await _push(m_index);
        } catch (const AppError &) {
            if (self) {
                m_casting.device = oldDevice;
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
    } catch (const AppError &error) {
        CastLogging::dropped("Stop of the TV switched away from", error);
    }
}

QCoro::Task<> CastSession::playIndex(int index)
{
    if (!m_casting.device || m_busy || index < 0 || index >= m_casting.episodes.size() || index == m_index)
        co_return;
    QPointer<CastSession> self(this);
    BusyScope busy(this);
    co_await _push(index);
    if (self)
        co_await _seekWhenReady(_savedSecFor(index));
}

QCoro::Task<> CastSession::setQuality(int quality)
{
    if (!m_casting.device || m_busy || quality == m_quality)
        co_return;
    // Set before the push, which asks for the stream address in m_quality.
    m_quality = quality;
    emit changed();
    QPointer<CastSession> self(this);
    const int at = m_position;
    BusyScope busy(this);
    co_await _push(m_index);
    if (self)
        co_await _seekWhenReady(at);
}

// Moves the local state first and asks the TV afterwards, so the screen follows at once. Near-end
// is worked out anew: with a duration of 1500, a target of 1485 sets it (15 s left) and 600 clears
// it, so that a seek away from the end isn't later taken for an ending. While the duration is
// unknown (0) the target has no upper bound.
QCoro::Task<> CastSession::seekTo(int target)
{
    if (!m_casting.device)
        co_return;
    if (m_duration > 0)
        target = std::min(target, m_duration);
    target = std::max(target, 0);
    m_position = target;
    m_maxPosition = target;
    m_zeroReadings = 0;
    m_nearEnd = m_duration >= 1 && seconds(m_duration - target) <= nearEndWithin;
    emit changed();
    const RendererHandle device = m_casting.device;
    try {
        co_await device->seek(CastTime::text(target));
    } catch (const AppError &error) {
        CastLogging::dropped("Seek", error);
    }
}

QCoro::Task<> CastSession::seekBy(int step)
{
    // Steps from the locally counted position; seekTo clamps the sum, so 10 with a step of -30
    // becomes 0.
    return seekTo(m_position + step);
}

QCoro::Task<> CastSession::changeTvVolume(int step)
{
    if (!m_casting.device)
        co_return;
    const RendererHandle device = m_casting.device;
    try {
        co_await device->changeVolume(step);
    } catch (const AppError &error) {
        CastLogging::dropped("Volume change", error);
    }
}

QCoro::Task<> CastSession::pause()
{
    if (!m_casting.device)
        co_return;
    QPointer<CastSession> self(this);
    // Shown as paused before the TV answers, which also stops the local counting; a refusal takes
    // it back below.
    m_paused = true;
    emit changed();
    const RendererHandle device = m_casting.device;
    bool refused = false;
    try {
        co_await device->pause();
    } catch (const AppError &error) {
        CastLogging::dropped("Pause", error);
        refused = true;
    }
    if (refused && self) {
        m_paused = false;
        emit changed();
    }
}

QCoro::Task<> CastSession::resume()
{
    if (!m_casting.device)
        co_return;
    m_paused = false;
    emit changed();
    const RendererHandle device = m_casting.device;
    try {
        co_await device->play();
    } catch (const AppError &error) {
        CastLogging::dropped("Play to resume", error);
    }
}

// Makes the session idle before waiting for the TV: the position is saved before it is cleared,
// and the device is taken out of m_casting so that connected() is false at once. Moving m_media on
// drops a reading still under way. The video's episodes and bvid stay in m_casting.
QCoro::Task<> CastSession::stop()
{
    _cancelPoller();
    m_lastStopPosition = m_position;
    const RendererHandle device = std::exchange(m_casting.device, nullptr);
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
    } catch (const AppError &error) {
        CastLogging::dropped("Stop", error);
    }
}

// Puts one episode on the TV from its beginning; `index` must lie within the episodes. m_media
// moves on before the first wait, so readings of the old media are dropped even while the address
// is being fetched. The playback fields change only after the TV accepted both commands; an error
// leaves them describing the old episode, which the callers rely on when they recover.
QCoro::Task<> CastSession::_push(int index)
{
    QPointer<CastSession> self(this);
    ++m_media;
    const Episode episode = m_casting.episodes.at(index);
    const RendererHandle device = m_casting.device;
    const QString url = co_await m_client.castUrl(episode.bvid(), episode.cid(), m_quality);
    co_await device->setTransportUri(url, episode.title());
    co_await device->play();
    if (!self)
        co_return;
    // _seekWhenReady compares the TV's reported address with this to recognise the new media.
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

// Reads the TV once a second, for up to 20 attempts, until it reports the new media with a
// duration, and sends seeks until it stands near the target. Failed readings and seeks are logged
// and the loop goes on; a change of device ends it. Targets up to 5 s return at once.
QCoro::Task<> CastSession::_seekWhenReady(int target)
{
    if (!m_casting.device || seconds(target) <= noSeekUpTo)
        co_return;
    QPointer<CastSession> self(this);
    const RendererHandle device = m_casting.device;
    m_position = target;
    emit changed();

    const QString targetText = CastTime::text(target);
    bool sameMedia = false;
    int seeksSent = 0;
    std::optional<int> lastSeekAttempt;
    for (int attempt = 0; attempt < seekWaitAtMost / seekAttemptEvery; ++attempt) {
        co_await Clock::current().sleep(seekAttemptEvery);
        if (!self || m_casting.device != device)
            co_return;
        std::optional<PositionInfo> reading;
        try {
            reading = co_await device->positionInfo();
        } catch (const AppError &error) {
            CastLogging::dropped("Reading while bringing the TV to its start", error);
        }
        if (!self || m_casting.device != device)
            co_return;
        if (!reading)
            continue;
        const seconds at(reading->relTime);
        // A TV may go on reporting the media it played before for a while.
        sameMedia = sameMedia || reading->trackUri == m_lastUrl || at <= noSeekUpTo;
        if (!sameMedia || reading->trackDuration <= 0)
            continue;
        // For a target of 600 a reading of 585 has arrived. For a target of 12 the tolerance alone
        // would reach down to -3, so the first condition keeps a TV still at its beginning from
        // counting as arrived.
        if (at >= noSeekUpTo && at >= seconds(target) - arrivedWithin) {
            m_duration = reading->trackDuration;
            m_position = reading->relTime;
            m_maxPosition = reading->relTime;
            m_zeroReadings = 0;
            m_nearEnd = seconds(reading->trackDuration) - at <= nearEndWithin;
            emit changed();
            co_return;
        }
        // With a TV that is ready at once but never arrives, the seeks go out at attempts 0, 3 and
        // 6; the remaining attempts only read.
        const bool seekDue = !lastSeekAttempt || (attempt - *lastSeekAttempt) * seekAttemptEvery >= seeksApart;
        if (seeksSent < seeksAtMost && seekDue) {
            try {
                co_await device->seek(targetText);
            } catch (const AppError &error) {
                CastLogging::dropped("Seek to the start", error);
            }
            if (!self)
                co_return;
            lastSeekAttempt = attempt;
            ++seeksSent;
        }
    }
    // The TV never arrived, so the target shown since the beginning gives way to where the TV
    // really stands, or to 0 if it doesn't answer.
    std::optional<PositionInfo> last;
    try {
        last = co_await device->positionInfo();
    } catch (const AppError &error) {
        CastLogging::dropped("Last reading after the seeks", error);
    }
    if (!self || m_casting.device != device)
        co_return;
    m_position = last ? last->relTime : 0;
    m_maxPosition = m_position;
    emit changed();
}

int CastSession::_savedSecFor(int index) const
{
    if (index < 0 || index >= m_casting.episodes.size())
        return 0;
    const auto saved = WatchProgress::savedPosition(m_history, m_casting.bvid, m_casting.episodes.at(index));
    return int(duration_cast<seconds>(saved).count());
}

// Cancelling first gives the new loop a fresh generation; an older loop finds the difference after
// its next sleep and ends, so two never count seconds together.
void CastSession::_startPoller()
{
    _cancelPoller();
    m_polling = true;
    _runPoller(m_pollGeneration);
}

void CastSession::_cancelPoller()
{
    ++m_pollGeneration;
    m_polling = false;
}

QCoro::Task<> CastSession::_runPoller(quint64 generation)
{
    QPointer<CastSession> self(this);
    while (true) {
        co_await Clock::current().sleep(pollPeriod);
        if (!self || generation != m_pollGeneration)
            co_return;
        _pollTick();
    }
}

// Ticks 1, 2 and 3 each add a second and tick 4 reads the TV. The local count leaves m_maxPosition
// alone, which therefore holds only seek targets and positions the TV reported.
void CastSession::_pollTick()
{
    if (!m_casting.device)
        return;
    ++m_tickCount;
    if (m_tickCount % (readingPeriod / pollPeriod) == 0) {
        // Not awaited, so a slow TV doesn't hold up the poller; readings may overlap, and the
        // m_media check in _tick sorts out those from before a push.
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
    if (!m_casting.device || m_busy)
        co_return;
    QPointer<CastSession> self(this);
    ScreenAwake::refresh();
    const quint64 media = m_media;
    const RendererHandle device = m_casting.device;
    std::optional<PositionInfo> reading;
    try {
        reading = co_await device->positionInfo();
    } catch (const AppError &error) {
        CastLogging::dropped("Reading", error);
    }
    // The answer speaks of a media that is no longer the TV's, or another
    // operation is replacing it: acting on it could move on twice.
    if (!self || media != m_media || m_busy)
        co_return;
    if (!reading) {
        // A TV that stops answering close to the end is taken to have finished the episode;
        // anywhere else one lost reading changes nothing.
        if (m_nearEnd && !m_paused)
            co_await _advance();
        co_return;
    }
    const int duration = reading->trackDuration;
    const int position = reading->relTime;
    if (duration <= 0) {
        // The counter goes up only when the first two conditions hold, so a paused TV or one still
        // loading never adds to it. Two such readings are needed, and progress past m_maxPosition
        // clears the count.
        if (!m_paused && seconds(m_maxPosition) > seenBeforeZeroCounts && ++m_zeroReadings >= zeroReadingsToAdvance)
            co_await _advance();
        co_return;
    }
    m_duration = duration;
    m_position = position;
    // Getting past the furthest point shows that the TV plays, even if it was resumed without this
    // session, so the pause is lifted.
    if (position > m_maxPosition) {
        m_paused = false;
        m_maxPosition = position;
        m_zeroReadings = 0;
    }
    emit changed();
    _recordHistory();
    if (m_paused)
        co_return;

    const seconds remaining(duration - position);
    // The order matters. With a duration of 1500, position 1497 advances at once and 1485 only
    // marks the end as near; a following 1 then advances as a restart. Without that mark, position
    // 0 must be read twice after more than 30 s were seen.
    if (remaining <= advanceWithin) {
        co_await _advance();
    } else if (remaining <= nearEndWithin && position > 0) {
        m_nearEnd = true;
    } else if (m_nearEnd && seconds(position) <= backAtStartWithin) {
        co_await _advance();
    } else if (position == 0 && seconds(m_maxPosition) > seenBeforeZeroCounts) {
        if (++m_zeroReadings >= zeroReadingsToAdvance)
            co_await _advance();
    }
}

void CastSession::_recordHistory()
{
    const std::optional<Episode> episode = currentEpisode();
    if (m_casting.bvid.isEmpty() || !episode)
        return;
    if (std::optional<HistoryEntry> entry =
            WatchProgress::entryFor({m_casting.bvid, m_casting.title, m_casting.cover}, *episode,
                                    seconds(m_position), seconds(m_duration)))
        m_history.record(std::move(*entry));
}

// Pushes the next episode if there is one. Clearing m_nearEnd first also serves the last episode,
// where a later missing reading then doesn't come back here.
QCoro::Task<> CastSession::_advance()
{
    m_nearEnd = false;
    if (m_index + 1 >= m_casting.episodes.size())
        co_return;
    QPointer<CastSession> self(this);
    BusyScope busy(this);
    try {
        co_await _push(m_index + 1);
        // _push has already set m_index to the new episode, so this looks up that episode's saved
        // position.
        if (self)
            co_await _seekWhenReady(_savedSecFor(m_index));
    } catch (const AppError &error) {
        // The session stays on the old episode and reads on.
        CastLogging::dropped("Move to the next episode", error);
    }
}

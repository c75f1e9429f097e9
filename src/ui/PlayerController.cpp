/*
 * Runs one video page from its QML start to its destruction. start() gets the engine, wires its
 * signals and hands over to _setup(), which loads the details, picks episode and position and
 * calls _play(). Taps, the end of an episode and the end of a cast lead back to _play(), which
 * sends the episode to a connected TV or opens it locally. These steps are coroutines, and the
 * page may go during a wait, so they check a QPointer to it before they touch a member again. An
 * AppError caught on the way goes through _fail() to the page's error text.
 */
#include "PlayerController.h"

#include "Navigator.h"
#include "base/AppError.h"
#include "base/Clock.h"
#include "base/TimeText.h"
#include "cast/CastSession.h"
#include "history/HistoryLogging.h"
#include "history/WatchHistory.h"
#include "history/WatchProgress.h"
#include "parental/ScreenTime.h"
#include "playback/MpvPlayer.h"
#include "playback/ScreenAwake.h"
#include "service/BiliClient.h"
#include "CastSheetController.h"

#include <QPointer>
#include <QRegularExpression>
#include <QVariantMap>

using namespace std::chrono;

namespace {

int nextId = 1;

} // namespace

// QML makes the controller: nothing here may throw, so the engine waits for the start.
PlayerController::PlayerController(QObject *parent)
    : PlayerController([] { return std::make_unique<MpvPlayer>(); }, BiliClient::i(), WatchHistory::i(),
                       &ScreenTime::i(), Navigator::i(), &CastSession::i(), parent)
{
}

PlayerController::PlayerController(EngineFactory makeEngine, BiliClient &client, WatchHistory &history,
                                   ScreenTime *screenTime, Screens &screens, CastLink *cast, QObject *parent)
    : QObject(parent), m_makeEngine(std::move(makeEngine)), m_client(client), m_history(history),
      m_screenTime(screenTime), m_screens(screens), m_cast(cast), m_id(nextId++)
{
}

// The factory stays empty, so `engine` must not be null: start() would call the empty function,
// and that throws std::bad_function_call, not an AppError.
PlayerController::PlayerController(std::unique_ptr<PlayerEngine> engine, BiliClient &client, WatchHistory &history,
                                   ScreenTime *screenTime, Screens &screens, CastLink *cast, QObject *parent)
    : PlayerController(EngineFactory(), client, history, screenTime, screens, cast, parent)
{
    m_player = std::move(engine);
}

PlayerController::~PlayerController()
{
    // An unstarted page took no hook and no awake guard, and m_player, used unchecked below, may
    // be null.
    if (!m_started)
        return;
    if (m_cast)
        disconnect(m_cast, nullptr, this, nullptr);
    if (m_screenTime) {
        m_screenTime->removePauseHook(this);
        m_screenTime->setLocalPlaying(false);
    }
    ScreenAwake::release();
    // Cut before the engine goes: a signal during its shutdown could start the next episode or
    // report playing again.
    disconnect(m_player.get(), nullptr, this, nullptr);
    // Reads the last position from the engine, so it has to come before the reset.
    _record();
    m_player.reset();
}

// Loads nothing by itself: _setup() reads the id, so it must be set before start().
void PlayerController::setBvid(const QString &bvid)
{
    if (bvid == m_bvid)
        return;
    m_bvid = bvid;
    emit bvidChanged();
    emit castChanged(); // whether the TV plays this page's video
}

QString PlayerController::timeText() const
{
    return TimeText::playerClock(positionSec()) + QStringLiteral(" / ") + TimeText::playerClock(durationSec());
}

QString PlayerController::title() const
{
    if (!m_info)
        return {};
    const QList<Episode> &episodes = m_info->episodes();
    if (episodes.size() > 1 && m_index >= 0 && m_index < episodes.size())
        return episodes[m_index].title();
    return m_info->title();
}

QVariantList PlayerController::episodes() const
{
    QVariantList list;
    if (!m_info)
        return list;
    for (const Episode &episode : m_info->episodes())
        list.append(QVariantMap{{"title", episode.title()}, {"pic", episode.pic()}});
    return list;
}

void PlayerController::start()
{
    // Starts once; a page whose engine could not be made keeps its error and does not try again.
    if (m_started || !m_error.isEmpty())
        return;
    if (!m_player) {
        try {
            m_player = m_makeEngine();
        } catch (const AppError &error) {
            _fail(error.text());
            return;
        }
        emit engineChanged();
    }
    // Set only when the engine exists, because the destructor takes it as proof that m_player can
    // be used.
    m_started = true;
    connect(m_player.get(), &PlayerEngine::completedChanged, this, [this](bool completed) {
        if (completed)
            _autoNext();
    });
    connect(m_player.get(), &PlayerEngine::playingChanged, this, [this](bool playing) {
        if (m_screenTime)
            m_screenTime->setLocalPlaying(playing);
        emit playingChanged();
    });
    connect(m_player.get(), &PlayerEngine::positionChanged, this, &PlayerController::positionChanged);
    connect(m_player.get(), &PlayerEngine::durationChanged, this, &PlayerController::durationChanged);
    connect(m_player.get(), &PlayerEngine::positionChanged, this, &PlayerController::timeTextChanged);
    connect(m_player.get(), &PlayerEngine::durationChanged, this, &PlayerController::timeTextChanged);
    if (m_screenTime)
        m_screenTime->addPauseHook(this, [this] { m_player->pause(); });
    if (m_cast)
        connect(m_cast, &CastLink::changed, this, &PlayerController::_onCastChanged);
    // Taken now so that a page opened for the TV's video notices when that cast ends, even if that
    // is the first change it hears of.
    m_wasCastingHere = _castingHere();
    ScreenAwake::acquire();
    _setup();
}

QCoro::Task<> PlayerController::_setup()
{
    QPointer<PlayerController> self(this);
    int startIndex = 0;
    milliseconds startPos{0};
    try {
        co_await m_player->setOption(QStringLiteral("referrer"), QString::fromLatin1(m_client.referer()));
        if (!self)
            co_return;
        co_await m_player->setOption(QStringLiteral("user-agent"), QString::fromLatin1(BiliClient::userAgent));
        if (!self)
            co_return;
        ViewInfo detail = co_await m_client.viewInfo(m_bvid);
        if (!self)
            co_return;
        if (_castingHere()) {
            // Opened for the video on the TV: the page follows the TV.
            m_info = std::move(detail);
            _setCurrent(m_cast->index());
            emit infoChanged();
            // The engine opens nothing for now; _onCastChanged() calls _play() once the cast ends.
            co_return;
        }
        co_await m_history.load();
        if (!self)
            co_return;
        startIndex = detail.startIndex();
        // Both ids must match. If the saved episode is not in the list, the video's own start
        // episode plays from 0.
        if (const std::optional<HistoryEntry> entry = m_history.find(m_bvid)) {
            const QList<Episode> &episodes = detail.episodes();
            for (int i = 0; i < episodes.size(); ++i) {
                if (episodes[i].bvid() == entry->epBvid() && episodes[i].cid() == entry->cid()) {
                    startIndex = i;
                    startPos = milliseconds(entry->positionMs());
                    break;
                }
            }
        }
        m_info = std::move(detail);
    } catch (const AppError &error) {
        if (self)
            _fail(error.text());
        co_return;
    }
    _setCurrent(startIndex);
    // _setCurrent() stays silent when the start is episode 0, the initial index, so `loaded` needs
    // its own signal.
    emit infoChanged();
    co_await _play(startIndex, startPos);
}

// Needs m_info and a valid index, as at() does not check the range in release builds.
QCoro::Task<> PlayerController::_play(int index, milliseconds start, bool paused)
{
    _setCurrent(index);
    if (castConnected()) {
        co_await _playOnTv(index, start);
        co_return;
    }
    QPointer<PlayerController> self(this);
    const Episode episode = m_info->episodes().at(index);
    const bool useStart = start > startThreshold;
    try {
        const PlaySource source = co_await m_client.playUrl(episode.bvid(), episode.cid());
        if (!self)
            co_return;
        PlayerEngine::Headers headers;
        headers.append(qMakePair(QByteArray("Referer"), m_client.referer()));
        headers.append(qMakePair(QByteArray("User-Agent"), QByteArray(BiliClient::userAgent)));
        std::optional<milliseconds> offset;
        if (useStart)
            offset = start;
        co_await m_player->open(source.videoUrl(), headers, offset, source.audioUrl(), paused);
        if (!self)
            co_return;
        if (m_rate != 1.0) {
            co_await m_player->setRate(m_rate);
            if (!self)
                co_return;
        }
    } catch (const AppError &error) {
        if (self)
            _fail(error.text());
        co_return;
    }
    // Not awaited, so its two-second sleep holds up neither the recording nor _autoNext(), which
    // waits for this coroutine.
    if (useStart)
        _checkStart(index, start);
    _record();
    // m_recording is never reset: one loop serves the page through all its episodes, however often
    // _play() runs.
    if (!m_recording) {
        m_recording = true;
        _recordEvery();
    }
}

QCoro::Task<> PlayerController::_playOnTv(int index, milliseconds start)
{
    QPointer<PlayerController> self(this);
    try {
        // The TV already has this list, so an index is enough and `start` is not passed. A new
        // cast gets whole seconds: 12900 ms becomes 12.
        if (_castingHere()) {
            co_await m_cast->playIndex(index);
        } else {
            // Named: g++ 12 destroys an aggregate temporary inside co_await twice.
            CastRequest request{.episodes = m_info->episodes(),
                                .index = index,
                                .bvid = m_bvid,
                                .title = m_info->title(),
                                .cover = m_info->pic(),
                                .startSec = int(duration_cast<seconds>(start).count())};
            co_await m_cast->castContent(std::move(request));
        }
    } catch (const AppError &error) {
        if (self)
            _fail(error.text());
    }
}

// The engine may land away from the asked start (a stream without an index,
// a keyframe far off); one late look puts it right.
QCoro::Task<> PlayerController::_checkStart(int index, milliseconds start)
{
    QPointer<PlayerController> self(this);
    co_await Clock::current().sleep(startCheckDelay);
    if (!self || m_index != index)
        co_return;
    // Two seconds of playing, even at double speed, move only 4 s and stay under the threshold.
    // Asked for 60 s, 64 s is left alone, while 70 s or 50 s seeks back to 60 s.
    const microseconds away = m_player->position() - start;
    if (away > startThreshold || away < -startThreshold)
        m_player->seek(start);
}

QCoro::Task<> PlayerController::_recordEvery()
{
    QPointer<PlayerController> self(this);
    // Ends only with the page. It sleeps first because _play() has just recorded, and while a TV
    // is connected it goes on with _record() doing nothing.
    while (true) {
        co_await Clock::current().sleep(recordPeriod);
        if (!self)
            co_return;
        _record();
    }
}

void PlayerController::_record()
{
    // While a TV is connected the cast session keeps the history.
    if (castConnected())
        return;
    if (!m_info) {
        qCDebug(lcHistory).noquote() << QStringLiteral("[history] skip: info null");
        return;
    }
    const microseconds position = m_player->position();
    const microseconds duration = m_player->duration();
    qCDebug(lcHistory).noquote() << QStringLiteral("[history][%1] tick pos=%2 dur=%3")
                                        .arg(m_id)
                                        .arg(TimeText::logDuration(position), TimeText::logDuration(duration));
    const Episode &episode = m_info->episodes().at(m_index);
    if (std::optional<HistoryEntry> entry =
            WatchProgress::entryFor({m_bvid, m_info->title(), m_info->pic()}, episode, position, duration))
        m_history.record(std::move(*entry));
}

QCoro::Task<> PlayerController::_autoNext()
{
    // A second completion while the next episode loads must not advance again: going from 2 to 3,
    // _play() has already set m_index to 3, so it would jump to 4.
    if (!m_info || m_advancing)
        co_return;
    const int next = m_index + 1;
    if (next >= m_info->episodes().size())
        co_return;
    QPointer<PlayerController> self(this);
    m_advancing = true;
    co_await _play(next, _savedPos(next));
    if (self)
        m_advancing = false;
}

milliseconds PlayerController::_savedPos(int index) const
{
    if (!m_info || index < 0 || index >= m_info->episodes().size())
        return milliseconds::zero();
    return WatchProgress::savedPosition(m_history, m_bvid, m_info->episodes().at(index));
}

bool PlayerController::_castingHere() const
{
    // castConnected() comes first because it also covers a null m_cast.
    return castConnected() && m_cast->bvid() == m_bvid;
}

void PlayerController::_onCastChanged()
{
    // Follows the TV to another episode, or takes over when the cast of this video ends. If the TV
    // turns to another video while connected, nothing plays here, and as m_wasCastingHere then
    // becomes false, the end of that cast starts nothing either.
    const bool castingHere = _castingHere();
    if (castingHere && m_cast->index() != m_index) {
        _setCurrent(m_cast->index());
    } else if (m_wasCastingHere && !castConnected() && m_info) {
        // The cast of this video ended: go on here where the TV stopped. A
        // lock page ended it: the episode waits there, paused, behind the lock.
        const bool locked = m_screenTime && m_screenTime->lockKind().has_value();
        _play(m_index, seconds(m_cast->lastStopPosition()), locked);
    }
    m_wasCastingHere = castingHere;
    emit castChanged();
}

void PlayerController::_tapEpisode(int index)
{
    // A tap on the current episode does not restart it; the range check guards at() in _play().
    if (index == m_index || !m_info || index < 0 || index >= m_info->episodes().size())
        return;
    _play(index, _savedPos(index));
}

void PlayerController::pickRate(double rate)
{
    if (rate != m_rate) {
        m_rate = rate;
        emit rateChanged();
    }
    // Without an engine the choice waits in m_rate, and _play() applies it after opening.
    if (m_player)
        m_player->setRate(rate);
}

QCoro::Task<> PlayerController::_pickRate()
{
    static const QList<double> rates{0.75, 1.0, 1.25, 1.5, 2.0};
    QStringList labels;
    for (double rate : rates)
        labels.append(_rateLabel(rate));
    QPointer<PlayerController> self(this);
    const std::optional<int> chosen = co_await m_screens.choose(
        ActionChoice::markingCurrent(QStringLiteral("播放速度"), labels, int(rates.indexOf(m_rate))));
    if (!self || !chosen)
        co_return;
    const int index = *chosen;
    if (index >= 0 && index < rates.size())
        pickRate(rates[index]);
}

void PlayerController::_showCast()
{
    // _castRequest() reads m_info unchecked, so no sheet opens before the details are there.
    if (m_info)
        m_screens.showCastSheet(this);
}

CastRequest PlayerController::_castRequest() const
{
    int startSec = 0;
    // While the TV plays this video, the position comes from the TV, so picking another device
    // goes on from there.
    if (_castingHere())
        startSec = m_cast->position();
    else if (m_player)
        startSec = int(duration_cast<seconds>(m_player->position()).count());
    return {m_info->episodes(), m_index, m_bvid, m_info->title(), m_info->pic(), startSec};
}

void PlayerController::prepareCastSheet(CastSheetController *sheet)
{
    if (!sheet || !m_info)
        return;
    // The cast may start after this page has gone.
    sheet->setRequest(_castRequest(), [self = QPointer<PlayerController>(this)] {
        if (self && self->m_player)
            self->m_player->pause();
    });
}

void PlayerController::togglePause()
{
    if (!m_player)
        return;
    if (m_player->playing())
        m_player->pause();
    else
        m_player->resume();
}

void PlayerController::seekTo(double seconds)
{
    if (m_player)
        m_player->seek(milliseconds(qint64(seconds * 1000)));
}

void PlayerController::toggleMute()
{
    // From 40, the first call keeps 40 and sets 0, the second sets 40 again. A 0 set through
    // setVolume() is not noted, so the next call gives the volume of the last mute, or 100 if
    // there was none.
    if (m_volume > 0) {
        m_volumeBeforeMute = m_volume;
        setVolume(0);
    } else {
        setVolume(m_volumeBeforeMute);
    }
}

void PlayerController::setVolume(int percent)
{
    percent = qBound(0, percent, 100);
    if (percent == m_volume)
        return;
    m_volume = percent;
    if (m_player)
        m_player->setVolume(percent);
    emit volumeChanged();
}

QString PlayerController::_rateLabel(double rate)
{
    // Two fixed decimals make sure the zeros cut off stand after the point: 1.00 gives 1x, 1.50
    // gives 1.5x and 0.75 keeps both digits. A bare 10 would lose its zero.
    QString text = QString::number(rate, 'f', 2);
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    const QRegularExpressionMatch match = trailingZeros.match(text);
    if (match.hasMatch())
        text.remove(match.capturedStart(), match.capturedLength());
    return text + u'x';
}

void PlayerController::_setCurrent(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    emit currentChanged();
    emit infoChanged(); // the title follows the episode
}

void PlayerController::_fail(const QString &text)
{
    m_error = text;
    emit errorChanged();
}

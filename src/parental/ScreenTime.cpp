#include "ScreenTime.h"

#include "KidLock.h"
#include "base/Clock.h"
#include "base/Screens.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;

namespace {
const QString dayKey = QStringLiteral("st_day");
const QString todayKey = QStringLiteral("st_today_sec");
const QString unlockedKey = QStringLiteral("st_daily_unlocked");
// Integer, seconds east of UTC in force when "st_day" began; absent: the
// offset in force at start. The day ends at midnight of that zone.
const QString dayOffsetKey = QStringLiteral("st_day_offset_sec");
// Integer, the continuous watching count in seconds; absent: 0.
const QString continuousKey = QStringLiteral("st_continuous_sec");
// Integer, wall-clock seconds since the epoch (UTC) of the last watched
// second, so a restart knows how long the pause was; absent: 0 (long ago).
const QString lastWatchedKey = QStringLiteral("st_last_watched_at");
// Integer, wall-clock seconds since the epoch (UTC) at which the running rest
// break ends; absent or 0: no break.
const QString restUntilKey = QStringLiteral("st_rest_until");
// Integer, seconds the parent added to the daily limit of "st_day"; absent: 0.
const QString extraKey = QStringLiteral("st_today_extra_sec");
// Text, the night on which the parent lifted bedtime, as the date its window
// began in the form of "st_day"; absent or "": none.
const QString bedtimeLiftedKey = QStringLiteral("st_bedtime_lifted");
// Text, a JSON object from days in the form of "st_day" to the seconds
// watched on them, for the last 30 days up to "st_day"; older days are
// dropped at each write; absent: no days.
const QString totalsKey = QStringLiteral("st_daily_totals");
constexpr int keptDays = 30;
constexpr int ticksPerSave = 15;
// What a day's total counts as when its stored value cannot be trusted: the
// limit is reached, whatever the parent has set.
constexpr int forfeitedDaySec = 24 * 3600;
// No day holds more than this, even one stretched by a move across time zones.
constexpr int longestDaySec = 2 * 24 * 3600;
// A wait on the clock much longer than a second means the machine slept or
// the application hung: nobody watched meanwhile, and no break went by.
constexpr qint64 mostSecondsPerWake = 5;
} // namespace

const QString ScreenTime::moreTimeText = QStringLiteral("再看 15 分钟");
const QString ScreenTime::noLimitTodayText = QStringLiteral("今天不再限制");

ScreenTime::ScreenTime(AppSettings &settings, KidLock &kidLock, QObject *parent)
    : QObject(parent), m_settings(settings), m_kidLock(kidLock)
{
}

ScreenTime::~ScreenTime()
{
    ++m_clockGeneration;
}

ScreenTime &ScreenTime::i()
{
    static ScreenTime screenTime(AppSettings::i(), KidLock::i());
    return screenTime;
}

void ScreenTime::init(Screens &screens)
{
    m_screens = &screens;
    // Picking up a break or a pause needs the parent's limits, which the
    // root gate has not loaded yet at this point of the start.
    m_settings.load();
    const QDateTime now = Clock::current().now();
    restore(now);
    _rollDay(now);
    // Inside bedtime a start shows the lock page at once, as a break does.
    if (!m_lockKind && bedtimeNight(now)) {
        m_lockKind = LockKind::Bedtime;
        m_lockPageOwed = true;
        showOwedLockPage();
    }
    runClock(++m_clockGeneration);
}

void ScreenTime::restore(const QDateTime &now)
{
    QSettings &store = Preferences::store();
    m_lastNow = now;
    const qint64 nowSec = now.toSecsSinceEpoch();

    m_dayOffsetSec = Preferences::readStored(dayOffsetKey, Preferences::readInt).value_or(now.offsetFromUtc());

    // Anything that cannot be read costs the day its remaining time rather than resetting it.
    bool forfeit = false;
    const QVariant day = store.value(dayKey);
    m_day.clear();
    m_dayDate = {};
    if (const QString text = day.toString(); !text.isEmpty()) {
        m_dayDate = parseDay(text);
        if (m_dayDate.isValid()) {
            m_day = text;
        } else {
            Preferences::reportUnreadable(dayKey, day);
            forfeit = true;
            m_dayDate = now.toUTC().addSecs(m_dayOffsetSec).date();
            m_day = _fmtDay(m_dayDate);
            m_dirty = true;
        }
    }
    const QVariant today = store.value(todayKey);
    const std::optional<int> todaySec = Preferences::readInt(today);
    m_todaySec = today.isValid() ? todaySec.value_or(-1) : 0;
    if (m_todaySec < 0 || m_todaySec > longestDaySec) {
        Preferences::reportUnreadable(todayKey, today);
        forfeit = true;
    }
    if (forfeit) {
        m_todaySec = forfeitedDaySec;
        m_dirty = true;
    }
    m_dailyUnlocked = Preferences::readStored(unlockedKey, Preferences::readBool).value_or(false);
    m_extraSec = std::clamp(Preferences::readStored(extraKey, Preferences::readInt).value_or(0), 0, longestDaySec);
    m_bedtimeLifted = store.value(bedtimeLiftedKey).toString();
    restoreTotals();

    // A pause that began before the restart goes on; a clock turned back since counts as no pause.
    const int restSec = m_settings.restMin() * 60;
    const int continuous = Preferences::readInt(store.value(continuousKey)).value_or(0);
    m_lastWatchedAt = Preferences::readInteger(store.value(lastWatchedKey)).value_or(0);
    const qint64 pause = std::max<qint64>(0, nowSec - m_lastWatchedAt);
    if (continuous > 0 && pause < restSec) {
        m_continuousSec = continuous;
        m_idleSec = int(pause);
    }

    // A break goes on where it was; a clock turned back since cannot make it longer than a whole break.
    const qint64 restUntil = Preferences::readInteger(store.value(restUntilKey)).value_or(0);
    const qint64 restLeft = std::min<qint64>(restUntil - nowSec, restSec);
    if (restLeft > 0) {
        m_lockKind = LockKind::Rest;
        m_restLeftSec = int(restLeft);
        m_lockPageOwed = true;
        showOwedLockPage();
    }
}

// A day that cannot be read is left out; the others are kept.
void ScreenTime::restoreTotals()
{
    m_totals.clear();
    const QVariant stored = Preferences::store().value(totalsKey);
    if (!stored.isValid())
        return;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!document.isObject()) {
        Preferences::reportUnreadable(totalsKey, stored);
        return;
    }
    const QJsonObject days = document.object();
    for (auto day = days.begin(); day != days.end(); ++day) {
        const QDate date = parseDay(day.key());
        const double seconds = day.value().toDouble(-1);
        if (date.isValid() && seconds >= 0 && seconds <= longestDaySec)
            m_totals.insert(date, int(seconds));
        else
            Preferences::reportUnreadable(totalsKey, day.key());
    }
}

std::optional<QDate> ScreenTime::bedtimeNight(const QDateTime &now) const
{
    if (!m_settings.bedtimeOn())
        return std::nullopt;
    const int start = m_settings.bedtimeStartMin() * 60;
    const int end = m_settings.bedtimeEndMin() * 60;
    const int second = now.time().msecsSinceStartOfDay() / 1000;
    std::optional<QDate> night;
    if (start < end) {
        if (second >= start && second < end)
            night = now.date();
    } else if (start > end) { // across midnight
        if (second >= start)
            night = now.date();
        else if (second < end)
            night = now.date().addDays(-1);
    }
    if (night && _fmtDay(*night) == m_bedtimeLifted)
        return std::nullopt;
    return night;
}

// Bedtime takes over from a break; a daily lock stays what it is.
void ScreenTime::followBedtime(const QDateTime &now)
{
    const bool bedtime = bedtimeNight(now).has_value();
    if (bedtime && (!m_lockKind || m_lockKind == LockKind::Rest)) {
        m_restLeftSec = 0;
        _lock(LockKind::Bedtime);
        emit changed();
    } else if (!bedtime && m_lockKind == LockKind::Bedtime) {
        _unlock();
    }
}

int ScreenTime::bedtimeEndMin() const
{
    return m_settings.bedtimeEndMin();
}

bool ScreenTime::bedtimeEndsTomorrow() const
{
    return m_lastNow.time().msecsSinceStartOfDay() >= m_settings.bedtimeEndMin() * 60 * 1000;
}

int ScreenTime::dailyLimitSec() const
{
    return m_settings.dailyLimitMin() * 60 + m_extraSec;
}

QList<int> ScreenTime::recentDays(int days) const
{
    QList<int> seconds;
    for (int back = days - 1; back >= 0; --back) {
        const QDate date = m_dayDate.addDays(-back);
        seconds.append(back == 0 ? m_todaySec : m_totals.value(date, 0));
    }
    return seconds;
}

// The screens of a start exist only once the window is shown, after init.
void ScreenTime::showOwedLockPage()
{
    if (!m_lockPageOwed || !m_screens)
        return;
    m_lockPage = m_screens->showLockPage(this);
    m_lockPageOwed = !m_lockPage;
}

QCoro::Task<> ScreenTime::runClock(quint64 generation)
{
    QPointer<ScreenTime> self(this);
    std::chrono::milliseconds counted = Clock::current().monotonic();
    while (true) {
        const std::chrono::milliseconds begun = Clock::current().monotonic() - counted;
        co_await Clock::current().sleep(1s - begun % 1s);
        if (!self || m_clockGeneration != generation)
            co_return;
        const std::chrono::milliseconds now = Clock::current().monotonic();
        if (now < counted) { // another clock was installed
            counted = now;
            continue;
        }
        const qint64 seconds = (now - counted) / 1s;
        counted += seconds * 1s;
        for (qint64 second = 0; second < std::min(seconds, mostSecondsPerWake); ++second)
            tick(Clock::current().now());
    }
}

void ScreenTime::tick(const QDateTime &now)
{
    m_lastNow = now;
    _rollDay(now);
    showOwedLockPage();
    followBedtime(now);
    bool watching = false;
    if (m_lockKind == LockKind::Rest) {
        if (--m_restLeftSec <= 0)
            _unlock();
        // Keeps the stored end of the break in step with the wall clock, should it be moved.
        m_dirty = true;
        emit changed();
    } else {
        // Nothing counts while a daily lock is on.
        watching = !m_lockKind && (m_localPlaying || m_castPlaying);
    }
    if (watching) {
        ++m_continuousSec;
        ++m_todaySec;
        m_idleSec = 0;
        m_lastWatchedAt = now.toSecsSinceEpoch();
        m_dirty = true;
        const int dailyLimitMin = m_settings.dailyLimitMin();
        const int restAfterMin = m_settings.restAfterMin();
        if (dailyLimitMin >= 1 && !m_dailyUnlocked && m_todaySec >= dailyLimitSec()) {
            _lock(LockKind::Daily);
        } else if (restAfterMin > 0 && m_continuousSec >= restAfterMin * 60) {
            m_restLeftSec = m_settings.restMin() * 60;
            _lock(LockKind::Rest);
        } else {
            warnBeforeLock();
        }
        emit changed();
    } else if (m_continuousSec > 0 && !m_lockKind) {
        // A pause as long as one rest break counts as a rest.
        if (++m_idleSec >= m_settings.restMin() * 60) {
            m_continuousSec = 0;
            m_restWarnedMin = 0;
        }
    }
    _maybeSave();
}

// Five minutes and one minute ahead, counted in whole minutes rounded up,
// of the lock that would come first (the daily one when both would come
// together); each at most once before its lock, also when the parent moves the
// limit meanwhile.
void ScreenTime::warnBeforeLock()
{
    const int dailyLimitMin = m_settings.dailyLimitMin();
    const int restAfterMin = m_settings.restAfterMin();
    const std::optional<int> dailyLeft = dailyLimitMin >= 1 && !m_dailyUnlocked
        ? std::optional(dailyLimitSec() - m_todaySec) : std::nullopt;
    const std::optional<int> restLeft = restAfterMin > 0 ? std::optional(restAfterMin * 60 - m_continuousSec)
                                                         : std::nullopt;
    if (!dailyLeft && !restLeft)
        return;
    const bool daily = dailyLeft && (!restLeft || *dailyLeft <= *restLeft);
    const int minutesLeft = ((daily ? *dailyLeft : *restLeft) + 59) / 60;
    int &warnedMin = daily ? m_dailyWarnedMin : m_restWarnedMin;
    if ((minutesLeft != 5 && minutesLeft != 1) || (warnedMin && warnedMin <= minutesLeft))
        return;
    warnedMin = minutesLeft;
    if (!m_screens)
        return;
    m_screens->showToast(daily ? QStringLiteral("今天还能看 %1 分钟").arg(minutesLeft)
                               : QStringLiteral("还有 %1 分钟就要休息啦").arg(minutesLeft));
}

void ScreenTime::addPauseHook(QObject *owner, std::function<void()> pause)
{
    for (PauseHook &hook : m_pauseHooks) {
        if (hook.owner == owner) {
            hook.pause = std::move(pause);
            return;
        }
    }
    m_pauseHooks.append({owner, std::move(pause)});
}

void ScreenTime::removePauseHook(QObject *owner)
{
    m_pauseHooks.removeIf([owner](const PauseHook &hook) { return hook.owner == owner; });
}

QCoro::Task<> ScreenTime::parentUnlock(QPointer<QObject> context)
{
    QPointer<ScreenTime> self(this);
    const bool verified = co_await m_kidLock.verifyParent(context);
    if (!verified || !self)
        co_return;
    if (m_lockKind == LockKind::Daily) {
        if (!m_screens || !context)
            co_return;
        ActionChoice choice;
        choice.title = QStringLiteral("家长解锁");
        choice.actions = QStringList{moreTimeText, noLimitTodayText};
        const std::optional<int> chosen = co_await m_screens->choose(std::move(choice));
        // The lock may have gone meanwhile, or the day changed under it.
        if (!self || !chosen || m_lockKind != LockKind::Daily)
            co_return;
        if (*chosen == 0) {
            // Fifteen minutes from now, even when the day is already past its limit.
            m_extraSec = std::max(m_extraSec, m_todaySec - m_settings.dailyLimitMin() * 60) + moreTimeSec;
            m_dailyWarnedMin = 0;
        } else {
            m_dailyUnlocked = true;
        }
        m_dirty = true;
    } else if (m_lockKind == LockKind::Bedtime) {
        if (const std::optional<QDate> night = bedtimeNight(m_lastNow))
            m_bedtimeLifted = _fmtDay(*night);
        m_dirty = true;
    }
    _unlock();
    _save();
}

QString ScreenTime::_fmtDay(QDate date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QDate ScreenTime::parseDay(const QString &day)
{
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-M-d"));
    return date.isValid() && _fmtDay(date) == day ? date : QDate();
}

// A clock set back never gives the day back, and a move to another time zone
// takes effect at the next midnight of the zone the day began in.
void ScreenTime::_rollDay(const QDateTime &now)
{
    const QDate inDayZone = now.toUTC().addSecs(m_dayOffsetSec).date();
    if (m_dayDate.isValid() && inDayZone <= m_dayDate)
        return;
    // After a move east the zone's own date may be ahead already: starting
    // there keeps the next day from following at once.
    if (m_dayDate.isValid())
        m_totals.insert(m_dayDate, m_todaySec);
    m_dayDate = m_dayDate.isValid() ? std::max(inDayZone, now.date()) : now.date();
    m_dayOffsetSec = now.offsetFromUtc();
    m_day = _fmtDay(m_dayDate);
    m_todaySec = 0;
    m_dailyUnlocked = false;
    m_extraSec = 0;
    m_dailyWarnedMin = 0;
    m_dirty = true;
    // The day's figure on screen starts again from zero now, not at the next watched second.
    emit changed();
}

void ScreenTime::_lock(LockKind kind)
{
    m_lockKind = kind;
    m_dirty = true;
    // Hooks may unregister themselves while they run.
    m_pauseHooks.removeIf([](const PauseHook &hook) { return !hook.owner; });
    const QList<PauseHook> hooks = m_pauseHooks;
    for (const PauseHook &hook : hooks) {
        if (hook.owner)
            hook.pause();
    }
    if (m_castStop) {
        const std::function<void()> stop = m_castStop;
        stop();
    }
    if (m_screens && !m_lockPage)
        m_lockPage = m_screens->showLockPage(this);
    _save();
}

void ScreenTime::_unlock()
{
    m_lockKind.reset();
    m_continuousSec = 0;
    m_idleSec = 0;
    m_restLeftSec = 0;
    m_restWarnedMin = 0;
    m_dirty = true;
    m_lockPageOwed = false;
    const QPointer<QObject> page = std::exchange(m_lockPage, nullptr);
    if (page && m_screens)
        m_screens->hideLockPage(page);
    emit changed();
}

void ScreenTime::_maybeSave()
{
    if (++m_ticksSinceSave >= ticksPerSave)
        _save();
}

void ScreenTime::_save()
{
    m_ticksSinceSave = 0;
    if (!m_dirty)
        return;
    m_dirty = false;
    // A failed write is not reported; the next change writes everything again.
    QSettings &store = Preferences::store();
    store.setValue(dayKey, m_day);
    store.setValue(todayKey, m_todaySec);
    store.setValue(unlockedKey, m_dailyUnlocked);
    store.setValue(dayOffsetKey, m_dayOffsetSec);
    store.setValue(continuousKey, m_continuousSec);
    store.setValue(lastWatchedKey, m_lastWatchedAt);
    const qint64 restUntil = m_lockKind == LockKind::Rest ? m_lastNow.toSecsSinceEpoch() + m_restLeftSec : 0;
    store.setValue(restUntilKey, restUntil);
    store.setValue(extraKey, m_extraSec);
    store.setValue(bedtimeLiftedKey, m_bedtimeLifted);
    if (m_dayDate.isValid()) {
        m_totals.insert(m_dayDate, m_todaySec);
        m_totals.removeIf([oldest = m_dayDate.addDays(1 - keptDays)](const auto &day) { return day.key() < oldest; });
    }
    QJsonObject totals;
    for (auto day = m_totals.cbegin(); day != m_totals.cend(); ++day)
        totals.insert(_fmtDay(day.key()), day.value());
    store.setValue(totalsKey, QString::fromUtf8(QJsonDocument(totals).toJson(QJsonDocument::Compact)));
    Preferences::flush();
}

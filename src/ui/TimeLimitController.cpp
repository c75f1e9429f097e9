/*
 * Presents the viewing limits, bedtime window and watched time as display text and chart data, and
 * writes changes back to the settings. No copy of a value is kept here: getters read the settings
 * or the screen-time record on each call, and the signals of those two objects are passed on so
 * that bindings read again. The three limits share one picking routine, driven by a row that binds
 * a title and options to a settings getter and setter.
 */
#include "TimeLimitController.h"

#include "Navigator.h"
#include "base/TimeText.h"
#include "parental/ScreenTime.h"
#include "settings/AppSettings.h"

#include <QDate>

// The options are minutes and are stored as they stand; 0 is shown as off.
const TimeLimitController::LimitRow TimeLimitController::restAfterRow{
    QStringLiteral("连看多久必须休息"), {0, 15, 20, 30, 45, 60}, &AppSettings::restAfterMin, &AppSettings::setRestAfterMin};
// A break cannot be switched off.
const TimeLimitController::LimitRow TimeLimitController::restRow{
    QStringLiteral("每次休息时长"), {5, 10, 15, 20, 30}, &AppSettings::restMin, &AppSettings::setRestMin};
const TimeLimitController::LimitRow TimeLimitController::dailyLimitRow{
    QStringLiteral("每日观看上限"), {0, 30, 60, 90, 120, 180}, &AppSettings::dailyLimitMin, &AppSettings::setDailyLimitMin};

TimeLimitController::TimeLimitController(QObject *parent)
    : TimeLimitController(AppSettings::i(), ScreenTime::i(), Navigator::i(), parent)
{
}

TimeLimitController::TimeLimitController(AppSettings &settings, ScreenTime &screenTime, Screens &screens,
                                         QObject *parent)
    : QObject(parent), m_settings(settings), m_screenTime(screenTime), m_screens(screens)
{
    connect(&settings, &AppSettings::changed, this, &TimeLimitController::changed);
    connect(&screenTime, &ScreenTime::changed, this, &TimeLimitController::todayChanged);
}

QString TimeLimitController::today() const
{
    return TimeText::watchedToday(m_screenTime.todaySec());
}

QString TimeLimitController::restAfter() const
{
    return _label(m_settings.restAfterMin());
}

QString TimeLimitController::rest() const
{
    return _label(m_settings.restMin());
}

QString TimeLimitController::dailyLimit() const
{
    return _label(m_settings.dailyLimitMin());
}

bool TimeLimitController::bedtimeOn() const
{
    return m_settings.bedtimeOn();
}

void TimeLimitController::setBedtimeOn(bool on)
{
    if (on != m_settings.bedtimeOn())
        m_settings.setBedtimeOn(on);
}

QString TimeLimitController::bedtimeStart() const
{
    return TimeText::clockOfDay(m_settings.bedtimeStartMin());
}

QString TimeLimitController::bedtimeEnd() const
{
    return TimeText::clockOfDay(m_settings.bedtimeEndMin());
}

// A time stored off the quarter hours comes back onto them with its first step.
static int stepped(int minute, int steps)
{
    const int step = TimeLimitController::bedtimeStepMin;
    // Rounding goes against the direction of travel, so the first step lands on the nearest
    // quarter hour that way. From 21:10 (1270), one step forward rounds down to 1260 and gives
    // 1275, 21:15; one step back rounds up to 1275 and gives 1260, 21:00.
    const int onStep = steps > 0 ? minute / step * step : (minute + step - 1) / step * step;
    return onStep + steps * step;
}

void TimeLimitController::moveBedtimeStart(int steps)
{
    // The sum is passed on unwrapped: one step back from midnight hands -15 to the setter.
    m_settings.setBedtimeStartMin(stepped(m_settings.bedtimeStartMin(), steps));
}

void TimeLimitController::moveBedtimeEnd(int steps)
{
    m_settings.setBedtimeEndMin(stepped(m_settings.bedtimeEndMin(), steps));
}

QVariantList TimeLimitController::week() const
{
    const QList<int> seconds = m_screenTime.recentDays(chartDays);
    // The date comes from the object that supplies the seconds, so labels and bars refer to the
    // same day.
    const QDate today = m_screenTime.dayDate();
    QVariantList bars;
    for (qsizetype index = 0; index < seconds.size(); ++index) {
        // The last entry is today; with seven entries, index 0 is six days back.
        const QDate day = today.addDays(index - (seconds.size() - 1));
        const QString label = _dayLabel(day, today);
        // Bars use whole minutes, rounded down: 119 seconds counts as 1.
        bars.append(QVariantMap{{QStringLiteral("label"), label},
                                {QStringLiteral("minutes"), seconds.at(index) / 60},
                                {QStringLiteral("today"), day == today},
                                {QStringLiteral("name"), label + QLatin1Char(' ') + TimeText::watchedToday(seconds.at(index))}});
    }
    return bars;
}

int TimeLimitController::weekLimitMin() const
{
    // A negative stored limit becomes 0, which draws no line.
    return std::max(0, m_settings.dailyLimitMin());
}

int TimeLimitController::weekTopMin() const
{
    int top = weekLimitMin();
    for (int seconds : m_screenTime.recentDays(chartDays))
        top = std::max(top, seconds / 60);
    constexpr int halfHour = 30;
    // Rounds up to a half hour: 95 gives 120, while 90 stays 90. With no limit and nothing watched
    // the top is still 30, so the chart's scale is never zero.
    return std::max(halfHour, (top + halfHour - 1) / halfHour * halfHour);
}

QString TimeLimitController::_dayLabel(const QDate &day, const QDate &today)
{
    static const QStringList weekdays{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                      QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                      QStringLiteral("周日")};
    // Qt numbers weekdays from 1 for Monday to 7 for Sunday, hence the shift; an invalid date
    // falls outside the list and gives an empty label.
    return day == today ? QStringLiteral("今天") : weekdays.value(day.dayOfWeek() - 1);
}

// The row is taken by value, so the coroutine owns its copy for as long as the sheet is open.
QCoro::Task<> TimeLimitController::_pick(LimitRow row)
{
    // Bound before the wait so that the code after it needs only locals, even if this controller
    // has gone by then.
    AppSettings &settings = m_settings;
    const int current = (settings.*row.read)();
    QStringList labels;
    for (int option : row.options)
        labels.append(_label(option));
    // The index is -1 when the stored value is not among the options.
    const std::optional<int> chosen =
        co_await m_screens.choose(ActionChoice::markingCurrent(row.title, labels, int(row.options.indexOf(current))));
    // No choice leaves the stored value alone.
    if (!chosen)
        co_return;
    const int index = *chosen;
    // The rows follow the settings' change signal, so nothing else to refresh.
    if (index >= 0 && index < row.options.size())
        (settings.*row.store)(row.options.at(index));
}

QString TimeLimitController::_label(int minutes)
{
    return minutes == 0 ? QStringLiteral("关闭") : QStringLiteral("%1 分钟").arg(minutes);
}

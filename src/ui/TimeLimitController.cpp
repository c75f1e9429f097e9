#include "TimeLimitController.h"

#include "Navigator.h"
#include "base/TimeText.h"
#include "parental/ScreenTime.h"
#include "settings/AppSettings.h"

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

QCoro::Task<> TimeLimitController::_pick(LimitRow row)
{
    AppSettings &settings = m_settings;
    const int current = (settings.*row.read)();
    QStringList labels;
    for (int option : row.options)
        labels.append(_label(option));
    const std::optional<int> chosen =
        co_await m_screens.choose(ActionChoice::markingCurrent(row.title, labels, int(row.options.indexOf(current))));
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

#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppSettings;
class QDate;
class ScreenTime;
class Screens;

// The time-limit page: today's watched time, the last seven days as a chart,
// the three limits, each chosen from a fixed list in an action sheet, and the
// bedtime window, moved in steps of 15 minutes. Every choice is stored at once.
class TimeLimitController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString today READ today NOTIFY todayChanged)
    Q_PROPERTY(QString restAfter READ restAfter NOTIFY changed)
    Q_PROPERTY(QString rest READ rest NOTIFY changed)
    Q_PROPERTY(QString dailyLimit READ dailyLimit NOTIFY changed)
    Q_PROPERTY(bool bedtimeOn READ bedtimeOn WRITE setBedtimeOn NOTIFY changed)
    Q_PROPERTY(QString bedtimeStart READ bedtimeStart NOTIFY changed)
    Q_PROPERTY(QString bedtimeEnd READ bedtimeEnd NOTIFY changed)
    // The chart's bars, oldest first: maps with "label", "minutes", "today" and "name" (for screen readers).
    Q_PROPERTY(QVariantList week READ week NOTIFY todayChanged)
    // The daily limit's line, in minutes; 0: no line.
    Q_PROPERTY(int weekLimitMin READ weekLimitMin NOTIFY changed)
    // The minutes at the chart's top: the longest bar or the limit, rounded up to a half hour.
    Q_PROPERTY(int weekTopMin READ weekTopMin NOTIFY todayChanged)

public:
    // One row's setting: its title, its choices (0 is off) and how it is read and stored.
    struct LimitRow
    {
        QString title;
        QList<int> options;
        int (AppSettings::*read)() const;
        void (AppSettings::*store)(int);
    };
    static const LimitRow restAfterRow;
    static const LimitRow restRow;
    static const LimitRow dailyLimitRow;

    explicit TimeLimitController(QObject *parent = nullptr);
    TimeLimitController(AppSettings &settings, ScreenTime &screenTime, Screens &screens,
                        QObject *parent = nullptr);

    QString today() const;
    QString restAfter() const;
    QString rest() const;
    QString dailyLimit() const;
    bool bedtimeOn() const;
    void setBedtimeOn(bool on);
    QString bedtimeStart() const;
    QString bedtimeEnd() const;
    QVariantList week() const;
    int weekLimitMin() const;
    int weekTopMin() const;

    // Moves an end of the bedtime window by `steps` quarter hours, round the clock.
    Q_INVOKABLE void moveBedtimeStart(int steps);
    Q_INVOKABLE void moveBedtimeEnd(int steps);

    static constexpr int chartDays = 7;
    static constexpr int bedtimeStepMin = 15;

    Q_INVOKABLE void pickRestAfter() { _pick(restAfterRow); }
    Q_INVOKABLE void pickRest() { _pick(restRow); }
    Q_INVOKABLE void pickDailyLimit() { _pick(dailyLimitRow); }

signals:
    void changed();
    void todayChanged();

private:
    friend class TestParentPages;

    // The option sheet of one row; the chosen option is stored.
    QCoro::Task<> _pick(LimitRow row);

    // "关闭" for 0, else "{minutes} 分钟".
    static QString _label(int minutes);
    // "今天" for today, else the weekday ("周一").
    static QString _dayLabel(const QDate &day, const QDate &today);

    AppSettings &m_settings;
    ScreenTime &m_screenTime;
    Screens &m_screens;
};

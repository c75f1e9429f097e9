#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppSettings;
class ScreenTime;
class Screens;

// The time-limit page: today's watched time, and the three limits, each
// chosen from a fixed list in an action sheet and stored at once.
class TimeLimitController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString today READ today NOTIFY todayChanged)
    Q_PROPERTY(QString restAfter READ restAfter NOTIFY changed)
    Q_PROPERTY(QString rest READ rest NOTIFY changed)
    Q_PROPERTY(QString dailyLimit READ dailyLimit NOTIFY changed)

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

    AppSettings &m_settings;
    ScreenTime &m_screenTime;
    Screens &m_screens;
};

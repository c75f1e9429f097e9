#pragma once

#include <QObject>
#include <QStringList>

// The parent's choices. Setters change the value and notify first, then write,
// so a reader running during the write already sees the new value.
class AppSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList kidKeywords READ kidKeywords NOTIFY changed)
    Q_PROPERTY(int restAfterMin READ restAfterMin NOTIFY changed)
    Q_PROPERTY(int restMin READ restMin NOTIFY changed)
    Q_PROPERTY(int dailyLimitMin READ dailyLimitMin NOTIFY changed)
    Q_PROPERTY(bool trialMode READ trialMode NOTIFY changed)
    Q_PROPERTY(bool bedtimeOn READ bedtimeOn NOTIFY changed)
    Q_PROPERTY(int bedtimeStartMin READ bedtimeStartMin NOTIFY changed)
    Q_PROPERTY(int bedtimeEndMin READ bedtimeEndMin NOTIFY changed)

public:
    AppSettings() = default;
    static AppSettings &i();

    // Reads the stored values; an absent or unreadable one takes its default.
    void load();

    QStringList kidKeywords() const { return m_kidKeywords; }
    int restAfterMin() const { return m_restAfterMin; }
    int restMin() const { return m_restMin; }
    int dailyLimitMin() const { return m_dailyLimitMin; }
    bool trialMode() const { return m_trialMode; }
    // The bedtime window, in minutes after local midnight; it crosses
    // midnight when the start lies after the end, and is empty when they meet.
    bool bedtimeOn() const { return m_bedtimeOn; }
    int bedtimeStartMin() const { return m_bedtimeStartMin; }
    int bedtimeEndMin() const { return m_bedtimeEndMin; }

    // An empty list is refused without a word: nothing changes.
    void setKidKeywords(const QStringList &keywords);
    void setRestAfterMin(int minutes);
    void setRestMin(int minutes);
    void setDailyLimitMin(int minutes);
    void setTrialMode(bool on);
    void setBedtimeOn(bool on);
    // A minute outside one day is taken modulo the day.
    void setBedtimeStartMin(int minute);
    void setBedtimeEndMin(int minute);

    static constexpr int minutesPerDay = 24 * 60;

signals:
    void changed();

private:
    void _write(const QString &key, const QVariant &value);

    QStringList m_kidKeywords{QStringLiteral("儿童")};
    int m_restAfterMin = 30;
    int m_restMin = 10;
    int m_dailyLimitMin = 0;
    bool m_trialMode = false;
    bool m_bedtimeOn = false;
    int m_bedtimeStartMin = 21 * 60;
    int m_bedtimeEndMin = 7 * 60;
};

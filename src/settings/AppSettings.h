#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The parent's choices. Setters change the value and notify first, then write,
// so a reader running during the write already sees the new value.
class AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use the instance")
    Q_PROPERTY(QStringList kidKeywords READ kidKeywords NOTIFY changed)
    Q_PROPERTY(int restAfterMin READ restAfterMin NOTIFY changed)
    Q_PROPERTY(int restMin READ restMin NOTIFY changed)
    Q_PROPERTY(int dailyLimitMin READ dailyLimitMin NOTIFY changed)
    Q_PROPERTY(bool trialMode READ trialMode NOTIFY changed)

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

    // An empty list is refused without a word: nothing changes.
    void setKidKeywords(const QStringList &keywords);
    void setRestAfterMin(int minutes);
    void setRestMin(int minutes);
    void setDailyLimitMin(int minutes);
    void setTrialMode(bool on);

signals:
    void changed();

private:
    void write(const QString &key, const QVariant &value);

    QStringList m_kidKeywords{QStringLiteral("儿童")};
    int m_restAfterMin = 30;
    int m_restMin = 10;
    int m_dailyLimitMin = 0;
    bool m_trialMode = false;
};

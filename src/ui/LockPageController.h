#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ScreenTime;

// What the lock page shows, read from screen time at every change: the
// daily texts for a daily lock, the bedtime texts with the window's end at
// bedtime, the rest texts and countdown otherwise.
class LockPageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ScreenTime *screenTime READ screenTime WRITE setScreenTime NOTIFY changed)
    Q_PROPERTY(bool daily READ isDaily NOTIFY changed)
    Q_PROPERTY(bool countsDown READ countsDown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString countdown READ countdown NOTIFY changed)

public:
    using QObject::QObject;

    ScreenTime *screenTime() const { return m_screenTime; }
    void setScreenTime(ScreenTime *screenTime);

    bool isDaily() const;
    bool isBedtime() const;
    // A rest break (or no lock at all) counts down; the others wait for a person or a time.
    bool countsDown() const { return !isDaily() && !isBedtime(); }
    QString title() const;
    QString message() const;
    QString countdown() const;

    // The parent's button: the PIN, then for a daily lock the choice of
    // fifteen more minutes or no limit for the rest of the day (nothing
    // chosen: the lock stays).
    Q_INVOKABLE void parentUnlock() { unlockAsParent(); }
    QCoro::Task<> unlockAsParent();

signals:
    void changed();

private:
    QPointer<ScreenTime> m_screenTime;
};

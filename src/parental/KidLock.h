#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>

class LiveText;
class Screens;
class WindowControl;
class QQmlEngine;
class QJSEngine;

// The parent's PIN and the kid lock. While locked the window is held full
// screen and only the PIN leaves the lock or closes the window. The PIN also guards
// the parent's pages and lifts a screen-time lock early.
//
// Five wrong PINs in a row make the PIN dialog refuse every entry for a
// while, 30 s at first and twice as long after each further wrong PIN, up to
// 15 minutes; the right PIN clears the count. Count and wait survive a
// restart. Meanwhile the dialog counts the seconds left down.
//
// `context` is the object on whose behalf a dialog is shown (a page's
// controller); once it is gone, the operation yields false instead of
// showing a dialog.
class KidLock : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)

public:
    // No default constructor, so that QML takes the instance from create().
    explicit KidLock(QObject *parent);
    static KidLock &i();
    static KidLock *create(QQmlEngine *, QJSEngine *);

    // Shows its dialogs on `screens` and takes over the window's held-back
    // close requests; reads the wrong PINs counted so far.
    void init(Screens &screens, WindowControl &window);
    bool locked() const { return m_locked; }

    // True when the lock is on: full screen held, then close prevention, then locked.
    QCoro::Task<bool> enable(QPointer<QObject> context);
    // True when the parent's PIN turned the lock off, in the reverse order.
    QCoro::Task<bool> disable(QPointer<QObject> context);
    // True when the parent entered the right PIN; asks for a first PIN if none exists.
    QCoro::Task<bool> verifyParent(QPointer<QObject> context);
    // True when a PIN exists, possibly set just now.
    QCoro::Task<bool> ensurePin(QPointer<QObject> context);

    // A close request held back by close prevention.
    void onWindowClose();

    // Whole seconds, rounded up, until the PIN dialog takes an entry again; 0: it takes one now.
    int secondsUntilRetry() const;

signals:
    void lockedChanged();
    // An entered PIN was counted: the moment the dialog takes entries again may have moved.
    void retryAtChanged();

private:
    std::optional<QString> _storedPin() const;
    QCoro::Task<std::optional<QString>> _promptPin(QString title, std::optional<QString> message,
                                                   LiveText *liveMessage);
    static QCoro::Task<bool> _storePin(QString pin);
    static QCoro::Task<bool> _matchesStored(QString stored, QString entered);
    QCoro::Task<> _closeWithPin();
    void _setLocked(bool locked);
    void _restoreFailures();
    void _countAttempt(bool right);

    // How long the dialog refuses entries after `failures` wrong PINs in a row.
    static std::chrono::seconds _backOff(int failures);

    QPointer<Screens> m_screens;
    QPointer<WindowControl> m_window;
    bool m_locked = false;
    bool m_closePromptOpen = false;
    int m_failures = 0; // wrong PINs in a row
    std::chrono::milliseconds m_retryAt{0}; // on the monotonic clock
};

#include "ScreenAwakeLock.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <optional>

namespace {

// The desktop's screen saver keeps the display on while an inhibition cookie
// is held. The answer to Inhibit arrives later; a switch-off in between is
// applied as soon as the cookie is known.
class ScreenSaverInhibitLock : public ScreenAwakeLock
{
public:
    void switchOn() override
    {
        m_wanted = true;
        if (m_cookie || m_pending)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Inhibit"));
        call << QStringLiteral("Quillo") << QStringLiteral("正在播放视频");
        m_pending = true;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &m_context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context, [this](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            m_pending = false;
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError())
                return;
            m_cookie = reply.value();
            if (!m_wanted)
                switchOff();
        });
    }

    void switchOff() override
    {
        m_wanted = false;
        if (!m_cookie)
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
        call << *m_cookie;
        QDBusConnection::sessionBus().asyncCall(call);
        m_cookie.reset();
    }

private:
    static inline const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

    QObject m_context; // owns the pending answers; none outlives the lock
    bool m_wanted = false;
    bool m_pending = false;
    std::optional<uint> m_cookie;
};

} // namespace

std::unique_ptr<ScreenAwakeLock> ScreenAwakeLock::forPlatform()
{
    return std::make_unique<ScreenSaverInhibitLock>();
}

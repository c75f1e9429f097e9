#include "KidLock.h"

#include "base/Clock.h"
#include "base/QmlShared.h"
#include "base/Screens.h"
#include "parental/RetryCountdown.h"
#include "platform/PinHash.h"
#include "platform/WindowControl.h"
#include "settings/Preferences.h"

#include <memory>

using namespace std::chrono_literals;

namespace {
const QString pinKey = QStringLiteral("kid_pin");
// Integer, wrong PINs entered in a row; absent: 0.
const QString failuresKey = QStringLiteral("kid_pin_failures");
// Integer, wall-clock seconds since the epoch (UTC) until which the PIN
// dialog refuses entries; absent or 0: it takes them.
const QString retryAtKey = QStringLiteral("kid_pin_retry_at");
constexpr int shortestPin = 4;
constexpr int freeFailures = 4;
constexpr std::chrono::seconds firstBackOff = 30s;
constexpr std::chrono::seconds longestBackOff = 15min;
} // namespace

KidLock::KidLock(QObject *parent) : QObject(parent)
{
}

KidLock &KidLock::i()
{
    static KidLock lock(nullptr);
    return lock;
}

KidLock *KidLock::create(QQmlEngine *, QJSEngine *)
{
    return shareWithQml(i());
}

void KidLock::init(Screens &screens, WindowControl &window)
{
    m_screens = &screens;
    m_window = &window;
    _restoreFailures();
    window.setCloseHandler([self = QPointer<KidLock>(this)] {
        if (self)
            self->onWindowClose();
    });
}

QCoro::Task<bool> KidLock::enable(QPointer<QObject> context)
{
    QPointer<KidLock> self(this);
    if (!co_await ensurePin(context) || !self || !m_window)
        co_return false;
    m_window->holdFullScreen(true);
    m_window->setPreventClose(true);
    _setLocked(true);
    co_return true;
}

QCoro::Task<bool> KidLock::disable(QPointer<QObject> context)
{
    QPointer<KidLock> self(this);
    if (!co_await verifyParent(context) || !self || !m_window)
        co_return false;
    m_window->holdFullScreen(false);
    m_window->setPreventClose(false);
    _setLocked(false);
    co_return true;
}

QCoro::Task<bool> KidLock::verifyParent(QPointer<QObject> context)
{
    QPointer<KidLock> self(this);
    if (!co_await ensurePin(context) || !self)
        co_return false;
    std::optional<QString> stored = _storedPin();
    if (!stored || !context)
        co_return false;
    const QString title = QStringLiteral("输入家长密码");
    // The dialog counts the wait down as it shows. A wrong PIN still being
    // checked as the dialog opens can start the wait while it shows.
    auto countdown = std::make_unique<RetryCountdown>(m_retryAt);
    connect(this, &KidLock::retryAtChanged, countdown.get(),
            [this, countdown = countdown.get()] { countdown->setUntil(m_retryAt); });
    std::optional<QString> entered = co_await _promptPin(title, countdown->text(), countdown.get());
    // An entry made while the dialog refuses entries is not looked at, and does not count.
    if (!self || !entered || secondsUntilRetry()) {
        PinHash::wipe(*stored);
        if (entered)
            PinHash::wipe(*entered);
        co_return false;
    }
    const bool right = co_await _matchesStored(std::move(*stored), std::move(*entered));
    if (self)
        _countAttempt(right);
    co_return right;
}

int KidLock::secondsUntilRetry() const
{
    const std::chrono::milliseconds left = m_retryAt - Clock::current().monotonic();
    return left > 0ms ? int((left + 999ms) / 1s) : 0;
}

std::chrono::seconds KidLock::_backOff(int failures)
{
    if (failures <= freeFailures)
        return 0s;
    const int doublings = failures - freeFailures - 1;
    if (doublings >= 5) // 30 s doubled five times is past the longest wait
        return longestBackOff;
    return std::min(firstBackOff * (1 << doublings), std::chrono::seconds(longestBackOff));
}

// While running, the wait is measured on the monotonic clock, so setting the
// wall clock changes nothing. Across a restart only the wall clock can tell
// how long the application was closed: what is left is the stored end minus
// now, but never more than the whole wait (a clock turned back while closed
// cannot lengthen it) and never less than nothing.
void KidLock::_restoreFailures()
{
    QSettings &store = Preferences::store();
    m_failures = std::max(0, Preferences::readStored(failuresKey, Preferences::readInt).value_or(0));
    const qint64 retryAt = Preferences::readInteger(store.value(retryAtKey)).value_or(0);
    const qint64 left = std::clamp<qint64>(retryAt - Clock::current().now().toSecsSinceEpoch(), 0,
                                           _backOff(m_failures).count());
    m_retryAt = Clock::current().monotonic() + std::chrono::seconds(left);
}

void KidLock::_countAttempt(bool right)
{
    m_failures = right ? 0 : m_failures + 1;
    const std::chrono::seconds wait = _backOff(m_failures);
    m_retryAt = Clock::current().monotonic() + wait;
    QSettings &store = Preferences::store();
    store.setValue(failuresKey, m_failures);
    store.setValue(retryAtKey, wait > 0s ? Clock::current().now().toSecsSinceEpoch() + wait.count() : 0);
    Preferences::flush();
    emit retryAtChanged();
}

QCoro::Task<bool> KidLock::ensurePin(QPointer<QObject> context)
{
    if (_storedPin())
        co_return true;
    if (!context)
        co_return false;
    QPointer<KidLock> self(this);
    const QString title = QStringLiteral("设置家长密码");
    const QString message = QStringLiteral("首次使用请设置密码（至少 4 位数字）");
    std::optional<QString> pin = co_await _promptPin(title, message, nullptr);
    if (!pin)
        co_return false;
    if (!self || pin->size() < shortestPin) {
        PinHash::wipe(*pin);
        co_return false;
    }
    co_return co_await _storePin(std::move(*pin));
}

void KidLock::onWindowClose()
{
    // One PIN dialog at a time, however often the close is asked for.
    if (!m_locked || !m_screens || !m_screens->canShow() || m_closePromptOpen)
        return;
    _closeWithPin();
}

QCoro::Task<> KidLock::_closeWithPin()
{
    QPointer<KidLock> self(this);
    m_closePromptOpen = true;
    const QPointer<QObject> context(m_screens.data());
    const bool unlocked = co_await disable(context);
    if (!self)
        co_return;
    m_closePromptOpen = false;
    if (unlocked && m_window)
        m_window->requestClose();
}

std::optional<QString> KidLock::_storedPin() const
{
    const QVariant stored = Preferences::store().value(pinKey);
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString();
}

QCoro::Task<std::optional<QString>> KidLock::_promptPin(QString title, std::optional<QString> message,
                                                       LiveText *liveMessage)
{
    if (!m_screens)
        co_return std::nullopt;
    TextPrompt prompt;
    prompt.title = std::move(title);
    prompt.message = message.value_or(QString());
    prompt.liveMessage = liveMessage;
    prompt.secret = true;
    prompt.numeric = true;
    prompt.dismissOnOutsideTap = true;
    co_return co_await m_screens->askText(std::move(prompt));
}

QCoro::Task<bool> KidLock::_storePin(QString pin)
{
    QByteArray bytes = pin.toUtf8();
    PinHash::wipe(pin);
    const QString digest = co_await PinHash::digest(std::move(bytes));
    if (digest.isEmpty())
        co_return false;
    Preferences::store().setValue(pinKey, digest);
    co_return Preferences::flush();
}

QCoro::Task<bool> KidLock::_matchesStored(QString stored, QString entered)
{
    if (PinHash::isDigest(stored)) {
        QByteArray bytes = entered.toUtf8();
        PinHash::wipe(entered);
        co_return co_await PinHash::matches(std::move(stored), std::move(bytes));
    }
    // A PIN stored in clear by an earlier version: its first correct entry
    // replaces it by the digest.
    const bool matches = entered == stored;
    PinHash::wipe(stored);
    if (!matches) {
        PinHash::wipe(entered);
        co_return false;
    }
    co_await _storePin(std::move(entered));
    co_return true;
}

void KidLock::_setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit lockedChanged();
}

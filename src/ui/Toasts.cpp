#include "Toasts.h"

#include "base/QmlShared.h"

#include "base/Clock.h"


using namespace std::chrono_literals;

void ToastNotice::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

Toasts &Toasts::i()
{
    static Toasts toasts(nullptr);
    return toasts;
}

Toasts *Toasts::create(QQmlEngine *, QJSEngine *)
{
    return shareWithQml(i());
}

QList<QObject *> Toasts::notices() const
{
    return {m_notices.cbegin(), m_notices.cend()};
}

void Toasts::show(const QString &message)
{
    auto *notice = new ToastNotice(message, this);
    m_notices.append(notice);
    emit noticesChanged();
    run(notice);
}

QCoro::Task<> Toasts::run(ToastNotice *notice)
{
    // Inserted invisible so that the fade-in starts after its first frame.
    co_await Clock::current().sleep(0ms);
    notice->setVisible(true);
    co_await Clock::current().sleep(3000ms);
    notice->setVisible(false);
    co_await Clock::current().sleep(400ms);
    m_notices.removeOne(notice);
    emit noticesChanged();
    notice->deleteLater();
}

/*
 * Puts short notices into a list that QML draws and takes them out again 3.4 s later. A notice's
 * whole life is one coroutine started by show(): it flips the visible flag that the fades follow,
 * then drops the notice from the list.
 */
#include "Toasts.h"

#include "base/Clock.h"
#include "base/QmlShared.h"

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

QQmlListProperty<ToastNotice> Toasts::qmlNotices()
{
    // Read only: notices come and go on their own schedule.
    using List = QQmlListProperty<ToastNotice>;
    return {this, &m_notices,
            [](List *list) { return static_cast<QList<ToastNotice *> *>(list->data)->size(); },
            [](List *list, qsizetype index) { return static_cast<QList<ToastNotice *> *>(list->data)->at(index); }};
}

void Toasts::show(const QString &message)
{
    auto *notice = new ToastNotice(message, this);
    m_notices.append(notice);
    emit noticesChanged();
    // The returned task is let go; the coroutine carries on by itself.
    _run(notice);
}

QCoro::Task<> Toasts::_run(ToastNotice *notice)
{
    // Inserted invisible so that the fade-in starts after its first frame.
    co_await Clock::current().sleep(0ms);
    notice->setVisible(true);
    co_await Clock::current().sleep(3000ms);
    notice->setVisible(false);
    co_await Clock::current().sleep(400ms);
    // Out of the list before the deletion, so that views told of the change no longer reach the
    // notice.
    m_notices.removeOne(notice);
    emit noticesChanged();
    notice->deleteLater();
}

#include "SettingsController.h"

#include "Navigator.h"
#include "Session.h"
#include "base/TimeText.h"
#include "library/Library.h"
#include "parental/KidLock.h"
#include "service/BiliClient.h"
#include "settings/AppSettings.h"

#include <exception>

SettingsController::SettingsController(QObject *parent)
    : SettingsController(Services{BiliClient::i(), AppSettings::i(), Library::i(), KidLock::i(), Navigator::i(),
                                  Session::i(), [] { return BiliClient::i().logout(); }},
                         parent)
{
}

SettingsController::SettingsController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    connect(&m_services.settings, &AppSettings::changed, this, &SettingsController::changed);
    connect(&m_services.kidLock, &KidLock::lockedChanged, this, &SettingsController::changed);
}

void SettingsController::setPage(QObject *page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit changed();
}

QString SettingsController::accountName() const
{
    return m_services.client.uname();
}

QString SettingsController::limitsSummary() const
{
    const AppSettings &settings = m_services.settings;
    return limitsSummary(settings.restAfterMin(), settings.dailyLimitMin(),
                         settings.bedtimeOn() ? std::optional(std::pair(settings.bedtimeStartMin(), settings.bedtimeEndMin()))
                                              : std::nullopt);
}

QString SettingsController::keywordsText() const
{
    return m_services.settings.kidKeywords().join(QLatin1Char('/'));
}

bool SettingsController::kidLocked() const
{
    return m_services.kidLock.locked();
}

QString SettingsController::kidLockTitle() const
{
    return kidLocked() ? QStringLiteral("退出儿童锁定") : QStringLiteral("进入儿童锁定（全屏，退出需家长密码）");
}

QCoro::Task<> SettingsController::_openBehindPin(Page page)
{
    QPointer<SettingsController> self(this);
    const bool verified = co_await m_services.kidLock.verifyParent(self.data());
    if (!verified || !self)
        co_return;
    // The summary rows follow the settings' change signal, so they show the
    // new values when the parent comes back.
    m_services.screens.showPage(page);
}

QCoro::Task<> SettingsController::_toggleKidLock()
{
    KidLock &lock = m_services.kidLock;
    const QPointer<QObject> context(this);
    if (lock.locked())
        co_await lock.disable(context);
    else
        co_await lock.enable(context);
}

QCoro::Task<> SettingsController::_logout()
{
    QPointer<SettingsController> self(this);
    // The services outlive this page; keep them for after it is gone.
    const Services services = m_services;
    // While the kid lock is on, only the parent may end the session.
    if (services.kidLock.locked()) {
        const bool verified = co_await services.kidLock.verifyParent(self.data());
        if (!verified || !self)
            co_return;
    }
    Confirmation question;
    question.title = QStringLiteral("退出登录");
    question.message = QStringLiteral("确定要退出当前账号吗？");
    question.confirmText = QStringLiteral("退出");
    question.destructive = true;
    const bool confirmed = co_await services.screens.confirm(std::move(question));
    if (!confirmed || !self)
        co_return;
    try {
        co_await services.signOut();
        services.settings.setTrialMode(false);
    } catch (const std::exception &) {
        // The page stays as it is; the parent may try again.
        co_return;
    }
    services.library.reset();
    if (!self)
        co_return;
    // Told before the page closes: closing it reveals the pages below, whose
    // "back from settings" work belongs to the session that just ended.
    services.session.end();
    if (self)
        services.screens.closePage(m_page);
}

QString SettingsController::limitsSummary(int restAfterMin, int dailyLimitMin,
                                          std::optional<std::pair<int, int>> bedtime)
{
    QStringList parts;
    if (restAfterMin > 0)
        parts.append(QStringLiteral("连看 %1 分钟休息").arg(restAfterMin));
    if (dailyLimitMin > 0)
        parts.append(QStringLiteral("每日 %1 分钟").arg(dailyLimitMin));
    if (bedtime)
        parts.append(QStringLiteral("睡觉时间 %1-%2")
                         .arg(TimeText::clockOfDay(bedtime->first), TimeText::clockOfDay(bedtime->second)));
    return parts.isEmpty() ? QStringLiteral("未开启") : parts.join(QStringLiteral("，"));
}

#pragma once

#include "base/Screens.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <utility>

class AppSettings;
class BiliClient;
class KidLock;
class Library;
class Session;

// The settings page: the account, the parent's pages behind the PIN, the kid
// lock switch and the logout. (The guide row opens the guide directly.)
class SettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The page that a completed logout closes.
    Q_PROPERTY(QObject *page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed)
    Q_PROPERTY(QString limitsSummary READ limitsSummary NOTIFY changed)
    Q_PROPERTY(QString keywordsText READ keywordsText NOTIFY changed)
    Q_PROPERTY(bool kidLocked READ kidLocked NOTIFY changed)
    Q_PROPERTY(QString kidLockTitle READ kidLockTitle NOTIFY changed)

public:
    struct Services
    {
        BiliClient &client;
        AppSettings &settings;
        Library &library;
        KidLock &kidLock;
        Screens &screens;
        // Told of a completed logout.
        Session &session;
        // Ends the service session; the account's own logout unless replaced.
        std::function<QCoro::Task<>()> signOut;
    };

    explicit SettingsController(QObject *parent = nullptr);
    explicit SettingsController(Services services, QObject *parent = nullptr);

    QObject *page() const { return m_page; }
    void setPage(QObject *page);

    QString accountName() const;
    QString limitsSummary() const;
    QString keywordsText() const;
    bool kidLocked() const;
    QString kidLockTitle() const;

    Q_INVOKABLE void openTimeLimit() { _openBehindPin(Page::TimeLimit); }
    Q_INVOKABLE void openKeywords() { _openBehindPin(Page::Keywords); }
    Q_INVOKABLE void toggleKidLock() { _toggleKidLock(); }
    Q_INVOKABLE void logout() { _logout(); }

    // "未开启", or the active limits joined by a full-width comma; `bedtime`
    // is the window's start and end in minutes after midnight, when it is on.
    static QString limitsSummary(int restAfterMin, int dailyLimitMin,
                                 std::optional<std::pair<int, int>> bedtime = std::nullopt);

signals:
    void changed();

private:
    friend class TestParentPages;

    QCoro::Task<> _openBehindPin(Page page);
    QCoro::Task<> _toggleKidLock();
    QCoro::Task<> _logout();

    Services m_services;
    QPointer<QObject> m_page;
};

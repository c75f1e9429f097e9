#include "Await.h"
#include "FakeClock.h"
#include "RecordingScreens.h"
#include "RecordingWindowControl.h"
#include "ServiceFixture.h"
#include "history/WatchHistory.h"
#include "parental/KidLock.h"
#include "parental/ScreenTime.h"
#include "service/CookieJarStore.h"
#include "settings/AppSettings.h"
#include "ui/Guide.h"
#include "ui/RootController.h"
#include "ui/Session.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using Readings = QMap<QString, QString>;

// A profile with every key the application owns, one of them spoiled on
// disk: a start goes through (the gate reaches a page, nothing waits for
// ever), the spoiled value reads as its default or as the safe choice, and
// every other value is kept.
namespace {

const QDateTime now(QDate(2026, 3, 7), QTime(10, 0));
// One watched video, as the history stores it.
const QString historyText = QString::fromUtf8(
    QJsonDocument(QJsonArray{QJsonObject{{"key", "BV1Gx4y1L7Qa"},
                                         {"title", "小猪佩奇"},
                                         {"cover", ""},
                                         {"epBvid", "BV1Gx4y1L7Qa"},
                                         {"cid", 10001},
                                         {"epTitle", "小猪佩奇"},
                                         {"positionMs", 42000},
                                         {"durationMs", 312000},
                                         {"updatedAt", qint64(1781000000000)},
                                         {"epPositions", QJsonObject{{"BV1Gx4y1L7Qa:10001", 42000}}}}})
        .toJson(QJsonDocument::Compact));

// What a start makes of the profile, read through the application's own objects.
Readings baseline()
{
    return {{"page", "(main shell)"},
            {"kid_keywords", "儿童/动画"},
            {"st_rest_after_min", "45"},
            {"st_rest_min", "15"},
            {"st_daily_limit_min", "60"},
            {"trial_mode", "false"},
            {"watch_history", "BV1Gx4y1L7Qa@42000"},
            {"kid_pin", "set"},
            {"kid_pin_retry", "0"},
            {"st_today_sec", "600"},
            {"st_daily_unlocked", "true"},
            {"guide_shown", "true"}};
}

void writeProfile(const ServiceFixture &fixture)
{
    QSettings &store = Preferences::store();
    CookieJar jar;
    jar.set(QStringLiteral("buvid3"), QStringLiteral("b3"));
    jar.set(QStringLiteral("SESSDATA"), fixture.sim.sessionToken());
    store.setValue("cookies", *CookieJarStore::encode(jar));
    store.setValue("kid_keywords", QStringList{QStringLiteral("儿童"), QStringLiteral("动画")});
    store.setValue("st_rest_after_min", 45);
    store.setValue("st_rest_min", 15);
    store.setValue("st_daily_limit_min", 60);
    store.setValue("trial_mode", false);
    store.setValue("watch_history", historyText);
    store.setValue("watch_history_unreadable", QStringList{QStringLiteral("[")});
    store.setValue("kid_pin", QStringLiteral("1234"));
    store.setValue("kid_pin_failures", 0);
    store.setValue("kid_pin_retry_at", 0);
    store.setValue("st_day", QStringLiteral("%1-%2-%3").arg(now.date().year()).arg(now.date().month()).arg(now.date().day()));
    store.setValue("st_today_sec", 600);
    store.setValue("st_daily_unlocked", true);
    store.setValue("st_day_offset_sec", now.offsetFromUtc());
    store.setValue("st_continuous_sec", 0);
    store.setValue("st_last_watched_at", 0);
    store.setValue("st_rest_until", 0);
    store.setValue("guide_shown", true);
    store.sync();
}

// Replaces the value of `key` in the INI file by `raw`, as found on a damaged disk.
void spoil(const QString &file, const QString &key, const QByteArray &raw)
{
    QFile ini(file);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QByteArray text = ini.readAll();
    ini.close();
    const QRegularExpression line(QStringLiteral("(?m)^%1=.*$").arg(QRegularExpression::escape(key)));
    const QString replaced = QString::fromUtf8(text).replace(line, key + u'=' + QString::fromUtf8(raw));
    QVERIFY2(replaced != QString::fromUtf8(text) || raw.isNull(), qPrintable(key));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(replaced.toUtf8());
    QVERIFY(ini.flush());
    // The store reads the file again only when its time or size changed, and
    // a value of the same length written within one clock tick changes neither.
    QVERIFY(ini.setFileTime(QDateTime::currentDateTime().addSecs(2), QFileDevice::FileModificationTime));
}

} // namespace

class TestStoredFaults : public QObject
{
    Q_OBJECT

private slots:
    void spoiledValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("raw"); // the value as it stands in the INI file
        QTest::addColumn<Readings>("changed"); // what reads otherwise than in the intact profile

        const QByteArray brokenVariant = "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)";
        const QByteArray brokenBytes = "@ByteArray(\\xff\\xfe)";
        const Readings loggedOut{{"page", "(login page)"}};
        QTest::newRow("cookies: not base64") << "cookies" << QByteArray("protected:!!!*") << loggedOut;
        QTest::newRow("cookies: sealed with another key")
            << "cookies" << QByteArray("protected:") + QByteArray(64, 'A') << loggedOut;
        QTest::newRow("cookies: a number in the jar") << "cookies" << QByteArray("\"{\\\"SESSDATA\\\":5}\"") << loggedOut;
        QTest::newRow("cookies: broken variant") << "cookies" << brokenVariant << loggedOut;

        QTest::newRow("keywords: empty") << "kid_keywords" << QByteArray("") << Readings{{"kid_keywords", "儿童"}};
        QTest::newRow("keywords: an empty one among them")
            << "kid_keywords" << QByteArray(", 动画") << Readings{{"kid_keywords", "动画"}};
        QTest::newRow("keywords: broken variant") << "kid_keywords" << brokenVariant << Readings{{"kid_keywords", "儿童"}};

        QTest::newRow("rest after: text") << "st_rest_after_min" << QByteArray("abc") << Readings{{"st_rest_after_min", "30"}};
        QTest::newRow("rest: bytes") << "st_rest_min" << brokenBytes << Readings{{"st_rest_min", "10"}};
        QTest::newRow("daily limit: list") << "st_daily_limit_min" << QByteArray("1, 2")
                                           << Readings{{"st_daily_limit_min", "0"}};
        QTest::newRow("trial: text") << "trial_mode" << QByteArray("maybe") << Readings{};
        QTest::newRow("trial: broken variant") << "trial_mode" << brokenVariant << Readings{};

        QTest::newRow("history: not JSON") << "watch_history" << QByteArray("[{\\\"key\\\"") << Readings{{"watch_history", ""}};
        QTest::newRow("history: one bad entry of two")
            << "watch_history"
            << (QByteArray("\"[{\\\"key\\\":1},") + historyText.mid(1).toUtf8().replace("\"", "\\\"") + '"')
            << Readings{};
        QTest::newRow("history: kept-aside text") << "watch_history_unreadable" << brokenVariant << Readings{};

        QTest::newRow("PIN: broken variant") << "kid_pin" << brokenVariant << Readings{{"kid_pin", "prompt 设置家长密码"}};
        QTest::newRow("PIN failures: text") << "kid_pin_failures" << QByteArray("abc") << Readings{};
        QTest::newRow("PIN wait: bytes") << "kid_pin_retry_at" << brokenBytes << Readings{};

        // An unreadable day or total costs the rest of the day, never a new allowance.
        const Readings forfeited{{"st_today_sec", "86400"}};
        QTest::newRow("day: text") << "st_day" << QByteArray("yesterday") << forfeited;
        QTest::newRow("today: text") << "st_today_sec" << QByteArray("abc") << forfeited;
        QTest::newRow("today: negative") << "st_today_sec" << QByteArray("-5") << forfeited;
        QTest::newRow("unlocked: text") << "st_daily_unlocked" << QByteArray("maybe")
                                        << Readings{{"st_daily_unlocked", "false"}};
        QTest::newRow("day offset: text") << "st_day_offset_sec" << QByteArray("abc") << Readings{};
        QTest::newRow("continuous: bytes") << "st_continuous_sec" << brokenBytes << Readings{};
        QTest::newRow("last watched: text") << "st_last_watched_at" << QByteArray("abc") << Readings{};
        QTest::newRow("rest until: text") << "st_rest_until" << QByteArray("abc") << Readings{};
        QTest::newRow("guide: broken variant") << "guide_shown" << brokenVariant << Readings{{"guide_shown", "false"}};
    }

    void spoiledValue()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, raw);
        QFETCH(Readings, changed);
        const Readings seen = startWith(key, raw);
        Readings expected = baseline();
        expected.insert(changed);
        QCOMPARE(seen, expected);
    }

    // The key that seals the stored cookies, cut short: the session is lost
    // with it, but the next login must be kept again.
    void spoiledCookieKey()
    {
        ServiceFixture fixture;
        writeProfile(fixture);
        QFile key(Preferences::folder() + QStringLiteral("/cookies.key"));
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("short");
        key.close();
        fixture.restart();

        auto client = fixture.newClient();
        Session session;
        RootController gate(*client, session);
        test::await(gate.bootstrap());
        QCOMPARE(gate.state(), RootController::State::LoggedOut);

        // A QR login confirmed: the new session is written, and found at the next start.
        fixture.sim.setQrStates({0});
        const QrLogin login = test::await(client->qrGenerate());
        QCOMPARE(test::await(client->qrPoll(login.key)), 0);
        fixture.restart();
        auto next = fixture.newClient();
        RootController nextGate(*next, session);
        test::await(nextGate.bootstrap());
        QCOMPARE(nextGate.state(), RootController::State::LoggedIn);
    }

private:
    // Writes the intact profile, spoils `key`, and starts as the application does.
    Readings startWith(const QString &key, const QByteArray &raw)
    {
        ServiceFixture fixture;
        FakeClock clock(FakeClock::Mode::Manual);
        clock.set(now);
        // What an earlier start left in memory has no part in this one.
        AppSettings::i().setKidKeywords({QStringLiteral("儿童")});
        AppSettings::i().setRestAfterMin(30);
        AppSettings::i().setRestMin(10);
        AppSettings::i().setDailyLimitMin(0);
        AppSettings::i().setTrialMode(false);
        writeProfile(fixture);
        spoil(Preferences::store().fileName(), key, raw);
        fixture.restart();

        RecordingScreens screens;
        RecordingWindowControl window;
        KidLock kidLock(nullptr);
        kidLock.init(screens, window);
        ScreenTime screenTime(AppSettings::i(), kidLock);
        screenTime.init(screens);
        auto client = fixture.newClient();
        Session session;
        RootController gate(*client, session);
        test::await(gate.bootstrap()); // the gate reaches a page, or this fails with a time-out
        WatchHistory history;
        test::await(history.load());

        Readings seen;
        seen["page"] = gate.state() == RootController::State::LoggedIn ? "(main shell)" : "(login page)";
        const AppSettings &s = AppSettings::i();
        seen["kid_keywords"] = s.kidKeywords().join(u'/');
        seen["st_rest_after_min"] = QString::number(s.restAfterMin());
        seen["st_rest_min"] = QString::number(s.restMin());
        seen["st_daily_limit_min"] = QString::number(s.dailyLimitMin());
        seen["trial_mode"] = s.trialMode() ? "true" : "false";
        QStringList entries;
        for (const HistoryEntry &entry : history.entries())
            entries.append(entry.key() + u'@' + QString::number(entry.positionMs()));
        seen["watch_history"] = entries.join(u',');
        // A stored PIN is there without asking for a new one; without one the
        // parent is asked at once (the dialog is dismissed as the screens go).
        auto pinCheck = kidLock.ensurePin(QPointer<QObject>(&screens));
        seen["kid_pin"] = screens.log.isEmpty() ? QStringLiteral("set") : screens.log.join(u',');
        seen["kid_pin_retry"] = QString::number(kidLock.secondsUntilRetry());
        seen["st_today_sec"] = QString::number(screenTime.todaySec());
        seen["st_daily_unlocked"] = screenTime.dailyUnlocked() ? "true" : "false";
        seen["guide_shown"] = Guide::guideShown() ? "true" : "false";
        return seen;
    }
};

QTEST_GUILESS_MAIN(TestStoredFaults)
#include "tst_storedfaults.moc"

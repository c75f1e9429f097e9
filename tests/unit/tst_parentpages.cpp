/*
 * Drives the settings controller and the parent pages' controllers over real settings, library,
 * kid lock and screen time, with a simulated service behind the client. The usual pattern is to
 * start a coroutine such as _logout, answer the dialog it opened through the NavigatorWindow, and
 * only then await the task; awaiting first would wait for an answer that nobody gives. Outcomes
 * are read from the controller's properties, from AppSettings and from the keys in the shared
 * Preferences store, which shows that a change was written and not just held in memory.
 */
#include "Await.h"
#include "FakeClock.h"
#include "NavigatorWindow.h"
#include "RecordingWindowControl.h"
#include "ServiceFixture.h"
#include "SignedInClient.h"
#include "base/AppError.h"
#include "library/Library.h"
#include "parental/KidLock.h"
#include "parental/ScreenTime.h"
#include "platform/PinHash.h"
#include "settings/AppSettings.h"
#include "ui/KeywordsController.h"
#include "ui/Session.h"
#include "ui/SettingsController.h"
#include "ui/TimeLimitController.h"

#include "settings/Preferences.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

namespace {
// Stands in the data tables for pressing cancel instead of typing. It is compared as a plain
// string, so it must differ from every text that a row really types.
const QString cancelled = QStringLiteral("<cancel>");
} // namespace

// The settings page and its parent pages over a signed-in client of the
// simulated service, with a kid lock whose PIN is 2468.
struct ParentPagesFixture
{
    // The order of these members matters, because they are built from the top down and later ones
    // take references to earlier ones: the client needs the service, the library needs the client,
    // and screenTime needs both settings and kidLock. Destruction runs the other way round.
    ServiceFixture service;
    FakeClock clock;
    std::unique_ptr<BiliClient> client = signedInClient(service);
    AppSettings settings;
    Library library{*client};
    NavigatorWindow screen;
    RecordingWindowControl window;
    KidLock kidLock{nullptr};
    ScreenTime screenTime{settings, kidLock};
    Session session;

    ParentPagesFixture()
    {
        kidLock.init(screen.navigator, window);
        // The store gets the digest, not the digits. With a PIN already present, locking does not
        // have to ask for a new one.
        Preferences::store().setValue("kid_pin", test::await(PinHash::digest("2468")));
    }
    // An empty signOut falls back to the client's own logout; a test passes its own function to
    // make signing out fail. The fallback captures this fixture, so the controller must not
    // outlive it.
    std::unique_ptr<SettingsController> settingsPage(std::function<QCoro::Task<>()> signOut = {})
    {
        if (!signOut)
            signOut = [this] { return client->logout(); };
        return std::make_unique<SettingsController>(
            SettingsController::Services{*client, settings, library, kidLock, screen.navigator, session, signOut});
    }
};

// Qt Test runs a slot once for each row of the slot with the same name plus _data. The fixtures
// are locals of the slots, so each row starts with a new one.
class TestParentPages : public QObject
{
    Q_OBJECT

private slots:
    // Parts that are off are left out, and the others are joined in a fixed order: rest, daily
    // limit, bedtime. If no part is left, a text of its own says so instead of an empty string.
    void limitsSummary_data()
    {
        QTest::addColumn<int>("restAfterMin");
        QTest::addColumn<int>("dailyLimitMin");
        QTest::addColumn<bool>("bedtime"); // 21:30 to 07:00
        QTest::addColumn<QString>("summary");
        QTest::newRow("both off") << 0 << 0 << false << "未开启";
        QTest::newRow("defaults") << 30 << 0 << false << "连看 30 分钟休息";
        QTest::newRow("daily only") << 0 << 90 << false << "每日 90 分钟";
        QTest::newRow("both") << 30 << 60 << false << "连看 30 分钟休息，每日 60 分钟";
        QTest::newRow("bedtime only") << 0 << 0 << true << "睡觉时间 21:30-07:00";
        QTest::newRow("all three") << 30 << 60 << true << "连看 30 分钟休息，每日 60 分钟，睡觉时间 21:30-07:00";
    }
    void limitsSummary()
    {
        QFETCH(int, restAfterMin);
        QFETCH(int, dailyLimitMin);
        QFETCH(bool, bedtime);
        QFETCH(QString, summary);
        // The bedtime is passed as minutes since midnight: 21 * 60 + 30 = 1290 and 7 * 60 = 420
        // become 21:30-07:00. No pair at all means that bedtime is off, which a pair of zeros
        // could not express, since 0 is midnight.
        QCOMPARE(SettingsController::limitsSummary(restAfterMin, dailyLimitMin,
                                                   bedtime ? std::optional(std::pair(21 * 60 + 30, 7 * 60)) : std::nullopt),
                 summary);
    }

    void settingsRowsFollowTheStores()
    {
        ParentPagesFixture f;
        auto page = f.settingsPage();
        QCOMPARE(page->accountName(), f.service.sim.accountName());
        // Untouched settings already hold a rest after 30 minutes and one keyword, so these are
        // defaults and not values set by the fixture.
        QCOMPARE(page->limitsSummary(), QStringLiteral("连看 30 分钟休息"));
        QCOMPARE(page->keywordsText(), QStringLiteral("儿童"));

        QSignalSpy changes(page.get(), &SettingsController::changed);
        f.settings.setKidKeywords({"儿童", "动画"});
        f.settings.setDailyLimitMin(60);
        // One signal for each setter: the page passes on every store change without merging them.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(page->keywordsText(), QStringLiteral("儿童/动画"));
        QCOMPARE(page->limitsSummary(), QStringLiteral("连看 30 分钟休息，每日 60 分钟"));
        // Only the switch is set here, so the times in the summary are the stored defaults, 21:00
        // and 07:00.
        f.settings.setBedtimeOn(true);
        QCOMPARE(page->limitsSummary(), QStringLiteral("连看 30 分钟休息，每日 60 分钟，睡觉时间 21:00-07:00"));
    }

    void kidLockRowFollowsTheLock()
    {
        ParentPagesFixture f;
        auto page = f.settingsPage();
        QCOMPARE(page->kidLockTitle(), QStringLiteral("进入儿童锁定（全屏，退出需家长密码）"));
        test::await(page->_toggleKidLock()); // a PIN exists: no question
        QVERIFY(page->kidLocked());
        QCOMPARE(page->kidLockTitle(), QStringLiteral("退出儿童锁定"));
        QVERIFY(f.window.isFullScreen());

        // Unlocking does ask for the PIN, so the task stays open until the dialog is answered. A
        // wrong PIN ends the task with the lock still on; it does not bring up a second prompt.
        auto toggle = page->_toggleKidLock();
        QVERIFY(f.screen.type("1357"));
        test::await(std::move(toggle));
        QVERIFY(page->kidLocked());

        toggle = page->_toggleKidLock();
        QVERIFY(f.screen.type("2468"));
        test::await(std::move(toggle));
        QVERIFY(!page->kidLocked());
        // Three toggles but two prompts: locking asked nothing, and each attempt to unlock asked
        // once.
        QCOMPARE(f.screen.titles, (QStringList{"输入家长密码", "输入家长密码"}));
    }

    void parentPagesOpenOnlyWithThePin_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("time limits, right PIN") << "TimeLimitPage" << "2468" << true;
        QTest::newRow("time limits, wrong PIN") << "TimeLimitPage" << "1357" << false;
        QTest::newRow("keywords, right PIN") << "KeywordsPage" << "2468" << true;
        QTest::newRow("keywords, cancelled") << "KeywordsPage" << cancelled << false;
    }
    void parentPagesOpenOnlyWithThePin()
    {
        QFETCH(QString, page);
        QFETCH(QString, answer);
        QFETCH(bool, opens);

        ParentPagesFixture f;
        auto settingsPage = f.settingsPage();
        // _openBehindPin pushes the page only after the right PIN, so the dialog must be answered
        // before the task can end.
        auto open = settingsPage->_openBehindPin(page == "TimeLimitPage" ? Page::TimeLimit : Page::Keywords);
        QVERIFY(answer == cancelled ? f.screen.cancel() : f.screen.type(answer));
        test::await(std::move(open));
        // The home page counts as 1, so 2 means that a page was pushed and 1 that nothing opened.
        QCOMPARE(f.screen.navigator.depth(), opens ? 2 : 1);
        if (!opens)
            return;
        QQuickItem *top = f.screen.topPage();
        // The pages are told apart by the controller that lives among their child objects, which
        // does not depend on any text they show.
        QVERIFY(page == "TimeLimitPage" ? bool(top->findChild<TimeLimitController *>())
                                        : bool(top->findChild<KeywordsController *>()));
    }

    // The events give the required order of a confirmed logout. The first one already sees the
    // client signed out, so signing out comes before trial mode is switched off; the library
    // reset, the end of the session and the closing of the page follow. A cancelled or failed
    // sign-out must cause none of these.
    void logout_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("signOutFails");
        QTest::addColumn<QStringList>("events");

        QTest::newRow("confirmed") << true << false
                                   << QStringList{"settings changed: preview off, signed out",
                                                  "library reset: preview off", "logged out", "page closed"};
        QTest::newRow("cancelled") << false << false << QStringList{};
        QTest::newRow("sign-out fails") << true << true << QStringList{};
    }
    void logout()
    {
        QFETCH(bool, confirmed);
        QFETCH(bool, signOutFails);
        QFETCH(QStringList, events);

        ParentPagesFixture f;
        // Trial mode starts on, because switching it off is what makes the settings emit their
        // change during the logout.
        f.settings.setTrialMode(true);
        f.screen.pushBlankPage();
        // The co_return makes this lambda a coroutine. The exception is therefore kept in the task
        // and thrown where the task is awaited, not out of the call itself.
        const auto failingSignOut = []() -> QCoro::Task<> { throw AppError(QStringLiteral("network down")); co_return; };
        // The nullptr becomes an empty function, for which settingsPage puts in the real logout.
        auto page = f.settingsPage(signOutFails ? std::function<QCoro::Task<>()>(failingSignOut) : nullptr);
        page->setPage(f.screen.topPage());

        // The recorders are connected only after trial mode was set and the blank page pushed, so
        // that setup leaves no entries. They note the state at the moment of each signal as well
        // as the order, which shows what any other listener would find if it read the settings or
        // the account then.
        QStringList seen;
        QObject::connect(&f.settings, &AppSettings::changed, [&] {
            seen << QStringLiteral("settings changed: preview %1, %2")
                        .arg(f.settings.trialMode() ? "on" : "off", f.client->uname().isEmpty() ? "signed out" : "signed in");
        });
        QObject::connect(&f.library, &Library::changed,
                         [&] { seen << QStringLiteral("library reset: preview %1").arg(f.settings.trialMode() ? "on" : "off"); });
        QObject listening; // the application's navigator outlives `seen`
        QObject::connect(&f.screen.navigator, &Navigator::depthChanged, &listening, [&] { seen << "page closed"; });
        QObject::connect(&f.session, &Session::ended, [&] { seen << "logged out"; });

        auto logout = page->_logout();
        QObject *question = f.screen.dialog();
        QVERIFY(question);
        QCOMPARE(question->property("title").toString(), QStringLiteral("退出登录"));
        QCOMPARE(question->property("message").toString(), QStringLiteral("确定要退出当前账号吗？"));
        QCOMPARE(question->property("confirmText").toString(), QStringLiteral("退出"));
        QVERIFY(question->property("destructive").toBool());
        QVERIFY(confirmed ? f.screen.confirm() : f.screen.cancel());
        test::await(std::move(logout));

        QCOMPARE(seen, events);
        // An empty event list stands for no logout. The account, trial mode and the page then have
        // to stay together, just as they change together after a real one.
        const bool loggedOut = !events.isEmpty();
        QCOMPARE(f.client->uname().isEmpty(), loggedOut);
        QCOMPARE(f.settings.trialMode(), !loggedOut);
        QCOMPARE(f.screen.navigator.depth(), loggedOut ? 1 : 2);
    }

    // While the kid lock is on, the PIN comes before the logout's question.
    void logoutAsksForThePinWhileLocked_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<bool>("loggedOut");

        QTest::newRow("unlocked: the question only") << false << QString() << QStringList{"退出登录"} << true;
        QTest::newRow("locked, right PIN") << true << "2468" << QStringList{"输入家长密码", "退出登录"} << true;
        QTest::newRow("locked, wrong PIN") << true << "1357" << QStringList{"输入家长密码"} << false;
        QTest::newRow("locked, cancelled") << true << cancelled << QStringList{"输入家长密码"} << false;
    }
    void logoutAsksForThePinWhileLocked()
    {
        QFETCH(bool, locked);
        QFETCH(QString, pin);
        QFETCH(QStringList, dialogs);
        QFETCH(bool, loggedOut);

        ParentPagesFixture f;
        f.screen.pushBlankPage();
        auto page = f.settingsPage();
        page->setPage(f.screen.topPage());
        // Locking with a stored PIN opens no dialog, so the titles compared below come from the
        // logout alone.
        if (locked)
            test::await(page->_toggleKidLock());
        QCOMPARE(page->kidLocked(), locked);

        auto logout = page->_logout();
        if (locked)
            QVERIFY(pin == cancelled ? f.screen.cancel() : f.screen.type(pin));
        // The question appears only after a right PIN or without a lock. The last expected title
        // tells whether there is a dialog left to confirm; after a wrong PIN there is none.
        if (dialogs.last() == QStringLiteral("退出登录"))
            QVERIFY(f.screen.confirm());
        test::await(std::move(logout));
        QCOMPARE(f.screen.titles, dialogs);
        QCOMPARE(f.client->uname().isEmpty(), loggedOut);
        QCOMPARE(page->kidLocked(), locked); // logging out leaves the kid lock as it was
    }

    // The bedtime rows: off by default at 21:00 to 07:00, moved a quarter of an hour a step, round the clock.
    void bedtimeRows()
    {
        ParentPagesFixture f;
        TimeLimitController limits(f.settings, f.screenTime, f.screen.navigator);
        QVERIFY(!limits.bedtimeOn());
        QCOMPARE(limits.bedtimeStart(), QStringLiteral("21:00"));
        QCOMPARE(limits.bedtimeEnd(), QStringLiteral("07:00"));
        QSignalSpy changes(&limits, &TimeLimitController::changed);
        limits.setBedtimeOn(true);
        QCOMPARE(Preferences::store().value("st_bedtime_on").toBool(), true);

        limits.moveBedtimeStart(-1);
        QCOMPARE(limits.bedtimeStart(), QStringLiteral("20:45"));
        // 29 steps of 15 minutes are 435. From 07:00, minute 420, that gives -15, which wraps to
        // 1440 - 15 = 1425, or 23:45.
        limits.moveBedtimeEnd(-29);
        QCOMPARE(limits.bedtimeEnd(), QStringLiteral("23:45")); // back across midnight
        // 1425 + 30 = 1455 passes the end of the day and wraps to minute 15.
        limits.moveBedtimeEnd(2);
        QCOMPARE(limits.bedtimeEnd(), QStringLiteral("00:15"));
        QCOMPARE(Preferences::store().value("st_bedtime_start_min").toInt(), 20 * 60 + 45);
        QCOMPARE(Preferences::store().value("st_bedtime_end_min").toInt(), 15);
        // One signal for the switch and one for each of the three moves.
        QCOMPARE(changes.size(), 4);

        // A time stored off the quarter hours comes onto them with the first step.
        f.settings.setBedtimeStartMin(21 * 60 + 7);
        // From 21:07, minute 1267, a step up goes to the next quarter, 1275, and not to 1282. A
        // step down from the same time goes to 1260, so the first step is shorter than a quarter
        // of an hour.
        limits.moveBedtimeStart(1);
        QCOMPARE(limits.bedtimeStart(), QStringLiteral("21:15"));
        f.settings.setBedtimeStartMin(21 * 60 + 7);
        limits.moveBedtimeStart(-1);
        QCOMPARE(limits.bedtimeStart(), QStringLiteral("21:00"));
    }

    // A limit of 0 means off, in the label as well as in the store.
    void limitLabels_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("label");
        QTest::newRow("off") << 0 << "关闭";
        QTest::newRow("minutes") << 30 << "30 分钟";
    }
    void limitLabels()
    {
        QFETCH(int, minutes);
        QFETCH(QString, label);
        QCOMPARE(TimeLimitController::_label(minutes), label);
    }

    // The choice is an index into the actions, while storedBefore and storedAfter are minutes.
    // Index 4 of the rest lengths is the 30 minute entry, so 30 is stored. In the lists that can
    // be switched off, index 0 is that entry and stores 0.
    void limitSheets_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("storedBefore");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("storedAfter");

        QTest::newRow("rest after, default 30 ticked")
            << "restAfter" << 30 << QStringList{"关闭", "15 分钟", "20 分钟", "30 分钟 ✓", "45 分钟", "60 分钟"} << 1
            << "st_rest_after_min" << 15;
        QTest::newRow("rest length has no off")
            << "rest" << 10 << QStringList{"5 分钟", "10 分钟 ✓", "15 分钟", "20 分钟", "30 分钟"} << 4
            << "st_rest_min" << 30;
        QTest::newRow("daily limit switched off")
            << "daily" << 60 << QStringList{"关闭", "30 分钟", "60 分钟 ✓", "90 分钟", "120 分钟", "180 分钟"} << 0
            << "st_daily_limit_min" << 0;
        // 45 is not on offer, so no entry is ticked. Cancelling must keep the 45 and not move it
        // to a neighbouring value.
        QTest::newRow("a value outside the list is ticked nowhere")
            << "daily" << 45 << QStringList{"关闭", "30 分钟", "60 分钟", "90 分钟", "120 分钟", "180 分钟"} << -1
            << "st_daily_limit_min" << 45;
    }
    void limitSheets()
    {
        QFETCH(QString, row);
        QFETCH(int, storedBefore);
        QFETCH(QStringList, actions);
        QFETCH(int, choice); // -1 cancels
        QFETCH(QString, key);
        QFETCH(int, storedAfter);

        ParentPagesFixture f;
        TimeLimitController limits(f.settings, f.screenTime, f.screen.navigator);
        // Each row description carries its title and pointers to the AppSettings setter and
        // getter, store and read. One test body can therefore serve all three rows by calling them
        // on the fixture's settings.
        const auto &which = row == "restAfter" ? TimeLimitController::restAfterRow
                          : row == "rest"      ? TimeLimitController::restRow
                                               : TimeLimitController::dailyLimitRow;
        (f.settings.*which.store)(storedBefore);

        auto pick = limits._pick(which);
        QObject *sheet = f.screen.dialog();
        QVERIFY(sheet);
        QCOMPARE(sheet->property("title").toString(), which.title);
        QCOMPARE(sheet->property("actions").toStringList(), actions);
        // With a regular expression indexOf must match the whole string, hence the leading dots.
        // For the first row it finds 3; without a tick it gives -1, and the sheet must then have
        // -1 as its default too.
        QCOMPARE(sheet->property("defaultIndex").toInt(), int(actions.indexOf(QRegularExpression(".* ✓"))));
        QVERIFY(choice < 0 ? f.screen.cancel() : f.screen.choose(choice));
        test::await(std::move(pick));

        QCOMPARE((f.settings.*which.read)(), storedAfter);
        QCOMPARE(Preferences::store().value(key).toInt(), storedAfter);
    }

    void todaysFigureRunsWithScreenTime()
    {
        ParentPagesFixture f;
        TimeLimitController limits(f.settings, f.screenTime, f.screen.navigator);
        QCOMPARE(limits.today(), QStringLiteral("0 分钟"));
        QDateTime now = f.clock.now();
        f.screenTime.tick(now); // settles which day the counters belong to
        QSignalSpy updates(&limits, &TimeLimitController::todayChanged);
        // No player runs here; casting is what makes the ticks count as watching.
        f.screenTime.setCastPlaying(true);
        now = now.addSecs(1);
        // These 60 ticks continue one second after the settling tick, so they add exactly 60
        // seconds, which the label shows as 1 minute.
        for (int second = 0; second < 60; ++second, now = now.addSecs(1))
            f.screenTime.tick(now);
        // The signal comes with each counted second, although the label shows whole minutes.
        QCOMPARE(updates.size(), 60);
        QCOMPARE(limits.today(), QStringLiteral("1 分钟"));
    }

    // The rules for a new keyword: spaces around it are cut, a blank one or an exact duplicate
    // changes nothing, and upper and lower case count as different. New ones go to the end of the
    // list.
    void keywordAdding_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("trimmed and appended") << QStringList{"儿童"} << "  动画 " << QStringList{"儿童", "动画"};
        QTest::newRow("already there") << QStringList{"儿童", "动画"} << "动画" << QStringList{"儿童", "动画"};
        QTest::newRow("blank") << QStringList{"儿童"} << "   " << QStringList{"儿童"};
        QTest::newRow("cancelled") << QStringList{"儿童"} << cancelled << QStringList{"儿童"};
        QTest::newRow("letter case makes a new keyword") << QStringList{"Pim"} << "pim" << QStringList{"Pim", "pim"};
    }
    void keywordAdding()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);

        ParentPagesFixture f;
        f.settings.setKidKeywords(before);
        KeywordsController keywords(f.settings, f.screen.navigator);
        auto add = keywords._add();
        QObject *prompt = f.screen.dialog();
        QVERIFY(prompt);
        QCOMPARE(prompt->property("title").toString(), QStringLiteral("添加关键字"));
        QCOMPARE(prompt->property("placeholder").toString(), QStringLiteral("例如：Pim"));
        QCOMPARE(prompt->property("confirmText").toString(), QStringLiteral("添加"));
        QVERIFY(!prompt->property("secret").toBool());
        QVERIFY(!prompt->property("dismissOnOutsideTap").toBool());
        QVERIFY(typed == cancelled ? f.screen.cancel() : f.screen.type(typed));
        test::await(std::move(add));
        QCOMPARE(keywords.keywords(), after);
        QCOMPARE(Preferences::store().value("kid_keywords").toStringList(), after);
    }

    // One keyword must remain. canRemove turns false at a single entry, and remove itself refuses
    // as well, so the rule holds even for a caller that does not ask first.
    void removingKeepsTheLastKeyword()
    {
        ParentPagesFixture f;
        f.settings.setKidKeywords({"儿童", "动画"});
        KeywordsController keywords(f.settings, f.screen.navigator);
        QVERIFY(keywords.canRemove());
        keywords.remove("儿童");
        QCOMPARE(keywords.keywords(), QStringList{"动画"});
        QVERIFY(!keywords.canRemove());
        keywords.remove("动画");
        QCOMPARE(keywords.keywords(), QStringList{"动画"});
    }
};

QTEST_MAIN(TestParentPages)
#include "tst_parentpages.moc"

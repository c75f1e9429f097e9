/*
 * Drives the login controller through fetching a code, polling it and ending in login, expiry or
 * failure, with a simulated service answering and a hand-moved clock. Each test builds a fresh
 * fixture, sets the service's answers or faults, and only then opens the page, because opening
 * already fetches the first code. From there time moves in ticks of two seconds, each expected to
 * send exactly one poll. The requests the service has recorded show whether polling runs, has
 * stopped or uses a new key.
 */
#include "Await.h"
#include "FakeClock.h"
#include "ServiceFixture.h"
#include "ui/LoginController.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString generatePath = QStringLiteral("/x/passport-login/web/qrcode/generate");
const QString pollPath = QStringLiteral("/x/passport-login/web/qrcode/poll");
const QString scanText = QStringLiteral("请用哔哩哔哩 App 扫码登录");
const QString expiredText = QStringLiteral("二维码已过期，点击刷新");
} // namespace

// A login page's controller against the simulated service, with time in hand.
struct LoginFixture
{
    // The order matters on the way out: members are destroyed in reverse, so the controller goes
    // before the client it refers to, and both go before the clock and the service.
    ServiceFixture service;
    FakeClock clock{FakeClock::Mode::Manual};
    std::unique_ptr<BiliClient> client = service.newClient();
    std::unique_ptr<LoginController> login;

    void open()
    {
        // As QML builds it: the first code is fetched once the page is complete.
        login = std::make_unique<LoginController>(*client);
        login->classBegin();
        login->componentComplete();
        // Either outcome of the first fetch ends the wait: a code to show, or an offer to retry. A
        // test that expects one of them must still check which.
        QTRY_VERIFY(!login->qrUrl().isEmpty() || login->retry());
    }
    int polls() const { return int(service.sim.requestsTo(pollPath).size()); }
    // One tick of the poll timer, and its answer.
    void tick()
    {
        // Counted before the clock moves, so that the check below sees exactly one new request.
        const int before = polls();
        clock.advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT(polls() == before + 1, 5000);
        QTest::qWait(30); // let the answer arrive and be acted on
    }
};

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void codeFetchedAtOnceAndPolledEveryTwoSeconds()
    {
        LoginFixture f;
        QCOMPARE(f.login, nullptr);
        f.open();
        QVERIFY(f.login->qrUrl().contains("qrcode_key="));
        QCOMPARE(f.login->status(), scanText);
        QCOMPARE(f.polls(), 0);
        // With the tick below this makes 3999 ms: past the first poll at 2000 and just short of a
        // second at 4000.
        f.clock.advance(1999ms);
        QTest::qWait(50);
        QCOMPARE(f.polls(), 0);
        f.tick();
        QCOMPARE(f.service.sim.requestsTo(pollPath)[0].queryValue("qrcode_key").size(), 32);
    }

    void pollStatesDriveTheScreen_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("statuses"); // after each tick
        QTest::addColumn<bool>("loggedIn");

        // The last status repeats because a confirmed login leaves the text as it was.
        QTest::newRow("not scanned, scanned, confirmed")
            << QList<int>{86101, 86090, 0} << QStringList{scanText, "已扫码，请在手机上确认", "已扫码，请在手机上确认"} << true;
        QTest::newRow("unknown code changes nothing") << QList<int>{12345} << QStringList{scanText} << false;
        QTest::newRow("expired") << QList<int>{86090, 86038} << QStringList{"已扫码，请在手机上确认", expiredText} << false;
    }
    void pollStatesDriveTheScreen()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, statuses);
        QFETCH(bool, loggedIn);

        LoginFixture f;
        f.service.sim.setQrStates(codes);
        f.open();
        // Attached before the first tick, or a login signal sent during the ticks could be missed.
        QSignalSpy done(f.login.get(), &LoginController::loggedIn);
        for (const QString &status : statuses) {
            f.tick();
            QCOMPARE(f.login->status(), status);
        }
        // When no login is expected this passes at once; the ticks above have already given a
        // wrong signal time to appear.
        QTRY_COMPARE(done.size(), loggedIn ? 1 : 0);
        if (loggedIn)
            QCOMPARE(f.client->uname(), f.service.sim.accountName()); // account checked before the switch
        // A login or code 86038 ends polling, so two more seconds add nothing. After 12345 the
        // count must instead grow from 1 to 2.
        const bool stopped = loggedIn || codes.last() == 86038;
        const int polls = f.polls();
        f.clock.advance(2s);
        QTest::qWait(100);
        QCOMPARE(f.polls(), stopped ? polls : polls + 1);
    }

    void expiredCodeIsRefreshedByTap()
    {
        LoginFixture f;
        f.service.sim.setQrStates({86038});
        f.open();
        const QString firstUrl = f.login->qrUrl();
        // A tap fetches a new code only when a retry is on offer.
        f.login->tapCode(); // not stale yet: nothing happens
        QCOMPARE(f.service.sim.requestsTo(generatePath).size(), 1);

        f.tick();
        QVERIFY(f.login->retry());
        QCOMPARE(f.login->status(), expiredText);
        QCOMPARE(f.login->qrUrl(), firstUrl); // still shown under the veil

        // Set before the tap, so that the new code's first poll is not answered as expired again.
        f.service.sim.setQrStates({86101});
        f.login->tapCode();
        QTRY_COMPARE(f.login->status(), scanText);
        QVERIFY(!f.login->retry());
        QVERIFY(f.login->qrUrl() != firstUrl);
        f.tick();
        const auto polls = f.service.sim.requestsTo(pollPath);
        // The first poll carried the expired code's key; the last must carry the new one.
        QVERIFY(polls.last().queryValue("qrcode_key") != polls.first().queryValue("qrcode_key"));
    }

    void failuresOfFetchAndPoll()
    {
        LoginFixture f;
        f.service.sim.injectFault(generatePath, SimFault::ServerError);
        f.open();
        QCOMPARE(f.login->status(), QStringLiteral("获取二维码失败，点击重试"));
        QVERIFY(f.login->retry());
        QCOMPARE(f.login->qrUrl(), QString());
        // Two polling intervals pass, so a timer started despite the failed fetch would show.
        f.clock.advance(4s);
        QTest::qWait(50);
        QCOMPARE(f.polls(), 0); // nothing to poll

        f.login->tapCode();
        QTRY_COMPARE(f.login->status(), scanText);
        // The connection is dropped on polls only; unlike a failed fetch, this must leave the code
        // and its text in place.
        f.service.sim.injectFault(pollPath, SimFault::Reset, 3);
        f.clock.advance(2s);
        QTest::qWait(100);
        QCOMPARE(f.login->status(), scanText); // silent
        f.tick(); // and polling goes on
    }

    void leavingThePageStopsPolling()
    {
        LoginFixture f;
        f.open();
        f.tick();
        // Only the controller goes; client, clock and service stay alive, so a timer left running
        // could still send a poll.
        f.login.reset();
        // Read after the controller is gone, so that only later requests count against it.
        const int polls = f.polls();
        f.clock.advance(2s);
        f.clock.advance(2s);
        QTest::qWait(100);
        QCOMPARE(f.polls(), polls);
    }
};

QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"

/*
 * Checks how RootController moves between Checking, LoggedIn and LoggedOut, using a simulated
 * service. The startup check depends on the stored cookies and on the service's answer; afterwards
 * onLoggedIn() and the end of the Session switch the state. The last test destroys the controller
 * while its check is still running.
 */
#include "Await.h"
#include "ServiceFixture.h"
#include "service/CookieJarStore.h"
#include "ui/RootController.h"
#include "ui/Session.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using State = RootController::State;

class TestRootGate : public QObject
{
    Q_OBJECT

    static void storeJar(const CookieJar &jar)
    {
        Preferences::store().setValue("cookies", *CookieJarStore::encode(jar));
    }

    // An address where nothing listens: the port was free a moment ago.
    static QUrl deadAddress()
    {
        // Port 0 lets the system choose a free port. Closing the probe releases it again, so a
        // connection to it is refused at once instead of running into a timeout.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    }

private slots:
    void bootstrapDecides_data()
    {
        QTest::addColumn<bool>("validSession");
        QTest::addColumn<std::optional<SimFault>>("navFault");
        QTest::addColumn<bool>("network");
        QTest::addColumn<State>("expected");

        QTest::newRow("valid session") << true << std::optional<SimFault>() << true << State::LoggedIn;
        QTest::newRow("no session") << false << std::optional<SimFault>() << true << State::LoggedOut;
        // The cookie is valid in this row and the two below, so the logged-out result comes from
        // the failed check alone.
        QTest::newRow("check refused") << true << std::optional(SimFault::RiskControl) << true << State::LoggedOut;
        QTest::newRow("check unreadable") << true << std::optional(SimFault::InvalidJson) << true << State::LoggedOut;
        QTest::newRow("no network") << true << std::optional<SimFault>() << false << State::LoggedOut;
    }
    void bootstrapDecides()
    {
        QFETCH(bool, validSession);
        QFETCH(std::optional<SimFault>, navFault);
        QFETCH(bool, network);
        QFETCH(State, expected);

        ServiceFixture fixture;
        CookieJar jar;
        jar.set("buvid3", "b3");
        // A made-up token stands for no session: a cookie is present, but the service doesn't
        // accept it.
        jar.set("SESSDATA", validSession ? fixture.sim.sessionToken() : QStringLiteral("stale"));
        storeJar(jar);
        if (navFault)
            fixture.sim.injectFault("/x/web-interface/nav", *navFault);

        BiliClient client(ServiceEndpoints::at(network ? fixture.sim.baseUrl() : deadAddress()));
        Session session;
        RootController gate(client, session);
        gate.classBegin();
        QCOMPARE(gate.state(), State::Checking);
        gate.componentComplete(); // as QML builds it: the check starts once the gate is complete
        // The check runs asynchronously, so the result may be compared only after the state has
        // left Checking.
        QTRY_VERIFY(gate.state() != State::Checking);
        QCOMPARE(gate.state(), expected);
        // A failed check keeps the session for the next start.
        QCOMPARE(CookieJarStore::decode(Preferences::store().value("cookies").toString())->value("SESSDATA"),
                 jar.value("SESSDATA"));
    }

    void loginAndLogoutSwitchTheGate()
    {
        ServiceFixture fixture;
        auto client = fixture.newClient();
        Session session;
        RootController gate(*client, session);
        test::await(gate.bootstrap());
        // Attached after bootstrap() has finished, so the count of 2 covers just the login and the
        // logout.
        QSignalSpy changed(&gate, &RootController::stateChanged);
        gate.onLoggedIn();
        QCOMPARE(gate.state(), State::LoggedIn);
        session.end(); // a logout on the settings page
        QCOMPARE(gate.state(), State::LoggedOut);
        QCOMPARE(changed.size(), 2);
    }

    void gateRemovedDuringCheckIsLeftAlone()
    {
        ServiceFixture fixture;
        // Slows the answer down so that the check is still pending when the gate is destroyed.
        fixture.sim.injectFault("/x/web-interface/nav", SimFault::Delay, 1, 300);
        auto client = fixture.newClient();
        Session session;
        auto gate = std::make_unique<RootController>(*client, session);
        // The task is held apart from the gate, so it can still be awaited once the gate is gone.
        // The client and session outlive both.
        auto running = gate->bootstrap();
        gate.reset();
        test::await(std::move(running)); // finishes without touching the gone gate
    }
};

QTEST_GUILESS_MAIN(TestRootGate)
#include "tst_rootgate.moc"

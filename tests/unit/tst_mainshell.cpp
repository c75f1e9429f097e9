#include "Await.h"
#include "FakeClock.h"
#include "NavigatorWindow.h"
#include "ScreenReader.h"
#include "ServiceFixture.h"
#include "SignedInClient.h"
#include "SimTv.h"
#include "SimVideos.h"
#include "base/AppError.h"
#include "cast/CastSession.h"
#include "ui/Guide.h"
#include "ui/HomeTabController.h"
#include "ui/MainShellController.h"
#include "ui/PlayerController.h"
#include "ui/Session.h"
#include "ui/SettingsController.h"

#include <QAccessible>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

namespace {

using namespace screenreader;

QCoro::Task<> startCast(std::shared_ptr<Renderer> tv, QString &outcome)
{
    const QString bvid = SimVideos::multiPart;
    const QList<Episode> parts{Episode(bvid, 20001, QStringLiteral("第1集"), QString()),
                               Episode(bvid, 20002, QStringLiteral("第2集"), QString())};
    try {
        CastRequest request{.episodes = parts, .index = 1, .bvid = bvid, .title = QStringLiteral("汪汪队立大功")};
        co_await CastSession::i().start(std::move(tv), std::move(request));
        outcome = QStringLiteral("started");
    } catch (const AppError &error) {
        outcome = error.text();
    }
}

} // namespace

class TestMainShell : public QObject
{
    Q_OBJECT

    // The tabs load the catalogue as they appear: from the simulated service only.
    ServiceFixture m_service;

private slots:
    void initTestCase() { BiliClient::useEndpoints(ServiceEndpoints::at(m_service.sim.baseUrl())); }
    void cleanupTestCase() { QTest::qWait(300); } // let the tabs' requests finish

    void searchStartsEmptyAndKeepsTheTab()
    {
        MainShellController shell;
        shell.selectTab(1);
        shell.openSearch();
        shell.setQuery("abc");
        shell._closeSearch();
        QCOMPARE(shell.searching(), false);
        QCOMPARE(shell.query(), QString());
        QCOMPARE(shell.tab(), 1);
        shell.openSearch();
        QCOMPARE(shell.query(), QString());
    }

    // Built as QML builds it: the guide opens on the first showing until it has been completed.
    void guideOpensUntilCompleted()
    {
        QSignalSpy opened(&Guide::i(), &Guide::openRequested);
        MainShellController first;
        first.classBegin();
        first.componentComplete();
        QCOMPARE(opened.size(), 1);
        Guide::markGuideShown();
        MainShellController later;
        later.classBegin();
        later.componentComplete();
        QCOMPARE(opened.size(), 1);
    }

    // The real screen: tabs live side by side, and are built afresh after a search.
    void tabsSurviveSwitchingButNotSearching()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl("qrc:/Quillo/MainShell.qml"));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *state = root->findChild<MainShellController *>();
        QVERIFY(state);

        QPointer<QQuickItem> home = root->findChild<QQuickItem *>("homeTab");
        QPointer<QQuickItem> history = root->findChild<QQuickItem *>("historyTab");
        QVERIFY(home && history);
        QVERIFY(home->isVisible() && !history->isVisible());

        state->selectTab(1);
        QVERIFY(!home->isVisible() && history->isVisible());
        state->selectTab(0);
        QCOMPARE(root->findChild<QQuickItem *>("homeTab"), home.data());

        state->selectTab(1);
        state->openSearch();
        QTRY_VERIFY(!home && !history); // discarded while searching
        state->setQuery("小猪");
        auto *search = root->findChild<QQuickItem *>("search");
        QCOMPARE(search->property("item").value<QQuickItem *>()->property("query").toString(), QStringLiteral("小猪"));

        state->_closeSearch();
        auto *freshHistory = root->findChild<QQuickItem *>("historyTab");
        QVERIFY(freshHistory && freshHistory->isVisible());
        QVERIFY(!root->findChild<QQuickItem *>("homeTab")->isVisible());
    }

    // Logging out closes the settings page over the home tab; the tab must not
    // take that for an ordinary return and ask the service with the ended session.
    void noRequestAfterLogout()
    {
        signIn(BiliClient::i(), m_service);
        NavigatorWindow window;

        QQmlComponent component(qmlEngine(window.stack), QUrl("qrc:/Quillo/HomeTab.qml"));
        std::unique_ptr<QObject> home(component.create());
        QVERIFY2(home, qPrintable(component.errorString()));
        auto *tab = home->findChild<HomeTabController *>();
        QTRY_VERIFY(tab->content() != HomeTabController::Content::Loading && !tab->refreshing());
        QSignalSpy loggedOut(&Session::i(), &Session::ended);

        tab->openSettings();
        QQuickItem *settingsPage = window.topPage();
        auto *settings = settingsPage->findChild<SettingsController *>();
        QVERIFY(settings);
        m_service.sim.clearRequests();
        settings->logout();
        QVERIFY(window.confirm());
        QTRY_COMPARE(loggedOut.size(), 1);
        QTRY_COMPARE(Navigator::i().depth(), 1);
        QTest::qWait(300); // anything sent would reach the service by now
        QCOMPARE(m_service.sim.requests().size(), 0);
    }

    // The casting bar floats above the tab bar while a TV plays and takes no
    // room otherwise; its button pauses and resumes the TV, and a tap
    // elsewhere opens the cast video's player page, which shows the remote.
    void castingBarFollowsTheCast()
    {
        FakeClock clock{FakeClock::Mode::Manual}; // the session's readings wait for it
        SimVideos videos{m_service.sim}; // the stream addresses for the TV
        SimTv tv(QStringLiteral("客厅电视"));
        const auto cast = [&tv] {
            QString outcome;
            startCast(Renderer::create(*DeviceDescription::parse(tv.descriptionDocument(), tv.descriptionUrl())),
                      outcome);
            return QTest::qWaitFor([&] { return !outcome.isEmpty(); }) && outcome == QStringLiteral("started");
        };
        {
            NavigatorWindow window;
            QQmlComponent component(qmlEngine(window.stack), QUrl("qrc:/Quillo/MainShell.qml"));
            std::unique_ptr<QObject> root(component.create());
            QVERIFY2(root, qPrintable(component.errorString()));
            auto *bar = root->findChild<QQuickItem *>("castingBar");
            QVERIFY(bar);
            QVERIFY(!bar->isVisible());
            QCOMPARE(bar->height(), 0.0);

            QVERIFY(cast());
            QVERIFY(bar->isVisible());
            QVERIFY(bar->height() > 0);
            QVERIFY(shown(bar, "投屏中"));
            QVERIFY(shown(bar, "第2集"));

            QVERIFY(press(bar, "暂停"));
            QVERIFY(CastSession::i().paused()); // at once, before the TV answers
            QVERIFY(shown(bar, "播放"));
            QVERIFY(press(bar, "播放"));
            QVERIFY(!CastSession::i().paused());
            QTRY_COMPARE(tv.requestsFor("Play").size(), 2);

            test::await(CastSession::i().stop());
            QVERIFY(!bar->isVisible());
            QCOMPARE(bar->height(), 0.0);

            QVERIFY(cast());
            QVERIFY(press(bar->parentItem(), "投屏中 第2集"));
            QCOMPARE(Navigator::i().depth(), 2);
            QQuickItem *page = window.topPage();
            QCOMPARE(page->property("bvid").toString(), SimVideos::multiPart);
            QVERIFY(page->findChild<PlayerController *>()->castingHere());
            QVERIFY(shown(page, "投屏遥控"));
        }
        // Once the page has gone with the window: it would play here when the cast stops.
        test::await(CastSession::i().stop());
    }
};

QTEST_MAIN(TestMainShell)
#include "tst_mainshell.moc"

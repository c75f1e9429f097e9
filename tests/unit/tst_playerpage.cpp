#include "FakeClock.h"
#include "NavigatorWindow.h"
#include "ServiceFixture.h"
#include "SimMedia.h"
#include "SimVideos.h"
#include "playback/ScreenAwake.h"
#include "playback/VideoEngine.h"
#include "ui/PlayerController.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

// The real player screen in a shown window: libmpv draws through the scene
// graph's OpenGL context, so this needs a display, not the offscreen platform.
class TestPlayerPage : public QObject
{
    Q_OBJECT

    ServiceFixture m_service;
    // Holds the pages' 5 s recording waits, and ends them with the test.
    FakeClock m_clock{FakeClock::Mode::Manual};
    SimVideos m_videos{m_service.sim};
    SimMedia m_media{m_service.sim, SimMedia::demoCids()};

private slots:
    void initTestCase()
    {
        VideoEngine::initialise();
        BiliClient::useEndpoints(ServiceEndpoints::at(m_service.sim.baseUrl()));
    }

    void playsTheVideoWithItsEpisodePanel()
    {
        NavigatorWindow window;
        window.window()->show();
        QQuickItem *page = window.navigator.push("PlayerPage", {{"bvid", SimVideos::multiPart}});
        QVERIFY(page);
        auto *player = page->findChild<PlayerController *>();
        QVERIFY(player);

        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        QCOMPARE(player->episodes().size(), 3);
        QCOMPARE(ScreenAwake::count(), 1);
        QVERIFY(!m_service.sim.requestsTo("/media/20001/video-80-7.m4s").isEmpty());

        window.navigator.remove(page);
        QTRY_COMPARE(ScreenAwake::count(), 0);
    }

    void showsTheErrorFace()
    {
        NavigatorWindow window;
        window.window()->show();
        QQuickItem *page = window.navigator.push("PlayerPage", {{"bvid", SimVideos::detailFails}});
        auto *player = page->findChild<PlayerController *>();
        QTRY_VERIFY(!player->error().isEmpty());
        bool shown = false;
        for (QQuickItem *item : page->findChildren<QQuickItem *>()) {
            const QString text = item->property("text").toString();
            if (item->isVisible() && text == "播放出错了\n" + player->error())
                shown = true;
        }
        QVERIFY(shown);
    }
};

QTEST_MAIN(TestPlayerPage)
#include "tst_playerpage.moc"

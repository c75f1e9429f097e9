#include "Await.h"
#include "FakeClock.h"
#include "KeepGlDriverLoaded.h"
#include "NavigatorWindow.h"
#include "ServiceFixture.h"
#include "SimMedia.h"
#include "SimLoopback.h"
#include "ScreenReader.h"
#include "SimTv.h"
#include "SimVideos.h"
#include "app/CastAccounting.h"
#include "cast/CastNetwork.h"
#include "cast/CastSession.h"
#include "history/WatchHistory.h"
#include "parental/ScreenTime.h"
#include "platform/QuickWindowControl.h"
#include "playback/ScreenAwake.h"
#include "playback/VideoEngine.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "ui/AppWindow.h"
#include "ui/CastSheetController.h"
#include "ui/PlayerController.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>
#include <map>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

using namespace std::chrono_literals;

namespace {

using namespace screenreader;

// The multi-part video's episodes as longer clips while it lives, so that a
// TV's place lies inside the local episode; the short clips come back after.
struct LongClips
{
    explicit LongClips(SimService &sim) : m_sim(sim) { SimMedia longer(m_sim, cids, SimMedia::Clip{SimMedia::demoClipSeconds}); }
    ~LongClips() { SimMedia shorter(m_sim, cids); }

    const QList<qint64> cids{20001, 20002, 20003};
    SimService &m_sim;
};

} // namespace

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
        // The picker searches on loopback only; screen time hears of the casts as in the application.
        CastNetwork::useSearchInterface(loopbackInterface());
        CastAccounting::connect(CastSession::i(), ScreenTime::i());
    }

    // Lets the TV play on for `seconds`, one second at a time, with the
    // session reading it as it does.
    void pass(int seconds)
    {
        for (int second = 0; second < seconds; ++second) {
            m_clock.advance(1s);
            QTest::qWait(30);
        }
    }

    void cleanupTestCase() { keepGlDriverLoaded(); }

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

        // Screen readers tell the page from its controls.
        const QString name = QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name);
        QVERIFY(!name.isEmpty());
        QVERIFY2(allNamed(page, name).isEmpty(), qPrintable(name));

        QVERIFY(window.closePage(page));
        QCOMPARE(ScreenAwake::count(), 0);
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

    void layoutFollowsTheWindowAndTheEpisodes_data()
    {
        QTest::addColumn<QSize>("size"); // of the page below its navigation bar
        QTest::addColumn<QString>("bvid");
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("panel"); // "side", "below" or "none"
        QTest::addColumn<bool>("titleBelow");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");

        QTest::newRow("one episode, wide: the video alone")
            << QSize(1000, 600) << SimVideos::singlePart << 0 << "none" << false << false << false;
        QTest::newRow("one episode, tall: the title below")
            << QSize(600, 900) << SimVideos::singlePart << 0 << "none" << true << false << false;
        QTest::newRow("first of three, wide: panel beside, no previous")
            << QSize(1000, 600) << SimVideos::multiPart << 0 << "side" << false << false << true;
        QTest::newRow("middle of three, square counts as tall")
            << QSize(800, 800) << SimVideos::multiPart << 1 << "below" << false << true << true;
        QTest::newRow("last of three: no next")
            << QSize(600, 900) << SimVideos::multiPart << 2 << "below" << false << true << false;
    }

    void layoutFollowsTheWindowAndTheEpisodes()
    {
        QFETCH(QSize, size);
        QFETCH(QString, bvid);
        QFETCH(int, episode);
        QFETCH(QString, panel);
        QFETCH(bool, titleBelow);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        NavigatorWindow window;
        window.window()->show();
        QQuickItem *page = window.navigator.push("PlayerPage", {{"bvid", bvid}});
        auto *body = page->findChild<QQuickItem *>("body");
        window.window()->resize(size + QSize(0, qRound(page->height() - body->height())));
        QTRY_COMPARE(body->size().toSize(), size);
        auto *player = page->findChild<PlayerController *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        player->tapEpisode(episode);
        QTRY_COMPARE(player->current(), episode);
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);

        QQuickItem *header = shown(page, QStringLiteral("选集（%1）").arg(player->episodes().size()));
        QCOMPARE(header != nullptr, panel != "none");
        if (header) {
            const QPointF at = header->mapToScene(QPointF(0, 0));
            QCOMPARE(at.x() >= size.width() - 340, panel == "side");
            QCOMPARE(at.y() >= size.width() * 9 / 16, panel == "below");
        }
        // The navigation bar names the video too; the title below sits under the picture.
        bool below = false;
        for (const char *title : {"小猪佩奇 泥坑跳跳", "汪汪队立大功 救援三部曲"}) {
            for (QQuickItem *item : allShown(page, QString::fromUtf8(title)))
                below = below || item->mapToScene(QPointF(0, 0)).y() > size.width() * 9 / 16;
        }
        QCOMPARE(below, titleBelow);
        QCOMPARE(shown(page, "上一集") != nullptr, previous);
        QCOMPARE(shown(page, "下一集") != nullptr, next);
        QVERIFY(window.closePage(page));
    }

    // Each key does its one thing by its step, from a paused picture at 7 s
    // with the volume at 50; Esc only ends the video-only view, and a key
    // the page has no use for changes nothing.
    void keysActByTheirSteps_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("videoOnlyBefore");
        QTest::addColumn<bool>("playingAfter");
        QTest::addColumn<double>("positionAfter"); // checked while paused
        QTest::addColumn<int>("volumeAfter");
        QTest::addColumn<bool>("videoOnlyAfter");

        QTest::newRow("space plays") << int(Qt::Key_Space) << false << true << 7.0 << 50 << false;
        QTest::newRow("left goes back 5 s") << int(Qt::Key_Left) << false << false << 2.0 << 50 << false;
        QTest::newRow("right goes on 5 s") << int(Qt::Key_Right) << false << false << 12.0 << 50 << false;
        QTest::newRow("up: volume +5") << int(Qt::Key_Up) << false << false << 7.0 << 55 << false;
        QTest::newRow("down: volume -5") << int(Qt::Key_Down) << false << false << 7.0 << 45 << false;
        QTest::newRow("F: the video only") << int(Qt::Key_F) << false << false << 7.0 << 50 << true;
        QTest::newRow("F again: back") << int(Qt::Key_F) << true << false << 7.0 << 50 << false;
        QTest::newRow("Esc: back") << int(Qt::Key_Escape) << true << false << 7.0 << 50 << false;
        QTest::newRow("Esc in the normal view") << int(Qt::Key_Escape) << false << false << 7.0 << 50 << false;
        QTest::newRow("a key without a use") << int(Qt::Key_K) << false << false << 7.0 << 50 << false;
    }
    void keysActByTheirSteps()
    {
        QFETCH(int, key);
        QFETCH(bool, videoOnlyBefore);
        QFETCH(bool, playingAfter);
        QFETCH(double, positionAfter);
        QFETCH(int, volumeAfter);
        QFETCH(bool, videoOnlyAfter);
        LongClips clips(m_service.sim); // room to step both ways
        NavigatorWindow window;
        window.window()->show();
        QQuickItem *page = window.navigator.push("PlayerPage", {{"bvid", SimVideos::multiPart}});
        auto *player = page->findChild<PlayerController *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        player->togglePause();
        QTRY_VERIFY(!player->playing());
        player->seekTo(7);
        QTRY_VERIFY(qAbs(player->positionSec() - 7) < 0.5);
        player->setVolume(50);
        if (videoOnlyBefore)
            QVERIFY(press(page, "全屏"));
        QCOMPARE(page->property("videoOnly").toBool(), videoOnlyBefore);

        page->forceActiveFocus();
        QTest::keyClick(window.window(), Qt::Key(key));
        QTest::qWait(300); // for what should not happen
        QTRY_COMPARE(player->playing(), playingAfter);
        if (!playingAfter)
            QTRY_VERIFY2(qAbs(player->positionSec() - positionAfter) < 0.5, qPrintable(QString::number(player->positionSec())));
        QCOMPARE(player->volume(), volumeAfter);
        QCOMPARE(page->property("videoOnly").toBool(), videoOnlyAfter);
        QVERIFY(window.closePage(page));
    }

    // Screen readers step the seek bar and the volume as the arrow keys do.
    // A step back near the start lands on the start: the engine reads a
    // negative time as counted from the end.
    void screenReaderStepsSeekAndSetTheVolume()
    {
        NavigatorWindow window;
        window.window()->show();
        QQuickItem *page = window.navigator.push("PlayerPage", {{"bvid", SimVideos::singlePart}});
        auto *player = page->findChild<PlayerController *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        player->togglePause();
        QTRY_VERIFY(!player->playing());

        QVERIFY(step(page, "进度", QAccessibleActionInterface::increaseAction()));
        QTRY_VERIFY(player->positionSec() > SimMedia::clipSeconds - 0.5);
        QVERIFY(step(page, "进度", QAccessibleActionInterface::decreaseAction()));
        QTRY_VERIFY(player->positionSec() < 0.5);

        const int volume = player->volume();
        QVERIFY(step(page, "音量", QAccessibleActionInterface::decreaseAction()));
        QCOMPARE(player->volume(), volume - 5);
        QVERIFY(step(page, "音量", QAccessibleActionInterface::increaseAction()));
        QCOMPARE(player->volume(), volume);
        QVERIFY(window.closePage(page));
    }

    // The player's full screen is the page's own video-only view. While the
    // window is held full screen (the kid lock) it stays so whatever the page
    // does, and the page's normal view keeps its way back and its episodes;
    // otherwise the window follows the page and returns to the state it had.
    void videoOnlyView_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("window held full screen") << true << false;
        QTest::newRow("normal window") << false << false;
        QTest::newRow("maximised window") << false << true;
    }
    void videoOnlyView()
    {
        QFETCH(bool, held);
        QFETCH(bool, maximised);
        NavigatorWindow window;
        QQuickWindow *shownWindow = window.window();
        QuickWindowControl control(shownWindow);
        AppWindow::setControl(&control);
        control.showAndFocus();
        if (maximised)
            control.maximize();
        if (held)
            control.holdFullScreen(true);
        const Qt::WindowStates before = shownWindow->windowStates();
        QQuickItem *page = window.navigator.push("PlayerPage", {{"bvid", SimVideos::multiPart}});
        auto *player = page->findChild<PlayerController *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        const QString episodes = QStringLiteral("选集（3）");
        const auto normalView = [&] { return shown(page, "返回") && shown(page, episodes); };
        QVERIFY(normalView());

        const std::map<QString, std::function<void()>> gestures{
            {"F", [&] { page->forceActiveFocus(); QTest::keyClick(shownWindow, Qt::Key_F); }},
            {"Esc", [&] { page->forceActiveFocus(); QTest::keyClick(shownWindow, Qt::Key_Escape); }},
            {"double-click", [&] {
                 QQuickItem *picture = allNamed(page, "视频画面").value(0);
                 QTest::mouseDClick(shownWindow, Qt::LeftButton, {},
                                    picture->mapToScene(QPointF(picture->width() / 2, 20)).toPoint());
             }},
            {"button", [&] {
                 QVERIFY(step(page, "全屏", QAccessibleActionInterface::pressAction())
                         || step(page, "退出全屏", QAccessibleActionInterface::pressAction()));
             }},
        };
        const Qt::WindowStates videoOnlyWindow = held ? before : Qt::WindowStates(Qt::WindowFullScreen);
        for (const auto &[in, out] : std::initializer_list<std::pair<QString, QString>>{
                 {"F", "Esc"}, {"F", "F"}, {"double-click", "double-click"}, {"button", "button"}}) {
            gestures.at(in)();
            QTRY_VERIFY2(!shown(page, "返回") && !shown(page, episodes), qPrintable(in));
            QVERIFY2(shown(page, "退出全屏"), qPrintable(in));
            QTRY_COMPARE(shownWindow->windowStates(), videoOnlyWindow);
            gestures.at(out)();
            QTRY_VERIFY2(normalView(), qPrintable(out));
            QTRY_COMPARE(shownWindow->windowStates(), before);
        }

        // Closed in its video-only view, the page gives the window back.
        gestures.at("F")();
        QTRY_COMPARE(shownWindow->windowStates(), videoOnlyWindow);
        QVERIFY(window.closePage(page));
        QTRY_COMPARE(shownWindow->windowStates(), before);
        QCOMPARE(control.isFullScreenHeld(), held);
        AppWindow::setControl(nullptr);
    }

    void rateButtonShowsTheChosenRate()
    {
        NavigatorWindow window;
        window.window()->show();
        QQuickItem *page = window.navigator.push("PlayerPage", {{"bvid", SimVideos::singlePart}});
        auto *player = page->findChild<PlayerController *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        QVERIFY(shown(page, "倍速"));

        player->chooseRate();
        QObject *sheet = window.dialog();
        QVERIFY(sheet);
        QCOMPARE(sheet->property("title").toString(), "播放速度");
        QCOMPARE(sheet->property("actions").toStringList(), QStringList({"0.75x", "1x ✓", "1.25x", "1.5x", "2x"}));
        QVERIFY(window.choose(3));
        QTRY_VERIFY(shown(page, "1.5x"));
        QCOMPARE(player->rate(), 1.5);
        QVERIFY(window.closePage(page));
    }

    // The cast button opens the picker; picking the TV found hands the video
    // over: the local engine pauses and the remote takes the page. When the
    // cast stops, the player view comes back and plays on from the TV's place.
    // With the kid lock on, the picker and the remote work the same, and the
    // window stays full screen through the whole cast.
    void castButtonHandsTheVideoToTheTvAndBack_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("unlocked") << false;
        QTest::newRow("kid lock on") << true;
    }

    void castButtonHandsTheVideoToTheTvAndBack()
    {
        QFETCH(bool, locked);
        test::await(WatchHistory::i().clear()); // each row casts from the start, within the local clip
        LongClips clips(m_service.sim);
        SimTv tv(QStringLiteral("客厅电视"));
        tv.setMediaSeconds(600);
        tv.startSsdp();
        NavigatorWindow window;
        QuickWindowControl control(window.window());
        AppWindow::setControl(&control);
        control.showAndFocus();
        if (locked)
            control.holdFullScreen(true);
        const Qt::WindowStates before = window.window()->windowStates();
        QQuickItem *page = window.navigator.push("PlayerPage", {{"bvid", SimVideos::multiPart}});
        auto *player = page->findChild<PlayerController *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);

        QVERIFY(press(page, "投屏"));
        auto *sheet = qobject_cast<QQuickItem *>(window.dialog());
        QVERIFY(sheet);
        QCOMPARE(sheet->property("title").toString(), QStringLiteral("选择投屏设备"));
        pass(2); // the TV answers a search within its MX
        auto *picker = sheet->findChild<CastSheetController *>();
        QVERIFY(picker);
        QTRY_VERIFY2(shown(sheet, "客厅电视"), qPrintable(picker->deviceLabels().join(',') + '|' + picker->message()));
        QVERIFY(shown(sheet, "关闭"));
        QVERIFY(press(sheet, "客厅电视"));
        // The sheet and its controller go once a TV is chosen.
        QTRY_VERIFY_WITH_TIMEOUT(tv.requestsFor("Play").size() == 1, 20000);
        QVERIFY(CastSession::i().connected());
        QCOMPARE(CastSession::i().bvid(), SimVideos::multiPart);
        pass(10); // the TV plays on (and is brought to the page's place, if it had one)
        QTRY_VERIFY(window.openDialogs().isEmpty());
        QTRY_VERIFY(!player->playing()); // paused once the TV took over
        QVERIFY(player->castingHere());
        QTRY_VERIFY(shown(page, "投屏遥控"));
        QVERIFY(!shown(page, "视频画面"));
        QVERIFY(shown(page, "客厅电视"));
        QVERIFY(shown(page, "换设备"));
        // The page's keys rest while the TV plays: nothing starts here.
        page->forceActiveFocus();
        QTest::keyClick(window.window(), Qt::Key_Space);
        QTest::qWait(300);
        QVERIFY(!player->playing());
        QTRY_VERIFY(CastSession::i().position() >= 8);

        QVERIFY(press(page, "停止投屏"));
        const int stoppedAt = CastSession::i().lastStopPosition();
        QVERIFY(stoppedAt >= 8);
        QTRY_VERIFY(shown(page, "视频画面"));
        QVERIFY(!shown(page, "投屏遥控"));
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        QVERIFY2(player->positionSec() >= stoppedAt - 0.5,
                 qPrintable(QStringLiteral("%1 < %2").arg(player->positionSec()).arg(stoppedAt)));
        QVERIFY(window.closePage(page));
        QCOMPARE(window.window()->windowStates(), before);
        QCOMPARE(control.isFullScreenHeld(), locked);
        AppWindow::setControl(nullptr);
    }

    // The lock page ends the cast: the page shows its player view again with
    // the episode loaded at the TV's place, and nothing plays behind the lock.
    void aLockDuringTheCastLeavesTheEpisodePaused()
    {
        QTemporaryDir prefs;
        Preferences::useFolder(prefs.path());
        AppSettings::i().setRestAfterMin(1);
        AppSettings::i().setRestMin(1);
        LongClips clips(m_service.sim);
        SimTv tv(QStringLiteral("客厅电视"));
        tv.setMediaSeconds(600);
        NavigatorWindow window;
        window.window()->show();
        QQuickItem *page = window.navigator.push("PlayerPage", {{"bvid", SimVideos::multiPart}});
        auto *player = page->findChild<PlayerController *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), 20000);
        player->togglePause(); // the TV takes over from a paused page, as after the picker
        QTRY_VERIFY(!player->playing());
        auto renderer = Renderer::create(*DeviceDescription::parse(tv.descriptionDocument(), tv.descriptionUrl()));
        bool started = false;
        [](bool &done, std::shared_ptr<Renderer> to, QString bvid) -> QCoro::Task<> {
            const QList<Episode> parts{Episode(bvid, 20001, QStringLiteral("第1集"), QString()),
                                       Episode(bvid, 20002, QStringLiteral("第2集"), QString()),
                                       Episode(bvid, 20003, QStringLiteral("第3集"), QString())};
            CastRequest request{.episodes = parts, .index = 1, .bvid = bvid, .title = QStringLiteral("汪汪队立大功")};
            co_await CastSession::i().start(to, std::move(request));
            done = true;
        }(started, renderer, SimVideos::multiPart);
        QTRY_VERIFY(started);
        QCOMPARE(tv.requestsFor("Play").size(), 1);
        QTRY_VERIFY(player->castingHere());
        QCOMPARE(player->current(), 1);
        pass(10);
        QTRY_VERIFY(CastSession::i().playing() && CastSession::i().position() >= 8);

        ScreenTime &screenTime = ScreenTime::i();
        QDateTime now(QDate(2026, 3, 7), QTime(10, 0));
        for (int second = 0; second < 60 && !screenTime.lockKind(); ++second)
            screenTime.tick(now.addSecs(second));
        QVERIFY(screenTime.lockKind());
        QVERIFY(!CastSession::i().connected());
        const int stoppedAt = CastSession::i().lastStopPosition();

        QTRY_VERIFY(shown(page, "视频画面"));
        QTRY_VERIFY_WITH_TIMEOUT(player->durationSec() > 0 && player->positionSec() >= stoppedAt - 0.5, 20000);
        QCOMPARE(player->current(), 1);
        QTest::qWait(500); // a playing engine would move on meanwhile
        QVERIFY(!player->playing());
        QVERIFY(player->positionSec() < stoppedAt + 0.5);

        // The break ends by itself; nothing resumes.
        for (int second = 60; second < 130 && screenTime.lockKind(); ++second)
            screenTime.tick(now.addSecs(second));
        QVERIFY(!screenTime.lockKind());
        QVERIFY(!player->playing());
        QVERIFY(window.closePage(page));
        Preferences::useFolder({});
    }
};

QTEST_MAIN(TestPlayerPage)
#include "tst_playerpage.moc"

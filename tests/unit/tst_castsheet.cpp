/*
 * Opens the device sheet on simulated TVs that answer searches over loopback, and checks what it
 * lists, what it says and what a tap does to the session. SheetFixture owns the service, the
 * session and the TVs; open() makes a sheet and counts in started how often it reports a new cast.
 * The network traffic is real, so results that depend on it are polled with QTRY macros, while
 * those the sheet gives at once are compared directly. Simulated time moves only where a test
 * needs another search.
 */
#include "Await.h"
#include "FakeClock.h"
#include "SignedInClient.h"
#include "SimLoopback.h"
#include "SimTv.h"
#include "SimVideos.h"
#include "cast/CastSession.h"
#include "history/WatchHistory.h"
#include "ui/CastSheetController.h"

#include <QSignalSpy>
#include <QTest>
#include <list>

namespace {

const QString searchingHint = QStringLiteral("正在搜索局域网里的电视/投屏设备…\n请确认手机和电视连着同一个 Wi-Fi");

// TVs that answer searches on loopback, a session over the simulated
// service, and a sheet opened as the player opens it. The clock stands still:
// the first search goes out at once, and nothing waits for time to pass.
struct SheetFixture
{
    // The order of the members matters: the client needs the service, and the session keeps to the
    // client and history declared before it.
    FakeClock clock{FakeClock::Mode::Manual};
    ServiceFixture service;
    SimVideos videos{service.sim};
    std::unique_ptr<BiliClient> client = signedInClient(service);
    WatchHistory history;
    CastSession session{*client, history};
    // A list, because addTv() hands out references that must stay valid when more TVs are added.
    std::list<SimTv> tvs;
    int started = 0;

    // Runs before any member is destroyed, so the TVs are still there to answer the stop.
    ~SheetFixture() { test::await(session.stop()); }

    // The TV answers searches from here on; one sent earlier has missed it.
    SimTv &addTv(const QString &name)
    {
        SimTv &tv = tvs.emplace_back(name);
        tv.startSsdp();
        return tv;
    }

    // The episode is the same but for its bvid, so two requests differ by the video alone.
    static CastRequest request(const QString &bvid)
    {
        return {{Episode(bvid, 20001, QStringLiteral("第1集"), QString())}, 0, bvid, QStringLiteral("佩奇"),
                QString(), 0};
    }

    // The fixture must outlive the sheet, which uses its session and calls back into it.
    std::unique_ptr<CastSheetController> open(const QString &bvid = SimVideos::singlePart)
    {
        auto sheet = std::make_unique<CastSheetController>(session, loopbackInterface());
        sheet->setRequest(request(bvid), [this] { ++started; });
        // The QML engine would make these two calls; without one they are made by hand, after the
        // request is set.
        sheet->classBegin();
        sheet->componentComplete();
        return sheet;
    }

    // Builds the renderer from the TV's own description, so a test can cast before any sheet has
    // searched.
    std::shared_ptr<Renderer> rendererOf(SimTv &tv)
    {
        return Renderer::create(*DeviceDescription::parse(tv.descriptionDocument(), tv.descriptionUrl()));
    }
};

} // namespace

class TestCastSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class.
        if (!loopbackInterface().isValid())
            QSKIP("this machine has no loopback interface");
    }

    void listsTheTvsAndStartsOnThePickedOne()
    {
        SheetFixture f;
        auto sheet = f.open();
        QCOMPARE(sheet->title(), QStringLiteral("选择投屏设备"));
        QVERIFY(sheet->searching());
        QCOMPARE(sheet->message(), searchingHint);
        QVERIFY(!sheet->canStop());

        // Added after the sheet's first search has gone out, so that search finds nothing.
        SimTv &tv = f.addTv(QStringLiteral("客厅电视"));
        f.clock.advance(DeviceDiscovery::passInterval); // the next search hears it
        QTRY_COMPARE(sheet->deviceLabels(), QStringList({"客厅电视"}));
        QCOMPARE(sheet->message(), QString());

        QSignalSpy closing(sheet.get(), &CastSheetController::closeRequested);
        sheet->pick(0);
        // Shown at once, before any answer from the TV has been handled.
        QCOMPARE(sheet->message(), QStringLiteral("正在连接…"));
        sheet->pick(0); // a second tap while connecting is ignored
        QTRY_COMPARE(closing.size(), 1);
        QCOMPARE(f.started, 1);
        // Two taps, yet one push.
        QCOMPARE(tv.requestsFor("SetAVTransportURI").size(), 1);
        QVERIFY(f.session.connected());
        QCOMPARE(f.session.bvid(), SimVideos::singlePart);
    }

    // While this video plays on one TV, the others are offered to move it
    // over; a TV of the same name as the current one is not.
    void offersTheOtherTvsWhileCasting_data()
    {
        QTest::addColumn<QString>("bvid"); // of the sheet's video; the TV plays singlePart
        QTest::addColumn<bool>("switches");

        QTest::newRow("this video: moves over") << SimVideos::singlePart << true;
        QTest::newRow("another video: starts it") << SimVideos::multiPart << false;
    }
    void offersTheOtherTvsWhileCasting()
    {
        QFETCH(QString, bvid);
        QFETCH(bool, switches);
        SheetFixture f;
        SimTv &living = f.addTv(QStringLiteral("客厅电视"));
        // Never listed: a device is told from the current one by its name.
        f.addTv(QStringLiteral("客厅电视"));
        SimTv &bedroom = f.addTv(QStringLiteral("卧室电视"));
        const CastRequest playing = SheetFixture::request(SimVideos::singlePart);
        test::await(f.session.start(f.rendererOf(living),
                                    {.episodes = playing.episodes, .bvid = playing.bvid, .title = playing.title}));

        auto sheet = f.open(bvid);
        QCOMPARE(sheet->title(), QStringLiteral("正在投屏到「客厅电视」"));
        // The sheet does look for devices here, but tells so only by its message; searching()
        // stays false during a cast.
        QVERIFY(!sheet->searching());
        QVERIFY(sheet->canStop());
        QCOMPARE(sheet->message(), QStringLiteral("正在搜索其他可投屏的设备…"));
        QTRY_COMPARE(sheet->deviceLabels(), QStringList({"换到「卧室电视」"}));
        QCOMPARE(sheet->message(), QStringLiteral("点其他设备可直接换过去接着播"));

        QSignalSpy closing(sheet.get(), &CastSheetController::closeRequested);
        sheet->pick(0);
        QTRY_COMPARE(closing.size(), 1);
        QCOMPARE(f.session.device()->friendlyName(), QStringLiteral("卧室电视"));
        // Comes to the sheet's own video in both rows.
        QCOMPARE(f.session.bvid(), SimVideos::singlePart == bvid ? bvid : SimVideos::multiPart);
        // Moving the same video over is not a new start, so the callback stays silent.
        QCOMPARE(f.started, switches ? 0 : 1);
        QCOMPARE(bedroom.requestsFor("SetAVTransportURI").size(), 1);
    }

    void aFailedCastKeepsTheSheetOpen()
    {
        SheetFixture f;
        SimTv &tv = f.addTv(QStringLiteral("客厅电视"));
        // The TV takes the address and then refuses to play, so the cast fails at its second step.
        tv.quirks.failing = {"Play"};
        auto sheet = f.open();
        QTRY_COMPARE(sheet->deviceLabels().size(), 1);
        QSignalSpy closing(sheet.get(), &CastSheetController::closeRequested);
        sheet->pick(0);
        QTRY_VERIFY(!sheet->connecting());
        // Only the beginning is fixed; the reason follows it.
        QVERIFY(sheet->message().startsWith(QStringLiteral("投屏失败：")));
        QCOMPARE(closing.size(), 0);
        QCOMPARE(f.started, 0);
        QVERIFY(!f.session.connected());

        // It can be used again.
        tv.quirks.failing.clear();
        // The list has survived the failure, so the same row can be tapped without another search.
        sheet->pick(0);
        QTRY_COMPARE(closing.size(), 1);
    }

    void stopsTheCastAndCloses()
    {
        SheetFixture f;
        SimTv &tv = f.addTv(QStringLiteral("客厅电视"));
        const CastRequest playing = SheetFixture::request(SimVideos::singlePart);
        test::await(f.session.start(f.rendererOf(tv),
                                    {.episodes = playing.episodes, .bvid = playing.bvid, .title = playing.title}));
        auto sheet = f.open();
        QSignalSpy closing(sheet.get(), &CastSheetController::closeRequested);
        sheet->stopCasting();
        // The sheet closes and the session lets go at once, without waiting for the TV. Its own
        // state is polled below, because the stop is still on its way.
        QCOMPARE(closing.size(), 1);
        QVERIFY(!f.session.connected());
        QTRY_COMPARE(tv.transportState(), QStringLiteral("STOPPED"));
    }
};

QTEST_GUILESS_MAIN(TestCastSheet)
#include "tst_castsheet.moc"

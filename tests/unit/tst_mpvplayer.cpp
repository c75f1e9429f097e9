#include "Await.h"
#include "SimMedia.h"
#include "SimService.h"
#include "base/AppError.h"
#include "playback/MpvCore.h"
#include "playback/MpvPlayer.h"
#include "service/BiliClient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <clocale>
#include <mpv/client.h>
#include <thread>

using namespace std::chrono;

namespace {

const QByteArray referer = "https://www.bilibili.com/";

// Playback with real libmpv, without picture or sound, from the simulated CDN.
struct MediaFixture
{
    SimService sim;
    SimMedia media{sim, {20001}};
    MpvPlayer player{{{"vo", "null"}, {"ao", "null"}}};

    QString address(const QString &file) const
    {
        return sim.baseUrl().resolved(QUrl("/media/20001/" + file + "?platform=pc&os=sim")).toString();
    }
};

const PlayerEngine::Headers serviceIdentity{{"Referer", referer}, {"User-Agent", BiliClient::userAgent}};

// Blocks, with the event loop held, until libmpv has told every client of
// the core that the file loaded or failed to. A client of its own sees the
// events; its last property read waits for the core thread, which tells
// every client before it answers.
bool waitUntilLoadEndIsTold(mpv_handle *core)
{
    mpv_handle *observer = mpv_create_client(core, "observer");
    bool told = false;
    const QDeadlineTimer deadline(30000);
    while (!told && !deadline.hasExpired()) {
        const mpv_event *event = mpv_wait_event(observer, 0.1);
        told = event->event_id == MPV_EVENT_FILE_LOADED ||
               (event->event_id == MPV_EVENT_END_FILE &&
                static_cast<const mpv_event_end_file *>(event->data)->reason == MPV_END_FILE_REASON_ERROR);
    }
    int64_t pid = 0;
    mpv_get_property(observer, "pid", MPV_FORMAT_INT64, &pid);
    mpv_destroy(observer);
    return told;
}

// Threads of this process, as the kernel lists them.
qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

} // namespace

class TestMpvPlayer : public QObject
{
    Q_OBJECT

private slots:
    // libmpv refuses to start under a locale whose decimal point is not ".".
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); }

    void playsADashPairToTheEnd()
    {
        MediaFixture f;
        test::await(f.player.open(f.address("video-80-7.m4s"), serviceIdentity, std::nullopt,
                                  f.address("audio-30280.m4s"), false),
                    30000);

        QTRY_VERIFY_WITH_TIMEOUT(f.player.completed(), 30000);
        QVERIFY(f.player.duration() > seconds(SimMedia::clipSeconds - 1));
        QVERIFY(f.player.position() > seconds(SimMedia::clipSeconds - 1));
        for (const QString file : {"video-80-7.m4s", "audio-30280.m4s"}) {
            const QList<SimRequest> seen = f.sim.requestsTo("/media/20001/" + file);
            QVERIFY2(!seen.isEmpty(), qPrintable(file));
            for (const SimRequest &request : seen) {
                QCOMPARE(request.header("Referer"), referer);
                QCOMPARE(request.header("User-Agent"), QByteArray(BiliClient::userAgent));
            }
        }
    }

    // The next episode opens in a player that is paused: by the parent, or
    // by the engine itself at the end of the episode before.
    void aFileOpenedWhilePausedPlays()
    {
        MediaFixture f;
        test::await(f.player.open(f.address("video.mp4"), serviceIdentity, std::nullopt, std::nullopt, false), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.player.playing(), 30000);
        f.player.pause();
        QTRY_VERIFY(!f.player.playing());

        test::await(f.player.open(f.address("video.mp4"), serviceIdentity, std::nullopt, std::nullopt, false), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.player.position() > milliseconds(1000), 30000);
        QVERIFY(f.player.playing());
    }

    // A page brought back under the lock page opens its episode without
    // playing it, over one that was playing.
    void aPausedOpenStandsAtItsStart()
    {
        MediaFixture f;
        test::await(f.player.open(f.address("video.mp4"), serviceIdentity, std::nullopt, std::nullopt, false), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.player.playing(), 30000);

        test::await(f.player.open(f.address("video.mp4"), serviceIdentity, milliseconds(2000), std::nullopt, true),
                    30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.player.duration() > milliseconds(0) && f.player.position() >= milliseconds(1900),
                                 30000);
        QTest::qWait(500); // a playing engine would move on meanwhile
        QVERIFY(!f.player.playing());
        QVERIFY(f.player.position() < milliseconds(2100));
    }

    void startsAtTheOffset()
    {
        MediaFixture f;
        test::await(f.player.open(f.address("video.mp4"), serviceIdentity, milliseconds(2000), std::nullopt, false), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.player.position() >= milliseconds(1900), 30000);
        QVERIFY(f.player.position() < milliseconds(SimMedia::clipSeconds * 1000 + 100));
    }

    // A page closed while its video still opens takes its engine along: the
    // open must end then, not wait for ever.
    void closingEndsAPendingOpen()
    {
        SimService sim;
        SimMedia media{sim, {20001}};
        sim.injectFault("/media/20001/video.mp4", SimFault::Delay, 1, 10000);
        auto player = std::make_unique<MpvPlayer>(QHash<QString, QString>{{"vo", "null"}, {"ao", "null"}});
        bool ended = false;
        auto open = [&]() -> QCoro::Task<> {
            const QString url = sim.baseUrl().resolved(QUrl("/media/20001/video.mp4")).toString();
            co_await player->open(url, serviceIdentity, std::nullopt, std::nullopt, false);
            ended = true;
        };
        open();
        QTRY_VERIFY(!sim.requestsTo("/media/20001/video.mp4").isEmpty());
        QVERIFY(!ended);

        player.reset();
        QTRY_VERIFY(ended);
    }

    // A closed page's core must end with its demuxer and decoder threads,
    // whichever side lets go of it last: the player on the UI thread, or the
    // picture's renderer on the render thread, whose core the UI thread ends.
    void closingEndsTheCoresThreads_data()
    {
        QTest::addColumn<bool>("rendererLast");
        QTest::newRow("the player lets go last") << false;
        QTest::newRow("the renderer lets go last") << true;
    }

    void closingEndsTheCoresThreads()
    {
        QFETCH(bool, rendererLast);
        SimService sim;
        SimMedia media{sim, {20001}};
        const qsizetype before = threadCount();
        std::shared_ptr<MpvCore> renderers;
        {
            MpvPlayer player{{{"vo", "null"}, {"ao", "null"}}};
            const QString url = sim.baseUrl().resolved(QUrl("/media/20001/video.mp4")).toString();
            test::await(player.open(url, serviceIdentity, std::nullopt, std::nullopt, false), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(player.position() > milliseconds(500), 30000);
            QVERIFY(threadCount() > before);
            if (rendererLast)
                renderers = player.core();
        }
        if (rendererLast)
            std::thread([core = std::move(renderers)]() mutable { core.reset(); }).join();
        // At most as many: a pool thread of an earlier test may end meanwhile.
        QTRY_VERIFY2(threadCount() <= before,
                     qPrintable(QStringLiteral("%1 threads, %2 before").arg(threadCount()).arg(before)));
    }

    // libmpv may tell the load command's reply and the file's end in one
    // batch of events: the open must end either way, with the load's outcome.
    // Local sources, so that nothing needs the held event loop to answer.
    void openEndsWhenReplyAndEndComeTogether_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("error"); // empty: the file loads

        QTest::newRow("loads") << "av://lavfi:testsrc=duration=2:size=64x64:rate=10" << QString();
        QTest::newRow("fails") << "/nonexistent/video.mp4" << QStringLiteral("loading failed");
    }
    void openEndsWhenReplyAndEndComeTogether()
    {
        QFETCH(QString, url);
        QFETCH(QString, error);
        MpvPlayer player{{{"vo", "null"}, {"ao", "null"}}};
        std::optional<QString> outcome;
        auto open = [&]() -> QCoro::Task<> {
            try {
                co_await player.open(url, {}, std::nullopt, std::nullopt, false);
                outcome = QString();
            } catch (const AppError &failure) {
                outcome = failure.message();
            }
        };
        open();
        QVERIFY(waitUntilLoadEndIsTold(player.core()->handle()));

        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 10000);
        QVERIFY2(error.isEmpty() ? outcome->isEmpty() : outcome->startsWith(error), qPrintable(*outcome));
    }

    // The file that a new open replaces may end after the new command was
    // sent: its end is not the new file's. The replaced open ends quietly.
    void aReplacedFileDoesNotEndTheNextOpen()
    {
        MpvPlayer player{{{"vo", "null"}, {"ao", "null"}}};
        QStringList outcomes;
        auto open = [&](QString url) -> QCoro::Task<> {
            try {
                co_await player.open(url, {}, std::nullopt, std::nullopt, false);
                outcomes.append(url + ": ended");
            } catch (const AppError &failure) {
                outcomes.append(url + ": " + failure.message().section(u'（', 0, 0));
            }
        };
        const QString playable = QStringLiteral("av://lavfi:testsrc=duration=2:size=64x64:rate=10");
        open(playable);
        open(QStringLiteral("/nonexistent/video.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 2, 10000);
        QCOMPARE(outcomes, QStringList({playable + ": ended", "/nonexistent/video.mp4: loading failed"}));
    }

    void refusedWithoutTheServiceIdentity_data()
    {
        QTest::addColumn<PlayerEngine::Headers>("headers");
        QTest::newRow("no headers") << PlayerEngine::Headers{};
        QTest::newRow("no referer") << PlayerEngine::Headers{{"User-Agent", BiliClient::userAgent}};
        QTest::newRow("foreign referer")
            << PlayerEngine::Headers{{"Referer", "https://example.com/"}, {"User-Agent", BiliClient::userAgent}};
    }

    void refusedWithoutTheServiceIdentity()
    {
        QFETCH(PlayerEngine::Headers, headers);
        MediaFixture f;
        try {
            test::await(f.player.open(f.address("video.mp4"), headers, std::nullopt, std::nullopt, false), 30000);
            QFAIL("the open succeeded");
        } catch (const AppError &error) {
            QVERIFY2(error.message().contains("403"), qPrintable(error.message()));
        }
        QVERIFY(!f.player.completed());
        QVERIFY(!f.sim.requestsTo("/media/20001/video.mp4").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMpvPlayer)
#include "tst_mpvplayer.moc"

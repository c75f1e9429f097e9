#include "Await.h"
#include "SimMedia.h"
#include "SimService.h"
#include "base/AppError.h"
#include "playback/MpvPlayer.h"
#include "service/BiliClient.h"

#include <QTest>
#include <clocale>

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
                                  f.address("audio-30280.m4s")),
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
        test::await(f.player.open(f.address("video.mp4"), serviceIdentity, std::nullopt, std::nullopt), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.player.playing(), 30000);
        f.player.pause();
        QTRY_VERIFY(!f.player.playing());

        test::await(f.player.open(f.address("video.mp4"), serviceIdentity, std::nullopt, std::nullopt), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.player.position() > milliseconds(1000), 30000);
        QVERIFY(f.player.playing());
    }

    void startsAtTheOffset()
    {
        MediaFixture f;
        test::await(f.player.open(f.address("video.mp4"), serviceIdentity, milliseconds(2000), std::nullopt), 30000);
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
            co_await player->open(url, serviceIdentity, std::nullopt, std::nullopt);
            ended = true;
        };
        open();
        QTRY_VERIFY(!sim.requestsTo("/media/20001/video.mp4").isEmpty());
        QVERIFY(!ended);

        player.reset();
        QTRY_VERIFY(ended);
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
            test::await(f.player.open(f.address("video.mp4"), headers, std::nullopt, std::nullopt), 30000);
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

#include "Await.h"
#include "FakeClock.h"
#include "KeepGlDriverLoaded.h"
#include "NavigatorWindow.h"
#include "ScreenReader.h"
#include "ServiceFixture.h"
#include "SimMedia.h"
#include "SimVideos.h"
#include "history/WatchHistory.h"
#include "playback/VideoEngine.h"
#include "ui/PlayerController.h"

#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

using namespace std::chrono_literals;
using namespace screenreader;

namespace {

const qint64 cid = 10001; // SimVideos::singlePart
const QString videoPath = QStringLiteral("/media/10001/video-80-7.m4s");
const QString audioPath = QStringLiteral("/media/10001/audio-30280.m4s");
constexpr qint64 goodPositionMs = 8000;

HistoryEntry watchedBefore()
{
    return HistoryEntry(SimVideos::singlePart, QStringLiteral("小猪佩奇 泥坑跳跳"), QString(), SimVideos::singlePart, cid,
                        QStringLiteral("小猪佩奇 泥坑跳跳"), goodPositionMs, 15000, 1781000000000);
}

} // namespace

// The real player page in a shown window, with real libmpv, over media that
// the CDN spoils: the page shows its error face or plays on, never hangs,
// and the watch history keeps the position from before.
class TestMediaFaults : public QObject
{
    Q_OBJECT

    ServiceFixture m_service;
    FakeClock m_clock{FakeClock::Mode::Manual}; // holds the 5 s recording until the test moves it
    SimVideos m_videos{m_service.sim};
    // Long enough that the remembered position lies inside the clip.
    SimMedia m_media{m_service.sim, {cid}, SimMedia::Clip{SimMedia::demoClipSeconds}};

private slots:
    void initTestCase()
    {
        VideoEngine::initialise();
        BiliClient::useEndpoints(ServiceEndpoints::at(m_service.sim.baseUrl()));
    }
    void cleanupTestCase() { keepGlDriverLoaded(); }
    void init() { m_service.sim.clearFaults(); } // a row that failed may have left some

    void spoiledMedia_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("seen"); // the error face's second line as a pattern, or "(plays)"

        const QString loadFailed = QStringLiteral("Exception: loading failed");
        QTest::newRow("video 403, as without the headers") << videoPath << SimFault::Forbidden << 1000
                                                            << loadFailed + QStringLiteral(".*403.*");
        QTest::newRow("video 404") << videoPath << SimFault::NotFound << 1000 << loadFailed + QStringLiteral(".*404.*");
        QTest::newRow("not media") << videoPath << SimFault::NotMedia << 1000
                                   << QStringLiteral("Exception: unrecognized file format.*");
        QTest::newRow("audio 403") << audioPath << SimFault::Forbidden << 1000 << loadFailed + QStringLiteral(".*403.*");
        QTest::newRow("cut once in the middle") << videoPath << SimFault::Truncated << 1 << QStringLiteral("\\(plays\\)");
        // The file's index sits at its end, past the cut: the open itself fails.
        QTest::newRow("cut in the middle every time") << videoPath << SimFault::Truncated << 1000
                                                      << QStringLiteral("Exception: unrecognized file format.*");
    }
    void spoiledMedia()
    {
        QFETCH(QString, path);
        QFETCH(SimFault, fault);
        QFETCH(int, times);
        QFETCH(QString, seen);
        WatchHistory &history = WatchHistory::i();
        test::await(history.clear());
        test::await(history.record(watchedBefore()));
        m_service.sim.injectFault(path, fault, times);

        NavigatorWindow window;
        window.window()->show();
        QQuickItem *page = window.navigator.push("PlayerPage", {{"bvid", SimVideos::singlePart}});
        auto *player = page->findChild<PlayerController *>();
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(!player->error().isEmpty() || player->playing(), 30000);

        const QString face = QStringLiteral("播放出错了\n") + player->error();
        const QString shownText = player->error().isEmpty() ? QStringLiteral("(plays)") : player->error();
        qInfo().noquote() << "seen:" << QString(player->error().isEmpty() ? shownText : face).replace(u'\n', u'|');
        QVERIFY2(QRegularExpression(QStringLiteral("^(?:%1)$").arg(seen)).match(shownText).hasMatch(),
                 qPrintable(shownText));
        if (!player->error().isEmpty())
            QVERIFY(shown(page, face)); // the face itself, as a screen reader reads it
        else
            QTRY_VERIFY(player->positionSec() > goodPositionMs / 1000.0); // resumed where it was

        // The 5 s recording runs; a failed episode records nothing over the good position.
        m_clock.advance(5s);
        QTest::qWait(200);
        QVERIFY(window.closePage(page));
        const std::optional<HistoryEntry> kept = history.find(SimVideos::singlePart);
        QVERIFY(kept);
        if (shownText != QStringLiteral("(plays)"))
            QCOMPARE(kept->positionMs(), goodPositionMs);
        else
            QVERIFY2(kept->positionMs() == 0 || kept->positionMs() >= goodPositionMs,
                     qPrintable(QString::number(kept->positionMs())));
        m_service.sim.clearFaults(); // what is left of the fault goes
    }
};

QTEST_MAIN(TestMediaFaults)
#include "tst_mediafaults.moc"

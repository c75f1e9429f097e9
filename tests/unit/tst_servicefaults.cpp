#include "Await.h"
#include "CastFixture.h"
#include "FakeClock.h"
#include "RecordingScreens.h"
#include "SignedInClient.h"
#include "SimCatalogue.h"
#include "SimVideos.h"
#include "history/WatchHistory.h"
#include "library/Library.h"
#include "playback/PlayerEngine.h"
#include "service/CookieJarStore.h"
#include "settings/AppSettings.h"
#include "ui/HomeTabController.h"
#include "ui/LoginController.h"
#include "ui/PlayerController.h"
#include "ui/RootController.h"
#include "ui/Session.h"
#include "ui/Toasts.h"

#include <QRegularExpression>
#include <QTest>

using namespace std::chrono;
using namespace std::chrono_literals;
using State = RootController::State;
using Content = HomeTabController::Content;

// Every fault the simulated service can put on an API endpoint, one at a time,
// and what each screen that calls the endpoint shows for it; then the next
// action of the user (a new start, a tap, a reload, the page opened again)
// must work as if nothing had happened.
namespace {

const QString spiPath = QStringLiteral("/x/frontend/finger/spi");
const QString navPath = QStringLiteral("/x/web-interface/nav");
const QString generatePath = QStringLiteral("/x/passport-login/web/qrcode/generate");
const QString pollPath = QStringLiteral("/x/passport-login/web/qrcode/poll");
const QString folderListPath = QStringLiteral("/x/v3/fav/folder/created/list-all");
const QString folderInfoPath = QStringLiteral("/x/v3/fav/folder/info");
const QString resourcePath = QStringLiteral("/x/v3/fav/resource/list");
const QString detailPath = QStringLiteral("/x/web-interface/view");
const QString streamPath = QStringLiteral("/x/player/wbi/playurl");

// The client gives up on a stalled request after this; the sim's late answers come well within it.
constexpr milliseconds patience{600};
constexpr int lateMs = 100;

const QString refused = QStringLiteral("请求被哔哩哔哩拦截了，请过几分钟再刷新");
const QString scanText = QStringLiteral("请用哔哩哔哩 App 扫码登录");
const QString scannedText = QStringLiteral("已扫码，请在手机上确认");
const QString qrFailedText = QStringLiteral("获取二维码失败，点击重试");
const QString noVideosText = QStringLiteral("这里还没有视频");
const QString noFoldersText = QStringLiteral("没有找到「儿童」开头的收藏夹\n请先在哔哩哔哩里创建并收藏视频");
const QString errorFace = QStringLiteral("播放出错了\n");

struct Fault
{
    const char *name;
    SimFault kind;
    int times = 1; // requests it spoils
};
const QList<Fault> everyFault = {
    {"412 page", SimFault::RiskControl}, {"500", SimFault::ServerError},
    {"broken JSON", SimFault::InvalidJson}, {"JSON as text", SimFault::JsonAsText},
    {"late", SimFault::Delay}, {"reset", SimFault::Reset, 3}, // Qt sends again after a reset: it stays through that
    {"data null", SimFault::NullData}, {"lists and objects null", SimFault::NullMembers},
    {"numbers as text", SimFault::NumbersAsText}, {"v_voucher", SimFault::Voucher},
    {"stall", SimFault::Stall},
};

// What a user reads, as a pattern over the whole text. Texts of the HTTP
// client itself are matched by their telling part: they name the address,
// port and query of the request.
QString lit(const QString &text)
{
    return QRegularExpression::escape(text);
}
const QString served500 = QStringLiteral("Error transferring .* - server replied: Internal Server Error");
const QString closed = QStringLiteral("(Connection closed|Remote host closed the connection)");
const QString timedOut = lit(BiliClient::timeoutText());
QString parseError(const QString &what)
{
    return lit(QStringLiteral("FormatException: ") + what);
}

// Adds one row per fault of `expected` (fault name → expected text pattern).
void addRows(const QString &endpoint, const QString &path, const QHash<QString, QString> &expected)
{
    for (const Fault &fault : everyFault) {
        const QString name = QString::fromLatin1(fault.name);
        if (!expected.contains(name))
            qFatal("no expectation for %s at %s", fault.name, qPrintable(endpoint));
        QTest::addRow("%s, %s", qPrintable(endpoint), fault.name)
            << path << fault.kind << fault.times << expected.value(name);
    }
}

bool matchesWhole(const QString &seen, const QString &pattern)
{
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(pattern)).match(seen).hasMatch();
}

// Ends the row when the user saw something else.
#define VERIFY_SEEN(seenText, pattern)                                                                         \
    do {                                                                                                       \
        const QString seenNow = (seenText);                                                                    \
        QVERIFY2(matchesWhole(seenNow, pattern),                                                               \
                 qPrintable(QStringLiteral("saw \"%1\", expected /%2/").arg(seenNow, pattern)));               \
    } while (false)

// Every notice shown while it lives (the instant clock lets notices expire at once).
struct ToastRecorder
{
    QStringList messages;
    QMetaObject::Connection connection = QObject::connect(&Toasts::i(), &Toasts::noticesChanged, [this] {
        for (QObject *notice : Toasts::i().notices()) {
            const QString message = qobject_cast<ToastNotice *>(notice)->message();
            if (!messages.contains(message))
                messages.append(message);
        }
    });
    ~ToastRecorder() { QObject::disconnect(connection); }
};

// The home tab's rows: what its content area shows on a first load, then
// "|" and what a refresh over a grid of three videos shows.
namespace home {
const QString grid = lit(QStringLiteral("(grid of 3)"));
QString both(const QString &empty, const QString &overGrid)
{
    return empty + QStringLiteral("\\|") + overGrid;
}
// A failure: its text in place of the grid, or a toast over the grid.
QString failing(const QString &text)
{
    return both(text, lit(QStringLiteral("toast 刷新失败：")) + text + QStringLiteral(" / ") + grid);
}
} // namespace home

// What the home tab's content area shows.
QString contentSeen(HomeTabController &home)
{
    switch (home.content()) {
    case Content::Loading:
        return QStringLiteral("(spinner)");
    case Content::Error:
        return home.error();
    case Content::NoFolders:
        return home.noFoldersText();
    case Content::NoVideos:
        return noVideosText;
    case Content::Grid:
        return QStringLiteral("(grid of %1)").arg(home.videos()->count());
    }
    return {};
}

// An engine that opens whatever it is given at once.
class OpeningEngine : public PlayerEngine
{
public:
    QCoro::Task<> setOption(QString, QString) override { co_return; }
    QCoro::Task<> open(QString url, Headers, std::optional<milliseconds>, std::optional<QString>, bool) override
    {
        opened.append(url);
        co_return;
    }
    QCoro::Task<> setRate(double) override { co_return; }
    void seek(milliseconds) override {}
    void pause() override {}
    void resume() override {}
    void setVolume(int) override {}
    microseconds position() const override { return microseconds::zero(); }
    microseconds duration() const override { return microseconds::zero(); }
    bool playing() const override { return false; }
    bool completed() const override { return false; }

    QStringList opened;
};

// A player page over the fake engine: what it shows once its first episode opened or failed.
struct OpenedPage
{
    OpeningEngine *engine = nullptr;
    std::unique_ptr<PlayerController> page;

    OpenedPage(BiliClient &client, WatchHistory &history, Screens &screens, const QString &bvid)
    {
        auto owned = std::make_unique<OpeningEngine>();
        engine = owned.get();
        page = std::make_unique<PlayerController>(std::move(owned), client, history, nullptr, screens);
        page->setBvid(bvid);
        page->start();
    }
    bool settled() const { return !engine->opened.isEmpty() || !page->error().isEmpty(); }
    // The error face, or that the video plays.
    QString seen() const { return page->error().isEmpty() ? QStringLiteral("(plays)") : errorFace + page->error(); }
};

} // namespace

class TestServiceFaults : public QObject
{
    Q_OBJECT

private slots:
    // The root gate: the device cookies and the account check at start-up.
    void rootGate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("seen");
        const QString main = lit("(main shell)"), login = lit("(login page)");
        // A failed device-cookie fetch is dropped; the account check decides.
        addRows("device cookies", spiPath,
                {{"412 page", main}, {"500", main}, {"broken JSON", main}, {"JSON as text", main}, {"late", main},
                 {"reset", main}, {"data null", main}, {"lists and objects null", main},
                 {"numbers as text", main}, {"v_voucher", main}, {"stall", main}});
        // Any failing check leads to the login page without a word. Lists and
        // objects gone leave isLogin, mid and uname: still logged in, only without a signing key.
        addRows("account check", navPath,
                {{"412 page", login}, {"500", login}, {"broken JSON", login}, {"JSON as text", main},
                 {"late", main}, {"reset", login}, {"data null", login}, {"lists and objects null", main},
                 {"numbers as text", login}, {"v_voucher", login}, {"stall", login}});
    }
    void rootGate()
    {
        QFETCH(QString, path);
        QFETCH(SimFault, fault);
        QFETCH(int, times);
        QFETCH(QString, seen);
        ServiceFixture fixture;
        CookieJar jar; // a stored session, still without device cookies
        jar.set(QStringLiteral("SESSDATA"), fixture.sim.sessionToken());
        Preferences::store().setValue("cookies", *CookieJarStore::encode(jar));
        fixture.sim.injectFault(path, fault, times, lateMs);

        const auto start = [&] {
            auto client = fixture.newClient();
            client->setRequestTimeout(patience);
            Session session;
            RootController gate(*client, session);
            test::await(gate.bootstrap());
            return gate.state() == State::LoggedIn ? QStringLiteral("(main shell)") : QStringLiteral("(login page)");
        };
        VERIFY_SEEN(start(), seen);
        fixture.sim.clearFaults(); // whatever Qt did not use up

        // The stored session stays, and the next start gets through.
        fixture.restart();
        const auto stored = CookieJarStore::decode(Preferences::store().value("cookies").toString());
        QVERIFY(stored);
        QCOMPARE(stored->value("SESSDATA"), fixture.sim.sessionToken());
        QCOMPARE(start(), QStringLiteral("(main shell)"));
        fixture.restart();
        QVERIFY(CookieJarStore::decode(Preferences::store().value("cookies").toString())->contains("buvid3"));
    }

    // The login page: fetching the QR code, then polling it.
    void login_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("seen");
        const QString failed = lit(qrFailedText), scan = lit(scanText), scanned = lit(scannedText);
        addRows("QR code", generatePath,
                {{"412 page", failed}, {"500", failed}, {"broken JSON", failed}, {"JSON as text", scan},
                 {"late", scan}, {"reset", failed}, {"data null", failed}, {"lists and objects null", scan},
                 {"numbers as text", scan}, {"v_voucher", failed}, {"stall", failed}});
        // A failed poll is silent; the status stays until a poll gets through.
        addRows("QR poll", pollPath,
                {{"412 page", scan}, {"500", scan}, {"broken JSON", scan}, {"JSON as text", scanned},
                 {"late", scanned}, {"reset", scan}, {"data null", scan}, {"lists and objects null", scanned},
                 {"numbers as text", scan}, {"v_voucher", scan}, {"stall", scan}});
    }
    void login()
    {
        QFETCH(QString, path);
        QFETCH(SimFault, fault);
        QFETCH(int, times);
        QFETCH(QString, seen);
        ServiceFixture service;
        FakeClock clock(FakeClock::Mode::Manual);
        auto client = service.newClient();
        client->setRequestTimeout(patience);
        service.sim.setQrStates({86090});
        service.sim.injectFault(path, fault, times, lateMs);
        LoginController login(*client);
        login.classBegin();
        login.componentComplete();
        QTRY_VERIFY(!login.qrUrl().isEmpty() || login.retry());

        const auto polls = [&] { return service.sim.requestsTo(pollPath).size(); };
        // One tick of the poll timer, and enough time for its answer, or the lack of one.
        const auto tick = [&] {
            const auto before = polls();
            clock.advance(2s);
            QTRY_VERIFY(polls() > before); // Qt may send a reset poll again
            QTest::qWait(int((patience + 200ms).count()));
        };
        if (path == pollPath)
            tick();
        VERIFY_SEEN(login.status(), seen);
        service.sim.clearFaults();

        // A tap on a failed code fetches a new one; polling goes on either way.
        if (login.retry()) {
            login.tapCode();
            QTRY_COMPARE(login.status(), scanText);
        }
        tick();
        QCOMPARE(login.status(), scannedText);
    }

    // The home tab: the folder list, a folder's videos, and the preset
    // folders of the preview mode; first with nothing on screen, then over
    // videos already shown.
    void homeTab_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("seen");
        using namespace home;
        const QString noFolders = lit(noFoldersText), noVideos = lit(noVideosText);
        // Null lists read as empty: the parent's folders seem gone until a refresh gets them again.
        addRows("folder list", folderListPath,
                {{"412 page", failing(lit(refused))}, {"500", failing(served500)},
                 {"broken JSON", failing(parseError("unterminated object"))},
                 {"JSON as text", both(grid, grid)}, {"late", both(grid, grid)}, {"reset", failing(closed)},
                 {"data null", both(noFolders, noFolders)}, {"lists and objects null", both(noFolders, noFolders)},
                 {"numbers as text", failing(parseError("member \"id\" is not an integer"))},
                 {"v_voucher", both(noFolders, noFolders)}, {"stall", failing(timedOut)}});
        // Media whose attr and type are not the numbers of a playable video are left out.
        addRows("folder videos", resourcePath,
                {{"412 page", failing(lit(refused))}, {"500", failing(served500)},
                 {"broken JSON", failing(parseError("unterminated object"))},
                 {"JSON as text", both(grid, grid)}, {"late", both(grid, grid)}, {"reset", failing(closed)},
                 {"data null", both(noVideos, noVideos)}, {"lists and objects null", both(noVideos, noVideos)},
                 {"numbers as text", both(noVideos, noVideos)}, {"v_voucher", both(noVideos, noVideos)},
                 {"stall", failing(timedOut)}});
    }
    void homeTab() { homeTabRow(false); }

    void previewHomeTab_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("seen");
        using namespace home;
        addRows("preset folder", folderInfoPath,
                {{"412 page", failing(lit(refused))}, {"500", failing(served500)},
                 {"broken JSON", failing(parseError("unterminated object"))},
                 {"JSON as text", both(grid, grid)}, {"late", both(grid, grid)}, {"reset", failing(closed)},
                 {"data null", failing(parseError("folder is not an object"))},
                 {"lists and objects null", both(grid, grid)},
                 {"numbers as text", failing(parseError("member \"id\" is not an integer"))},
                 {"v_voucher", failing(parseError("member \"title\" is missing"))},
                 {"stall", failing(timedOut)}});
    }
    void previewHomeTab() { homeTabRow(true); }

    // The player page: the video's detail, then its stream addresses.
    void playerPage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("seen");
        const QString plays = lit(QStringLiteral("(plays)"));
        const auto face = [](const QString &pattern) { return lit(errorFace) + pattern; };
        addRows("video detail", detailPath,
                {{"412 page", face(lit(refused))}, {"500", face(served500)},
                 {"broken JSON", face(parseError("unterminated object"))}, {"JSON as text", plays},
                 {"late", plays}, {"reset", face(closed)},
                 {"data null", face(parseError("member \"data\" is not an object"))},
                 {"lists and objects null", plays}, // a single-part video needs no page list
                 {"numbers as text", face(parseError("member \"cid\" is not an integer"))},
                 {"v_voucher", face(parseError("member \"title\" is missing"))}, {"stall", face(timedOut)}});
        addRows("stream addresses", streamPath,
                {{"412 page", face(lit(refused))}, {"500", face(served500)},
                 {"broken JSON", face(parseError("unterminated object"))}, {"JSON as text", plays},
                 {"late", plays}, {"reset", face(closed)},
                 {"data null", face(parseError("member \"data\" is not an object"))},
                 {"lists and objects null", face(lit(QStringLiteral("Exception: 没有可以播放的视频地址")))},
                 {"numbers as text", face(parseError("member \"codecid\" is not an integer"))},
                 {"v_voucher", face(lit(QStringLiteral("Exception: 没有可以播放的视频地址")))},
                 {"stall", face(timedOut)}});
    }
    void playerPage()
    {
        QFETCH(QString, path);
        QFETCH(SimFault, fault);
        QFETCH(int, times);
        QFETCH(QString, seen);
        ServiceFixture service;
        SimVideos videos(service.sim);
        FakeClock clock(FakeClock::Mode::Manual); // holds the 5 s recording
        auto client = service.newClient();
        client->setRequestTimeout(patience);
        WatchHistory history;
        RecordingScreens screens;
        service.sim.injectFault(path, fault, times, lateMs);

        auto first = std::make_unique<OpenedPage>(*client, history, screens, SimVideos::singlePart);
        QTRY_VERIFY(first->settled());
        VERIFY_SEEN(first->seen(), seen);
        service.sim.clearFaults();
        first.reset(); // the back button

        // The page opened again plays.
        OpenedPage again(*client, history, screens, SimVideos::singlePart);
        QTRY_VERIFY(again.settled());
        QCOMPARE(again.seen(), QStringLiteral("(plays)"));
        QVERIFY(again.engine->opened.first().contains("/media/10001/"));
    }

    // The device picker: the single file a TV fetches. The picker shows a
    // failed start after "投屏失败：".
    void castStart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("seen");
        const QString casting = lit(QStringLiteral("(casting)"));
        const auto failed = [](const QString &pattern) { return lit(QStringLiteral("投屏失败：")) + pattern; };
        addRows("TV file address", streamPath,
                {{"412 page", failed(lit(refused))}, {"500", failed(served500)},
                 {"broken JSON", failed(parseError("unterminated object"))}, {"JSON as text", casting},
                 {"late", casting}, {"reset", failed(closed)},
                 {"data null", failed(parseError("member \"data\" is not an object"))},
                 {"lists and objects null", failed(lit(QStringLiteral("Exception: 没有可以播放的视频地址")))},
                 {"numbers as text", casting}, // only the address is read, and it is a text
                 {"v_voucher", failed(lit(QStringLiteral("Exception: 没有可以播放的视频地址")))},
                 {"stall", failed(timedOut)}});
    }
    void castStart()
    {
        QFETCH(QString, path);
        QFETCH(SimFault, fault);
        QFETCH(int, times);
        QFETCH(QString, seen);
        CastFixture f;
        f.client->setRequestTimeout(patience);
        f.service.sim.injectFault(path, fault, times, lateMs);
        const auto first = f.start(0, 0);
        QTRY_VERIFY(first->done);
        VERIFY_SEEN(first->error.isEmpty() ? QStringLiteral("(casting)") : QStringLiteral("投屏失败：") + first->error,
                   seen);
        f.service.sim.clearFaults();

        // Picking the TV again casts.
        if (!first->error.isEmpty()) {
            const auto again = f.start(0, 0);
            QTRY_VERIFY(again->done);
            QCOMPARE(again->error, QString());
        }
        QVERIFY(f.session.connected());
        QTRY_VERIFY(!f.tvA.requestsFor("Play").isEmpty());
    }

private:
    void homeTabRow(bool preview)
    {
        QFETCH(QString, path);
        QFETCH(SimFault, fault);
        QFETCH(int, times);
        QFETCH(QString, seen);
        ServiceFixture service;
        FakeClock clock; // the pauses between requests pass at once
        SimCatalogue catalogue(service.sim);
        catalogue.setVideos(SimCatalogue::series("BVa", "小熊", 3));
        QList<SimCatalogue::Folder> folders{{11, QStringLiteral("儿童动画"), {"BVa1", "BVa2", "BVa3"}}};
        for (const qint64 id : Library::presetFolderIds)
            folders.append({id, QStringLiteral("公开 %1").arg(id), {"BVa1", "BVa2", "BVa3"}, 777});
        catalogue.setFolders(folders);
        auto client = signedInClient(service);
        client->setRequestTimeout(patience);
        AppSettings::i().setKidKeywords({QStringLiteral("儿童")});
        AppSettings::i().setTrialMode(preview);
        Library library(*client);
        RecordingScreens screens;
        Session session;
        HomeTabController home(library, screens, session);

        service.sim.injectFault(path, fault, times, lateMs);
        home.classBegin();
        home.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(!home.refreshing(), 5000);
        const QString empty = contentSeen(home);
        service.sim.clearFaults();

        // A reload (the refresh button, a pull) gets through.
        home.reload();
        QTRY_VERIFY(!home.refreshing());
        QCOMPARE(contentSeen(home), QStringLiteral("(grid of 3)"));

        // The same fault while the grid is shown.
        service.sim.injectFault(path, fault, times, lateMs);
        ToastRecorder toasts;
        home.reload();
        QTRY_VERIFY(!home.refreshing());
        service.sim.clearFaults();
        QString overGrid = contentSeen(home);
        if (!toasts.messages.isEmpty())
            overGrid = QStringLiteral("toast ") + toasts.messages.join(u',') + QStringLiteral(" / ") + overGrid;
        VERIFY_SEEN(empty + u'|' + overGrid, seen);

        home.reload();
        QTRY_VERIFY(!home.refreshing());
        QCOMPARE(contentSeen(home), QStringLiteral("(grid of 3)"));
        AppSettings::i().setTrialMode(false);
    }
};

QTEST_GUILESS_MAIN(TestServiceFaults)
#include "tst_servicefaults.moc"

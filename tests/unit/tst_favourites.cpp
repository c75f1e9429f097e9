/*
 * Checks how favourite folders and their videos are read, from single JSON objects up to whole
 * calls against a simulated service. The call tests fill the service with a catalogue or a fixed
 * answer, sign a client in, await the call, then compare both the result and the requests the
 * service recorded. Those requests show what the result can't: the page sizes asked for, the
 * pauses between pages and where reading stopped. The fixture has to exist before the catalogue,
 * the keywords and the client, which work on it or on its settings.
 */
#include "Await.h"
#include "RequestTimeline.h"
#include "ServiceFixture.h"
#include "SignedInClient.h"
#include "SimCatalogue.h"
#include "service/BiliErrors.h"
#include "settings/AppSettings.h"

#include <QCoroNetworkReply>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace {

const QString folderListPath = QStringLiteral("/x/v3/fav/folder/created/list-all");
const QString resourceListPath = QStringLiteral("/x/v3/fav/resource/list");

// The parent's keywords for one test, and the default again afterwards
// (declared after the fixture, so it runs while the preference folder exists).
struct Keywords
{
    explicit Keywords(const QStringList &keywords) { AppSettings::i().setKidKeywords(keywords); }
    // The settings are shared by the whole process, so without this reset the keywords of one test
    // would filter the folders of the next.
    ~Keywords() { AppSettings::i().setKidKeywords({QStringLiteral("儿童")}); }
};

QJsonObject object(const QByteArray &json)
{
    // Text that doesn't parse gives an empty object here. A typing slip in a row would therefore
    // look like missing members, and a row that expects a ParseError could pass for the wrong
    // reason.
    return QJsonDocument::fromJson(json).object();
}

QStringList titlesOf(const QList<FavFolder> &folders)
{
    QStringList titles;
    for (const FavFolder &folder : folders)
        titles.append(folder.title());
    return titles;
}

QStringList bvidsOf(const QList<VideoItem> &videos)
{
    QStringList bvids;
    for (const VideoItem &video : videos)
        bvids.append(video.bvid());
    return bvids;
}

// One folder 11 holding exactly these entries.
void serveFolder(SimCatalogue &catalogue, const QList<SimCatalogue::Video> &entries)
{
    catalogue.setVideos(entries);
    // The folder refers to its entries by bvid alone, so the entries are handed to the catalogue
    // separately.
    catalogue.setFolders({{11, QStringLiteral("儿童动画"), SimCatalogue::bvidsOf(entries)}});
}

// The page size of every resource list request since the last look, as "40 20".
QString pageSizesSince(SimService &sim)
{
    QStringList sizes;
    for (const SimRequest &request : sim.requestsTo(resourceListPath))
        sizes.append(request.queryValue(QStringLiteral("ps")));
    // Looking also empties the record, so the sizes of one call can be read once, and the next
    // call starts from nothing.
    sim.clearRequests();
    return sizes.join(u' ');
}

// The address is passed by value because a coroutine may outlive the caller's temporaries, and its
// own copy stays valid across co_await. The manager is only referenced and must live until the
// task is done.
QCoro::Task<std::pair<int, QByteArray>> fetch(QNetworkAccessManager &http, QUrl address)
{
    QNetworkReply *reply = http.get(QNetworkRequest(address));
    co_await reply;
    // The reply is deleted once control is back in the event loop. Nothing suspends after this
    // line, so the status and the body can still be read.
    reply->deleteLater();
    // An HTTP error such as 404 is returned like any other status, not thrown; without an HTTP
    // answer the status is 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return std::pair(status, reply->readAll());
}

} // namespace

class TestFavourites : public QObject
{
    Q_OBJECT

private slots:
    void folderFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("title");

        // The id must come from "id", 1052622027, and not from "fid", whose 10526220 begins with
        // the same digits.
        QTest::newRow("service object with more members")
            << QByteArray(R"({"id":1052622027,"fid":10526220,"mid":686127,"attr":22,"title":"儿童动画",)"
                          R"("fav_state":0,"media_count":28,"upper":{"mid":686127,"name":"籽岷"}})")
            << true << qint64(1052622027) << "儿童动画";
        QTest::newRow("id missing") << QByteArray(R"({"title":"儿童"})") << false << qint64(0) << "";
        QTest::newRow("id as text") << QByteArray(R"({"id":"1052622027","title":"儿童"})") << false << qint64(0) << "";
        // A JSON number counts as an id only if it is whole and in range. 10.5 must not be cut to
        // 10, and 1e30 is far above the qint64 limit of about 9.2e18, where a cast from double is
        // undefined.
        QTest::newRow("id with a fraction") << QByteArray(R"({"id":10.5,"title":"儿童"})") << false << qint64(0) << "";
        QTest::newRow("id beyond any integer") << QByteArray(R"({"id":1e30,"title":"儿童"})") << false << qint64(0) << "";
        QTest::newRow("title null") << QByteArray(R"({"id":7,"title":null})") << false << qint64(0) << "";
        QTest::newRow("title a number") << QByteArray(R"({"id":7,"title":7})") << false << qint64(0) << "";
    }
    void folderFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(qint64, id);
        QFETCH(QString, title);
        // For refused rows the id and title columns are mere fillers, so the test ends before they
        // are compared.
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(ParseError, FavFolder::fromJson(object(json)));
            return;
        }
        const FavFolder folder = FavFolder::fromJson(object(json));
        QCOMPARE(folder.id(), id);
        QCOMPARE(folder.title(), title);
    }

    void videoFromFavJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<qint64>("duration");

        QTest::newRow("service media object")
            << QByteArray(R"({"id":371494037,"type":2,"title":"小熊过河","cover":"http://i2.hdslb.com/bfs/archive/bb.jpg",)"
                          R"("intro":"","page":1,"duration":546,"upper":{"mid":686127,"name":"籽岷"},"attr":0,)"
                          R"("link":"bilibili://video/371494037","bv_id":"BV1CZ4y1T7gC","bvid":"BV1CZ4y1T7gC",)"
                          R"("season":null})")
            << true << "http://i2.hdslb.com/bfs/archive/bb.jpg" << qint64(546);
        QTest::newRow("no cover, no duration")
            << QByteArray(R"({"bvid":"BV1CZ4y1T7gC","title":"小熊过河"})") << true << "" << qint64(0);
        // Cover and duration are optional: null counts the same as a missing member and gives an
        // empty text and 0. A value of the wrong type still refuses the entry, as the later rows
        // show.
        QTest::newRow("null cover and duration")
            << QByteArray(R"({"bvid":"BV1CZ4y1T7gC","title":"小熊过河","cover":null,"duration":null})") << true << ""
            << qint64(0);
        // bv_id holds the same text in the service's objects but is no substitute for bvid.
        QTest::newRow("bvid missing, only bv_id")
            << QByteArray(R"({"bv_id":"BV1CZ4y1T7gC","title":"小熊过河"})") << false << "" << qint64(0);
        QTest::newRow("title a number") << QByteArray(R"({"bvid":"BV1CZ4y1T7gC","title":12})") << false << ""
                                        << qint64(0);
        QTest::newRow("cover a number") << QByteArray(R"({"bvid":"BV1CZ4y1T7gC","title":"t","cover":0})") << false
                                        << "" << qint64(0);
        QTest::newRow("duration as text") << QByteArray(R"({"bvid":"BV1CZ4y1T7gC","title":"t","duration":"546"})")
                                          << false << "" << qint64(0);
        QTest::newRow("duration with a fraction")
            << QByteArray(R"({"bvid":"BV1CZ4y1T7gC","title":"t","duration":54.6})") << false << "" << qint64(0);
    }
    void videoFromFavJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(QString, cover);
        QFETCH(qint64, duration);
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(ParseError, VideoItem::fromFavJson(object(json)));
            return;
        }
        const VideoItem video = VideoItem::fromFavJson(object(json));
        QCOMPARE(video.bvid(), QStringLiteral("BV1CZ4y1T7gC"));
        QCOMPARE(video.title(), QStringLiteral("小熊过河"));
        QCOMPARE(video.cover(), cover);
        QCOMPARE(video.duration(), duration);
    }

    void keywordFolders_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("kept");

        // 我的儿童 holds the keyword but doesn't begin with it, and 兒童 is written with a different
        // first character, so both are dropped.
        QTest::newRow("the title must begin with the keyword")
            << QStringList{"儿童"} << QStringList{"儿童动画", "我的儿童", "儿童", "兒童", "默认收藏夹"}
            << QStringList{"儿童动画", "儿童"};
        QTest::newRow("case matters") << QStringList{"A"} << QStringList{"a-list", "A-list"} << QStringList{"A-list"};
        QTest::newRow("nothing is trimmed")
            << QStringList{"儿童"} << QStringList{" 儿童动画", "儿童 "} << QStringList{"儿童 "};
        // 儿童动画 begins with both 儿童 and 儿童动 but is kept once. It also stays ahead of 动画片, although
        // the keyword of 动画片 is listed first: the folders' order counts, not the keywords'.
        QTest::newRow("several keywords: answer order, each folder once")
            << QStringList{"动画", "儿童", "儿童动"} << QStringList{"做饭", "儿童动画", "动画片", "儿童英语"}
            << QStringList{"儿童动画", "动画片", "儿童英语"};
    }
    void keywordFolders()
    {
        QFETCH(QStringList, keywords);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, kept);

        ServiceFixture fixture;
        SimCatalogue catalogue(fixture.sim);
        QList<SimCatalogue::Folder> folders;
        // The size before appending numbers the folders 100, 101, 102 and so on, which keeps the
        // ids distinct even for equal titles.
        for (const QString &title : titles)
            folders.append({100 + folders.size(), title, {}});
        catalogue.setFolders(folders);
        Keywords use(keywords);
        auto client = signedInClient(fixture);

        QCOMPARE(titlesOf(test::await(client->kidFavFolders())), kept);
        const auto seen = fixture.sim.requestsTo(folderListPath);
        QCOMPARE(seen.size(), 1);
        // Comparing lists fixes the order as well as the set of keys: wts and w_rid follow the
        // request's own parameter.
        QCOMPARE(seen[0].queryKeys(), (QStringList{"up_mid", "wts", "w_rid"}));
        QCOMPARE(seen[0].queryValue("up_mid"), QString::number(fixture.sim.accountMid()));
        // Comparing with an optional makes a request without a verdict fail just like one whose
        // signature was found wrong.
        QCOMPARE(seen[0].signatureValid, std::optional(true));
    }

    void keywordsAreReadWhenTheAnswerArrives()
    {
        ServiceFixture fixture;
        SimCatalogue catalogue(fixture.sim);
        catalogue.setFolders({{1, "儿童动画", {}}, {2, "动画片", {}}});
        Keywords use({"儿童"});
        auto client = signedInClient(fixture);

        // A QCoro task starts running when it is called, so the request is under way before the
        // keywords change on the next line. Awaiting it here would finish the filtering with the
        // old keyword.
        auto folders = client->kidFavFolders(); // now waiting for the answer
        AppSettings::i().setKidKeywords({"动画"});
        // 儿童动画 matched when the call began, but 动画 is now the keyword and only 动画片 begins with it.
        QCOMPARE(titlesOf(test::await(std::move(folders))), QStringList{"动画片"});
    }

    void answerShapes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");

        // A null answer means an empty result, not an error; the same holds for a null or missing
        // list.
        QTest::newRow("folders: hidden list, data null") << folderListPath << QByteArray("null") << true;
        QTest::newRow("folders: no folders, list null")
            << folderListPath << QByteArray(R"({"count":0,"list":null,"season":null})") << true;
        QTest::newRow("folders: no list member") << folderListPath << QByteArray(R"({"count":0})") << true;
        QTest::newRow("folders: entry that is not an object") << folderListPath << QByteArray(R"({"list":[7]})")
                                                              << false;
        // One bad entry fails the whole answer; the good first folder is not returned on its own.
        QTest::newRow("folders: entry without a title")
            << folderListPath << QByteArray(R"({"list":[{"id":1,"title":"儿童"},{"id":2}]})") << false;
        QTest::newRow("folders: list that is not a list") << folderListPath << QByteArray(R"({"list":"none"})")
                                                          << false;
        QTest::newRow("videos: data null") << resourceListPath << QByteArray("null") << true;
        // A missing has_more counts as no further page, which the single request checked at the
        // end confirms.
        QTest::newRow("videos: medias null, no has_more")
            << resourceListPath << QByteArray(R"({"info":{"id":11,"title":"儿童"},"medias":null})") << true;
        // Being unplayable would excuse an entry, but this one has the type and attr of a playable
        // video, so its missing bvid is an error and not a reason to skip it.
        QTest::newRow("videos: a playable entry without bvid")
            << resourceListPath << QByteArray(R"({"medias":[{"type":2,"attr":0,"title":"t"}],"has_more":false})")
            << false;
    }
    void answerShapes()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);

        ServiceFixture fixture;
        // The data is wrapped in a successful envelope with code 0, so a refusal can only come
        // from the shape of the data.
        fixture.sim.setAnswer(path, object(R"({"code":0,"message":"0","ttl":1,"data":)" + data + "}"));
        auto client = signedInClient(fixture);
        // The call is kept in a lambda so that it runs inside the macro that catches the
        // exception, and so that both paths share the checks below.
        const auto run = [&] {
            return path == folderListPath ? test::await(client->kidFavFolders()).size()
                                          : test::await(client->favVideos(11)).size();
        };
        if (valid)
            QCOMPARE(run(), 0);
        else
            QVERIFY_THROWS_EXCEPTION(ParseError, run());
        // Exactly one request in both cases: malformed data is not asked for again, and an empty
        // answer leads to no second page.
        QCOMPARE(fixture.sim.requestsTo(path).size(), 1);
    }

    void paging_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("videos");
        QTest::addColumn<QString>("timeline");

        // In a timeline, 11 is the first page of folder 11, 11p2 its second page, and +300 the
        // pause between two requests.
        QTest::newRow("one short page") << 30 << 30 << "11";
        // A full page alone doesn't prove that more follows: 40 entries fill the page, yet no
        // second one is asked for.
        QTest::newRow("one full page, nothing more") << 40 << 40 << "11";
        QTest::newRow("three pages") << 81 << 81 << "11 +300 11p2 +300 11p3";
        // Reading stops after five pages of 40, which make 200, although 300 entries remain.
        QTest::newRow("500 entries: the first 200") << 500 << 200 << "11 +300 11p2 +300 11p3 +300 11p4 +300 11p5";
    }
    void paging()
    {
        QFETCH(int, entries);
        QFETCH(int, videos);
        QFETCH(QString, timeline);

        ServiceFixture fixture;
        SimCatalogue catalogue(fixture.sim);
        const auto all = SimCatalogue::series("BVp", "小熊过河", entries);
        serveFolder(catalogue, all);
        auto client = signedInClient(fixture);
        // Made after signing in, since the expected timelines begin with the folder's first page.
        RequestTimeline clock(fixture.sim);

        QCOMPARE(bvidsOf(test::await(client->favVideos(11))), SimCatalogue::bvidsOf(all.mid(0, videos)));
        QCOMPARE(clock.text(), timeline);
        // The loop runs over the whole record, so a request to any other path would fail on its
        // keys.
        for (const SimRequest &request : fixture.sim.requests()) {
            QCOMPARE(request.queryKeys(), (QStringList{"media_id", "pn", "ps", "platform", "wts", "w_rid"}));
            QCOMPARE(request.queryValue("ps"), QStringLiteral("40"));
            QCOMPARE(request.queryValue("platform"), QStringLiteral("web"));
            QCOMPARE(request.signatureValid, std::optional(true));
        }
    }

    void refusedPageSizeIsAskedAgainWithTwenty_data()
    {
        QTest::addColumn<int>("largest"); // the largest page the service takes
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("videos");
        QTest::addColumn<QString>("timeline"); // of the first call
        QTest::addColumn<QString>("firstSizes");
        QTest::addColumn<QString>("laterSizes"); // of the next call on the same client

        QTest::newRow("40 taken") << 40 << 45 << 45 << "11 +300 11p2" << "40 40" << "40 40";
        // The refused 40 costs one extra request: 45 entries then take pages of 20, 20 and 5. The
        // next call begins with 20 straight away, so it needs three requests instead of four.
        QTest::newRow("40 refused: the first page again with 20, then 20 for good")
            << 20 << 45 << 45 << "11 +300 11 +300 11p2 +300 11p3" << "40 20 20 20" << "20 20 20";
        // The limit counts entries, not pages: 200 / 20 gives ten pages, where pages of 40 need
        // five. With the refused request, the first call makes eleven.
        QTest::newRow("pages of 20 still reach the 200th entry, and no further")
            << 20 << 250 << 200
            << "11 +300 11 +300 11p2 +300 11p3 +300 11p4 +300 11p5 +300 11p6 +300 11p7 +300 11p8 +300 11p9 +300 11p10"
            << "40 20 20 20 20 20 20 20 20 20 20" << "20 20 20 20 20 20 20 20 20 20";
    }
    void refusedPageSizeIsAskedAgainWithTwenty()
    {
        QFETCH(int, largest);
        QFETCH(int, entries);
        QFETCH(int, videos);
        QFETCH(QString, timeline);
        QFETCH(QString, firstSizes);
        QFETCH(QString, laterSizes);

        ServiceFixture fixture;
        SimCatalogue catalogue(fixture.sim);
        catalogue.setLargestPageSize(largest);
        const auto all = SimCatalogue::series("BVz", "数星星", entries);
        serveFolder(catalogue, all);
        auto client = signedInClient(fixture);
        RequestTimeline clock(fixture.sim);

        QCOMPARE(bvidsOf(test::await(client->favVideos(11))), SimCatalogue::bvidsOf(all.mid(0, videos)));
        QCOMPARE(clock.text(), timeline);
        QCOMPARE(pageSizesSince(fixture.sim), firstSizes);
        // This has to be the same client, because the accepted page size is remembered there; the
        // videos must not differ from those of the first call.
        QCOMPARE(bvidsOf(test::await(client->favVideos(11))), SimCatalogue::bvidsOf(all.mid(0, videos)));
        QCOMPARE(pageSizesSince(fixture.sim), laterSizes);
    }

    // Other refusals are the folder's: they fail the call, and 40 stays.
    void otherRefusalsKeepThePageSize_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<SimReply>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sizes"); // of each of two calls

        const SimReply badParameter = SimReply::envelope(QJsonValue(), -400, QStringLiteral("请求错误"));
        // The retry with 20 fails too, so the size was not the cause and 20 is not remembered: the
        // second call begins with 40 again.
        QTest::newRow("bad parameter on page 1 at 20 too: asked once more")
            << 1 << badParameter << "Exception: B站接口错误 -400: 请求错误" << "40 20";
        // Page 1 was served at 40, so a refusal of page 2 can't be about the size and is not
        // retried.
        QTest::newRow("bad parameter on page 2: the size was taken before")
            << 2 << badParameter << "Exception: B站接口错误 -400: 请求错误" << "40 40";
        // Only code -400 leads to a second try with 20; this code fails the call at the first
        // request.
        QTest::newRow("another code on page 1")
            << 1 << SimReply::envelope(QJsonValue(), -404, QStringLiteral("啥都木有"))
            << "Exception: B站接口错误 -404: 啥都木有" << "40";
    }
    void otherRefusalsKeepThePageSize()
    {
        QFETCH(int, page);
        QFETCH(SimReply, reply);
        QFETCH(QString, text);
        QFETCH(QString, sizes);

        ServiceFixture fixture;
        SimCatalogue catalogue(fixture.sim);
        // 100 entries make three pages of 40, so page 2 exists and can be made to fail.
        serveFolder(catalogue, SimCatalogue::series("BVr", "小船", 100));
        catalogue.failFolder(11, reply, page);
        auto client = signedInClient(fixture);
        fixture.sim.clearRequests();

        // The second call shows what the client kept from the first: a lasting switch to 20 would
        // change its sizes.
        for (int call = 1; call <= 2; ++call) {
            try {
                test::await(client->favVideos(11));
                QFAIL("the folder was read");
            } catch (const BiliApiException &error) {
                QCOMPARE(error.text(), text);
            }
            QCOMPARE(pageSizesSince(fixture.sim), sizes);
        }
    }

    void unplayableEntriesAreSkipped()
    {
        ServiceFixture fixture;
        SimCatalogue catalogue(fixture.sim);
        // 36 videos and 4 unplayable entries fill the first page; 5 videos follow on the second.
        const auto playable = SimCatalogue::series("BVs", "森林音乐会", 41);
        QList<SimCatalogue::Video> entries = playable;
        // The inserts go from front to back, so none moves an earlier one, and the four end up at
        // 0, 10, 20 and 39, all within the first 40. Two are unplayable by their fifth value, 9
        // and 1; the other two have 0 there and differ in the sixth, 12 and 21.
        entries.insert(0, {"BVgone9", "不见了", 60, SimCatalogue::Cover::Served, 9});
        entries.insert(10, {"AU1", "摇篮曲", 60, SimCatalogue::Cover::Served, 0, 12});
        entries.insert(20, {"BVgone1", "被删除", 60, SimCatalogue::Cover::Served, 1});
        entries.insert(39, {"SEASON1", "合集", 60, SimCatalogue::Cover::Served, 0, 21});
        serveFolder(catalogue, entries);
        auto client = signedInClient(fixture);
        RequestTimeline clock(fixture.sim);

        QCOMPARE(bvidsOf(test::await(client->favVideos(11))), SimCatalogue::bvidsOf(playable));
        // The first page yields only 36 videos after skipping. The second request proves that this
        // is not mistaken for a short last page, which would lose the remaining five.
        QCOMPARE(clock.text(), QStringLiteral("11 +300 11p2"));
    }

    void failingPageFailsTheWholeCall_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<SimReply>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("timeline");

        // The 80 videos of the first two pages are given up: the caller gets the exception and no
        // partial list.
        QTest::newRow("412 on page 3")
            << 3 << SimReply{412, "text/html", "<html><body>412</body></html>", {}}
            << "请求被哔哩哔哩拦截了，请过几分钟再刷新" << "11 +300 11p2 +300 11p3";
        QTest::newRow("risk-control code on page 2")
            << 2 << SimReply::envelope(QJsonValue(), -352, "风控校验失败") << "Exception: B站接口错误 -352: 风控校验失败"
            << "11 +300 11p2";
    }
    void failingPageFailsTheWholeCall()
    {
        QFETCH(int, page);
        QFETCH(SimReply, reply);
        QFETCH(QString, text);
        QFETCH(QString, timeline);

        ServiceFixture fixture;
        SimCatalogue catalogue(fixture.sim);
        // 200 entries make five pages, so more would follow the failing one. The timeline ending
        // there shows that the page is neither retried nor passed over.
        serveFolder(catalogue, SimCatalogue::series("BVf", "睡前故事", 200));
        catalogue.failFolder(11, reply, page);
        auto client = signedInClient(fixture);
        RequestTimeline clock(fixture.sim);

        try {
            // The result is kept only so that the failure message can tell how many videos came
            // back.
            const auto videos = test::await(client->favVideos(11));
            QFAIL(qPrintable(QStringLiteral("yielded %1 videos").arg(videos.size())));
        } catch (const BiliRiskControlException &error) {
            // The status tells which handler a row belongs in: HTTP 412 must arrive as
            // BiliRiskControlException, while -352 comes in an envelope with status 200 and must
            // arrive as the plain BiliApiException with the service's own message.
            QVERIFY(reply.status == 412);
            QCOMPARE(error.text(), text);
        } catch (const BiliApiException &error) {
            QVERIFY(reply.status == 200);
            QCOMPARE(error.text(), text);
        }
        QCOMPARE(clock.text(), timeline);
    }

    void coversAndDurations()
    {
        using enum SimCatalogue::Cover;
        ServiceFixture fixture;
        SimCatalogue catalogue(fixture.sim);
        // The four entries differ in one respect at a time, and none may be dropped: a broken or
        // absent cover or an unknown length doesn't make a video unplayable.
        serveFolder(catalogue, {{"BVserved", "有封面", 95, Served},
                                {"BVbroken", "封面坏了", 300, Broken},
                                {"BVabsent", "没有封面", 42, Absent},
                                {"BVnolength", "没有时长", std::nullopt, Served}});
        auto client = signedInClient(fixture);

        const auto videos = test::await(client->favVideos(11));
        QCOMPARE(videos.size(), 4);
        QCOMPARE(videos[2].cover(), QString());
        QCOMPARE(videos[0].duration(), qint64(95));
        // An unknown length is reported as 0, so callers can't tell it from a real length of zero.
        QCOMPARE(videos[3].duration(), qint64(0));

        // The addresses lead back to the simulated service.
        QNetworkAccessManager http;
        const auto [status, png] = test::await(fetch(http, QUrl(videos[0].cover())));
        QCOMPARE(status, 200);
        // Data that isn't a readable PNG would give a null image of size 0 x 0, so this checks the
        // content as well as the size.
        QCOMPARE(QImage::fromData(png, "PNG").size(), QSize(320, 180));
        QCOMPARE(test::await(fetch(http, QUrl(videos[1].cover()))).first, 404);
        // Shows that the 404 came from the simulated service and not from some other host.
        QVERIFY(videos[1].cover().startsWith(fixture.sim.baseUrl().toString()));
    }
};

// No window system is needed: QImage decodes without a GUI application object.
QTEST_GUILESS_MAIN(TestFavourites)
#include "tst_favourites.moc"

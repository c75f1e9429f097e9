/*
 * Drives the client's viewInfo, playUrl and castUrl against a simulated service and checks how its
 * JSON answers become episodes, a start index, stream addresses or error texts. Each test builds
 * its own VideoFixture, plants an answer with setDetail or setStream where it needs a particular
 * one, and waits through test::await, which returns the result or throws the call's error. Small
 * builders make answers that can be read, and the rows then damage or extend them one member at a
 * time. The later tests use the simulator's own videos and also inspect the requests it received.
 */
#include "Await.h"
#include "ServiceFixture.h"
#include "SimVideos.h"
#include "service/BiliErrors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

const QString detailPath = QStringLiteral("/x/web-interface/view");
const QString streamPath = QStringLiteral("/x/player/wbi/playurl");

struct VideoFixture : ServiceFixture
{
    // Members are built in this order after the base, so sim exists before videos is attached to
    // it, and the client, declared last, is destroyed first.
    SimVideos videos{sim};
    std::unique_ptr<BiliClient> client = newClient();
};

// One line per episode, so that a difference shows in the failure message.
QStringList describe(const QList<Episode> &episodes)
{
    QStringList lines;
    // Title and picture go in through one arg() call, which replaces both places in a single pass;
    // in separate calls a "%4" inside a title would be taken for the next place.
    for (const Episode &e : episodes)
        lines.append(QStringLiteral("%1|%2|%3|%4").arg(e.bvid()).arg(e.cid()).arg(e.title(), e.pic()));
    return lines;
}

// The smallest detail that can be read: without the title, or with a cid that is text, viewInfo
// throws ParseError.
QJsonObject video(const QString &title, qint64 cid)
{
    return {{"title", title}, {"pic", "http://127.0.0.1/cover.png"}, {"cid", cid}};
}

// Works on its own copy, so rows can share one base object. insert() replaces a member of the same
// name, which is how rows overwrite a cid or a whole "dash" object.
QJsonObject withMember(QJsonObject object, const QString &name, const QJsonValue &value)
{
    object.insert(name, value);
    return object;
}

// The cover sits in the nested "arc" and ends in the entry's bvid, so a cover taken from the wrong
// entry, or from the video itself, shows in the comparison.
QJsonObject seasonEntry(const QString &bvid, qint64 cid, const QString &title)
{
    return {{"bvid", bvid}, {"cid", cid}, {"title", title}, {"arc", QJsonObject{{"pic", "http://127.0.0.1/" + bvid}}}};
}

// Two sections of three and two entries, BV1s1 ... BV1s5.
QJsonObject fiveEntrySeason()
{
    QJsonArray first;
    QJsonArray second;
    // Entries 1 to 3 go to the first section, 4 and 5 to the second, with cids 501 to 505. The
    // numbering runs on across sections, so a lost or swapped section is visible.
    for (int n = 1; n <= 5; ++n)
        (n <= 3 ? first : second)
            .append(seasonEntry(QStringLiteral("BV1s%1").arg(n), 500 + n, QStringLiteral("第%1集").arg(n)));
    return {{"title", "全集"},
            {"sections", QJsonArray{QJsonObject{{"title", "第一季"}, {"episodes", first}},
                                    QJsonObject{{"title", "第二季"}, {"episodes", second}}}}};
}

QJsonObject dash(const QList<int> &codecids, const QJsonValue &audio)
{
    QJsonArray videos;
    // The address carries the position in the list, not the codec: {12, 7, 7} gives v0, v1 and v2,
    // so a row can tell which of two equal codecs was chosen.
    for (qsizetype i = 0; i < codecids.size(); ++i)
        videos.append(QJsonObject{{"id", 80}, {"codecid", codecids[i]},
                                  {"baseUrl", QStringLiteral("http://127.0.0.1/v%1.m4s?a=1&b=2").arg(i)}});
    QJsonObject streams{{"video", videos}};
    // An undefined value leaves the member out altogether, while a null value is written as null;
    // the rows test both.
    if (!audio.isUndefined())
        streams.insert("audio", audio);
    return {{"quality", 80}, {"dash", streams}};
}

QJsonArray files(const QStringList &urls)
{
    QJsonArray list;
    for (const QString &url : urls)
        list.append(QJsonObject{{"order", list.size() + 1}, {"url", url}});
    return list;
}

// Two entries with different addresses, so that the streams rows can show that the first one, a0,
// is taken.
const QJsonArray twoAudios{QJsonObject{{"id", 30280}, {"baseUrl", "http://127.0.0.1/a0.m4s?a=1&b=2"}},
                           QJsonObject{{"id", 30216}, {"baseUrl", "http://127.0.0.1/a1.m4s"}}};

// Lets a row of requestParameters name the client call to make, since the three calls take
// different arguments.
enum class Operation { ViewInfo, PlayUrl, CastUrl };

} // namespace

class TestVideoDetail : public QObject
{
    Q_OBJECT

private slots:
    void episodes_data()
    {
        QTest::addColumn<QJsonObject>("detail");
        QTest::addColumn<QString>("bvid");
        QTest::addColumn<QStringList>("episodes");
        QTest::addColumn<int>("startIndex");

        const QJsonObject peppa = video("小猪佩奇", 11);
        // The first part repeats the top-level cid 21, and the parts' own titles differ from the
        // video's, so the row shows which of the two titles an episode gets.
        const QJsonObject threeParts = withMember(
            video("汪汪队", 21), "pages",
            QJsonArray{QJsonObject{{"cid", 21}, {"part", "救援小猫"}}, QJsonObject{{"cid", 22}, {"part", "海龟"}},
                       QJsonObject{{"cid", 23}, {"part", "雪山"}}});
        // A video inside a season: its own pages are not episodes.
        const QJsonObject inSeason = withMember(withMember(video("第4集", 504), "ugc_season", fiveEntrySeason()),
                                                "pages", threeParts["pages"]);
        // The entries of both sections in one list, in section order, each with its own cover.
        // None of the three parts that the detail also carries may appear.
        const QStringList seasonEpisodes{
            "BV1s1|501|第1集|http://127.0.0.1/BV1s1", "BV1s2|502|第2集|http://127.0.0.1/BV1s2",
            "BV1s3|503|第3集|http://127.0.0.1/BV1s3", "BV1s4|504|第4集|http://127.0.0.1/BV1s4",
            "BV1s5|505|第5集|http://127.0.0.1/BV1s5"};

        QTest::newRow("no pages: the video itself")
            << peppa << "BV1a" << QStringList{"BV1a|11|小猪佩奇|http://127.0.0.1/cover.png"} << 0;
        // The single page says cid 12 and "P1", yet the episode keeps cid 11 and the video's
        // title; page data counts only when there are several pages.
        QTest::newRow("one page: video title and top-level cid")
            << withMember(peppa, "pages", QJsonArray{QJsonObject{{"cid", 12}, {"part", "P1"}}}) << "BV1a"
            << QStringList{"BV1a|11|小猪佩奇|http://127.0.0.1/cover.png"} << 0;
        QTest::newRow("pages null reads as absent") << withMember(peppa, "pages", QJsonValue()) << "BV1a"
                                                    << QStringList{"BV1a|11|小猪佩奇|http://127.0.0.1/cover.png"} << 0;
        QTest::newRow("three parts titled by part, video cover")
            << threeParts << "BV1m"
            << QStringList{"BV1m|21|救援小猫|http://127.0.0.1/cover.png", "BV1m|22|海龟|http://127.0.0.1/cover.png",
                           "BV1m|23|雪山|http://127.0.0.1/cover.png"}
            << 0;
        // Sections are counted through: three entries in the first, so the first entry of the
        // second section has index 3.
        QTest::newRow("season 3+2 opened at the fourth entry") << inSeason << "BV1s4" << seasonEpisodes << 3;
        QTest::newRow("season without the opened video starts at 0") << inSeason << "BV1zz" << seasonEpisodes << 0;

        // Three ways to have no cover: "arc" null, "arc" without "pic", and no "arc" at all. Each
        // must give an empty picture instead of an error or the video's own cover.
        QJsonArray coverless{seasonEntry("BV1c1", 1, "一"), seasonEntry("BV1c2", 2, "二"), seasonEntry("BV1c3", 3, "三")};
        coverless[0] = withMember(coverless[0].toObject(), "arc", QJsonValue());
        coverless[1] = withMember(coverless[1].toObject(), "arc", QJsonObject{{"aid", 9}});
        QJsonObject noArc = coverless[2].toObject();
        noArc.remove("arc");
        // toObject() returned a copy, so the shortened object has to be written back into the
        // array.
        coverless[2] = noArc;
        // These sections have no title, which must not stop the detail from being read.
        const QJsonObject coverlessSeason{{"sections", QJsonArray{QJsonObject{{"episodes", coverless}}}}};
        QTest::newRow("season entries without arc or its pic have no cover")
            << withMember(video("合集", 2), "ugc_season", coverlessSeason) << "BV1c2"
            << QStringList{"BV1c1|1|一|", "BV1c2|2|二|", "BV1c3|3|三|"} << 1;
    }
    void episodes()
    {
        QFETCH(QJsonObject, detail);
        QFETCH(QString, bvid);
        QFETCH(QStringList, episodes);
        QFETCH(int, startIndex);

        VideoFixture f;
        f.videos.setDetail(bvid, detail);
        const ViewInfo info = test::await(f.client->viewInfo(bvid));
        // Title and picture of the whole always come from the detail itself, even when the
        // episodes come from a season with titles and covers of its own.
        QCOMPARE(info.title(), detail["title"].toString());
        QCOMPARE(info.pic(), detail["pic"].toString());
        QCOMPARE(describe(info.episodes()), episodes);
        QCOMPARE(info.startIndex(), startIndex);
    }

    void detailThatCannotBeRead_data()
    {
        QTest::addColumn<QJsonObject>("detail");

        const QJsonObject peppa = video("小猪佩奇", 11);
        QJsonObject noTitle = peppa;
        noTitle.remove("title");
        QTest::newRow("no title") << noTitle;
        QTest::newRow("cid as text") << withMember(peppa, "cid", "11");
        // One bad part spoils the whole detail; it is not skipped in favour of the good one.
        QTest::newRow("part without cid")
            << withMember(peppa, "pages", QJsonArray{QJsonObject{{"cid", 1}, {"part", "a"}}, QJsonObject{{"part", "b"}}});
        // A missing "sections" is a malformed answer and throws ParseError, whereas an empty list
        // is well formed and gets the message checked in seasonWithoutEntries.
        QTest::newRow("season without sections") << withMember(peppa, "ugc_season", QJsonObject{{"title", "x"}});
        QTest::newRow("season entry without bvid")
            << withMember(peppa, "ugc_season",
                          QJsonObject{{"sections", QJsonArray{QJsonObject{
                                                       {"episodes", QJsonArray{QJsonObject{{"cid", 1}, {"title", "a"}}}}}}}});
        // A missing cover is accepted, as the episodes rows show, but one of the wrong type is
        // not.
        QTest::newRow("arc pic as a number")
            << withMember(peppa, "ugc_season",
                          QJsonObject{{"sections", QJsonArray{QJsonObject{{"episodes", QJsonArray{withMember(
                                                                              seasonEntry("BV1a", 1, "a"), "arc",
                                                                              QJsonObject{{"pic", 5}})}}}}}});
    }
    void detailThatCannotBeRead()
    {
        QFETCH(QJsonObject, detail);
        VideoFixture f;
        f.videos.setDetail("BV1a", detail);
        QVERIFY_THROWS_EXCEPTION(ParseError, test::await(f.client->viewInfo("BV1a")));
    }

    // Nothing to play is a failure the player shows, not an empty list.
    void seasonWithoutEntries_data()
    {
        QTest::addColumn<QJsonArray>("sections");
        QTest::newRow("no sections") << QJsonArray();
        QTest::newRow("sections without entries")
            << QJsonArray{QJsonObject{{"title", "第一季"}, {"episodes", QJsonArray()}},
                          QJsonObject{{"title", "第二季"}, {"episodes", QJsonArray()}}};
    }
    void seasonWithoutEntries()
    {
        QFETCH(QJsonArray, sections);
        VideoFixture f;
        // The video has a title and a cid of its own, yet the client must not fall back to playing
        // it once a season is present, even an empty one.
        f.videos.setDetail("BV1a", withMember(video("合集", 2), "ugc_season", QJsonObject{{"sections", sections}}));
        try {
            const ViewInfo info = test::await(f.client->viewInfo("BV1a"));
            // Reached only if viewInfo succeeded; the count tells what it made of the empty
            // season.
            QFAIL(qPrintable(QStringLiteral("%1 episodes").arg(info.episodes().size())));
        } catch (const AppError &error) {
            QCOMPARE(error.text(), QStringLiteral("Exception: 这个视频没有可以播放的分集"));
        }
    }

    void streams_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("videoUrl"); // null: the request fails
        QTest::addColumn<std::optional<QString>>("audioUrl");
        QTest::addColumn<QString>("errorText");

        // The rows need a value of exactly the column's type, because QTest checks the type of
        // each streamed value; a bare std::nullopt would not match.
        const std::optional<QString> none;
        const QString noAddress = QStringLiteral("Exception: 没有可以播放的视频地址");
        // Codec 7 is preferred to an earlier entry with another codec, and of two such entries the
        // earlier wins: positions 0, 1, 2 hold 12, 7, 7, so v1 is expected.
        QTest::newRow("codecs 12, 7, 7: the first H.264")
            << dash({12, 7, 7}, twoAudios) << "http://127.0.0.1/v1.m4s?a=1&b=2"
            << std::optional<QString>("http://127.0.0.1/a0.m4s?a=1&b=2") << QString();
        // With no codec 7 in the list the choice falls back to position 0 instead of failing.
        QTest::newRow("codecs 12, 13: the first entry")
            << dash({12, 13}, twoAudios) << "http://127.0.0.1/v0.m4s?a=1&b=2"
            << std::optional<QString>("http://127.0.0.1/a0.m4s?a=1&b=2") << QString();
        const QString onlyVideo = QStringLiteral("http://127.0.0.1/v0.m4s?a=1&b=2");
        QTest::newRow("no audio member: none") << dash({7}, QJsonValue::Undefined) << onlyVideo << none << QString();
        QTest::newRow("audio null: none") << dash({7}, QJsonValue()) << onlyVideo << none << QString();
        QTest::newRow("audio empty: none") << dash({7}, QJsonArray()) << onlyVideo << none << QString();
        QTest::newRow("durl only: the first file, no audio")
            << QJsonObject{{"durl", files({"http://127.0.0.1/f0.mp4?a=1&b=2", "http://127.0.0.1/f1.mp4"})}}
            << "http://127.0.0.1/f0.mp4?a=1&b=2" << none << QString();
        // A null "dash" counts as absent, so the answer is read as a list of files.
        QTest::newRow("dash null: the file")
            << QJsonObject{{"dash", QJsonValue()}, {"durl", files({"http://127.0.0.1/f0.mp4"})}}
            << "http://127.0.0.1/f0.mp4" << none << QString();
        // Audio alone is not enough: without a video entry the request fails, although twoAudios
        // is there.
        QTest::newRow("dash without video entries fails") << dash({}, twoAudios) << QString() << none << noAddress;
        QTest::newRow("empty durl fails") << QJsonObject{{"durl", QJsonArray()}} << QString() << none << noAddress;
        QTest::newRow("neither dash nor durl fails")
            << QJsonObject{{"v_voucher", "voucher_x"}} << QString() << none << noAddress;
        // Replaces the whole "dash" object by one whose codecid is the text "7". It is reported as
        // a reading error, not treated as an unknown codec.
        QTest::newRow("codecid as text fails to read")
            << withMember(dash({7}, twoAudios), "dash",
                          QJsonObject{{"video", QJsonArray{QJsonObject{{"codecid", "7"},
                                                                       {"baseUrl", "http://127.0.0.1/v"}}}}})
            << QString() << none << "FormatException: member \"codecid\" is not an integer";
    }
    void streams()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, videoUrl);
        QFETCH(std::optional<QString>, audioUrl);
        QFETCH(QString, errorText);

        VideoFixture f;
        // The answer is planted under cid 77, so playUrl below has to ask for the same cid.
        f.videos.setStream(77, answer);
        try {
            const PlaySource source = test::await(f.client->playUrl("BV1a", 77));
            // A null videoUrl marks a row that must fail, so arriving here with one means the call
            // wrongly succeeded.
            QVERIFY2(!videoUrl.isNull(), "the request should have failed");
            QCOMPARE(source.videoUrl(), videoUrl);
            QCOMPARE(source.audioUrl(), audioUrl);
        } catch (const AppError &error) {
            // Rows that should succeed have an empty errorText, so an unexpected failure shows
            // here as a mismatch that includes its message.
            QCOMPARE(error.text(), errorText);
        }
    }

    void castUrlIsTheFirstFile_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("url"); // null: the request fails

        QTest::newRow("first of two files")
            << QJsonObject{{"durl", files({"http://127.0.0.1/f0.mp4?a=1&b=2", "http://127.0.0.1/f1.mp4"})}}
            << "http://127.0.0.1/f0.mp4?a=1&b=2";
        QTest::newRow("empty durl fails") << QJsonObject{{"durl", QJsonArray()}} << QString();
        // castUrl wants a single file and does not fall back to a DASH video address, even though
        // playUrl could use this same answer.
        QTest::newRow("a DASH answer has no file") << dash({7}, twoAudios) << QString();
    }
    void castUrlIsTheFirstFile()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, url);

        VideoFixture f;
        f.videos.setStream(77, answer);
        try {
            QCOMPARE(test::await(f.client->castUrl("BV1a", 77, 64)), url);
            QVERIFY2(!url.isNull(), "the request should have failed");
        } catch (const AppError &error) {
            // Comes before the text comparison so that a row expecting an address reports the
            // error it got instead.
            QVERIFY2(url.isNull(), qPrintable(error.text()));
            QCOMPARE(error.text(), QStringLiteral("Exception: 没有可以播放的视频地址"));
        }
    }

    void requestParameters_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        // The order of the pairs matters, because they are compared with the start of the query as
        // it was sent.
        QTest::addColumn<QueryParams>("params");
        QTest::addColumn<bool>("isSigned");

        const QString bvid = SimVideos::multiPart;
        QTest::newRow("detail: bvid only, unsigned")
            << Operation::ViewInfo << detailPath << QueryParams{{"bvid", bvid}} << false;
        QTest::newRow("streams: DASH up to 1080P, signed")
            << Operation::PlayUrl << streamPath
            << QueryParams{{"bvid", bvid}, {"cid", "20002"}, {"qn", "80"}, {"fnval", "16"}, {"fnver", "0"}, {"fourk", "1"}}
            << true;
        // The 64 is the quality the test hands to castUrl, whereas playUrl takes no quality and
        // sends 80 by itself.
        QTest::newRow("cast: one MP4 file at the caller's quality, signed")
            << Operation::CastUrl << streamPath
            << QueryParams{{"bvid", bvid}, {"cid", "20002"}, {"qn", "64"}, {"fnval", "1"}, {"fnver", "0"},
                           {"platform", "html5"}, {"high_quality", "1"}}
            << true;
    }
    void requestParameters()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        QFETCH(QueryParams, params);
        QFETCH(bool, isSigned);

        VideoFixture f;
        const QString bvid = SimVideos::multiPart;
        if (operation == Operation::ViewInfo)
            test::await(f.client->viewInfo(bvid));
        else if (operation == Operation::PlayUrl)
            test::await(f.client->playUrl(bvid, 20002));
        else
            test::await(f.client->castUrl(bvid, 20002, 64));

        const QList<SimRequest> seen = f.sim.requestsTo(path);
        // Exactly one request to this path: a repeated call would fail here. Requests to other
        // paths are not counted.
        QCOMPARE(seen.size(), 1);
        const SimRequest &request = seen.first();
        // Compares only the leading pairs. For the streams row these are positions 0 to 5, leaving
        // 6 and 7 for the two signature keys checked below.
        QCOMPARE(request.query.mid(0, params.size()), params);
        if (isSigned) {
            QCOMPARE(request.queryKeys().mid(params.size()), (QStringList{"wts", "w_rid"}));
            QCOMPARE(request.signatureValid, std::optional(true));
        } else {
            // An unsigned request may carry nothing after the expected pairs, so a signature added
            // by mistake shows in the count.
            QCOMPARE(request.query.size(), params.size());
        }
    }

    // The demo plays against these videos: every episode must lead to
    // stream addresses on the media base, with the service's "&" escapes undone.
    void simulatedVideosPlay_data()
    {
        QTest::addColumn<QString>("bvid");
        QTest::addColumn<int>("episodeCount");
        QTest::addColumn<int>("startIndex");

        QTest::newRow("single part") << SimVideos::singlePart << 1 << 0;
        QTest::newRow("three parts") << SimVideos::multiPart << 3 << 0;
        // Each season entry is opened in turn: all must list the same five episodes, while the
        // start index follows the entry opened, so entry 2 starts at 1.
        for (int i = 0; i < SimVideos::season.size(); ++i)
            QTest::addRow("season entry %d", i + 1) << SimVideos::season[i] << 5 << i;
    }
    void simulatedVideosPlay()
    {
        QFETCH(QString, bvid);
        QFETCH(int, episodeCount);
        QFETCH(int, startIndex);

        VideoFixture f;
        const QString media = QStringLiteral("http://127.0.0.1:8/");
        // Must be set before the requests, as the expected addresses begin with this base. The
        // test only compares address texts and downloads nothing.
        f.videos.setMediaBase(QUrl(media));
        const ViewInfo info = test::await(f.client->viewInfo(bvid));
        QCOMPARE(info.episodes().size(), episodeCount);
        QCOMPARE(info.startIndex(), startIndex);
        // The start index must point back at the opened video. For several parts this also holds,
        // since the parts share one bvid and the start is 0.
        QCOMPARE(info.episodes()[startIndex].bvid(), bvid);
        QCOMPARE(info.pic(), info.episodes()[startIndex].pic());

        for (const Episode &episode : info.episodes()) {
            const QString folder = media + QStringLiteral("media/%1/").arg(episode.cid());
            // Uses the episode's own bvid, because in a season each entry is a video of its own
            // and differs from the one opened.
            const PlaySource source = test::await(f.client->playUrl(episode.bvid(), episode.cid()));
            QVERIFY2(source.videoUrl().startsWith(folder + "video-80-7.m4s?"), qPrintable(source.videoUrl()));
            // The plain "&" on both sides matches only if the escapes in the answer were turned
            // back into characters.
            QVERIFY(source.videoUrl().contains("&gen=playurlv2&"));
            QVERIFY(source.audioUrl() && source.audioUrl()->startsWith(folder + "audio-30280.m4s?"));
            const QString file = test::await(f.client->castUrl(episode.bvid(), episode.cid(), 64));
            QVERIFY2(file.startsWith(folder + "video.mp4?") && file.contains("&platform=html5&"), qPrintable(file));
        }
    }

    void simulatedFailures()
    {
        VideoFixture f;
        try {
            test::await(f.client->viewInfo(SimVideos::detailFails));
            QFAIL("the detail should have failed");
        } catch (const BiliApiException &e) {
            QCOMPARE(e.text(), QStringLiteral("Exception: B站接口错误 62002: 稿件不可见"));
        }

        // Here the detail succeeds and only the stream calls fail, so the failure is met after an
        // episode has already been chosen.
        const ViewInfo info = test::await(f.client->viewInfo(SimVideos::streamFails));
        const Episode &episode = info.episodes().first();
        QVERIFY_THROWS_EXCEPTION(BiliApiException, test::await(f.client->playUrl(episode.bvid(), episode.cid())));
        QVERIFY_THROWS_EXCEPTION(BiliApiException, test::await(f.client->castUrl(episode.bvid(), episode.cid(), 64)));
    }
};

QTEST_GUILESS_MAIN(TestVideoDetail)
#include "tst_videodetail.moc"

/*
 * Runs a Library against a simulated service and checks two things after each operation: what the
 * library then holds, and which requests it made, in what order and with what pauses. A test fills
 * the catalogue through the fixture's serve(), awaits one of the library's coroutines and compares
 * the timeline's text with the expected string. Tests that look at a later step call serve() again
 * to change the account behind the library's back, and clear the timeline so that the setup
 * requests don't count. Failures are scripted per folder, or on the folder list path, and are
 * turned into short strings so that data rows can hold them.
 */
#include "Await.h"
#include "RequestTimeline.h"
#include "ServiceFixture.h"
#include "SignedInClient.h"
#include "SimCatalogue.h"
#include "library/Library.h"
#include "service/BiliErrors.h"
#include "settings/AppSettings.h"

#include <QSet>
#include <QTest>
#include <algorithm>

namespace {

// Used both to break the folder list request and to prove that preview mode does not make it.
const QString folderListPath = QStringLiteral("/x/v3/fav/folder/created/list-all");

enum class Failure { None, ServiceError, HttpError, RiskControl };

// A service error is an envelope with code -404, while the other two are HTML pages that differ in
// their status: 500 must surface as a plain HTTP error, 412 as risk control.
SimReply replyFor(Failure failure)
{
    switch (failure) {
    case Failure::ServiceError:
        return SimReply::envelope(QJsonValue(), -404, QStringLiteral("啥都木有"));
    case Failure::HttpError:
        return SimReply{500, "text/html", "<html><body>500</body></html>", {}};
    case Failure::RiskControl:
        return SimReply{412, "text/html", "<html><body>412</body></html>", {}};
    case Failure::None:
        break;
    }
    // Reached for None, which refreshFailures() filters out before it calls this.
    return {};
}

// Which kind of error a call ended with, and its text: "" when it succeeded.
template<typename Task>
QString outcomeOf(Task task)
{
    // Handlers are tried from the top, so risk control keeps its own prefix even if its exception
    // is also a BiliApiException. An exception of another type is not caught here and reaches the
    // test.
    try {
        test::await(std::move(task));
        return {};
    } catch (const BiliRiskControlException &error) {
        return "risk: " + error.text();
    } catch (const BiliApiException &error) {
        return "service: " + error.text();
    } catch (const HttpError &) {
        // The error's text is left out, so tests compare just the kind.
        return QStringLiteral("http");
    }
}

QStringList bvidsOf(const QList<VideoItem> &videos)
{
    QStringList bvids;
    for (const VideoItem &video : videos)
        bvids.append(video.bvid());
    return bvids;
}

QList<qint64> idsOf(const QList<FavFolder> &folders)
{
    QList<qint64> ids;
    for (const FavFolder &folder : folders)
        ids.append(folder.id());
    return ids;
}

QList<qint64> cachedIds(const Library &library)
{
    // Sorted so that comparisons don't depend on the container's key order. A folder fetched and
    // found empty has a key too, so this tells "cached but empty" from "not cached", which
    // cached() in the fixture cannot.
    QList<qint64> ids = library.videosByFolder().keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Preview mode for one test, off again while the preference folder exists.
struct PreviewMode
{
    // The setting lives in a singleton and would leak into later tests. The destructor also runs
    // when a failed QCOMPARE returns from the test early.
    PreviewMode() { AppSettings::i().setTrialMode(true); }
    ~PreviewMode() { AppSettings::i().setTrialMode(false); }
};

// A logged-in client and a library over a small catalogue, with the pacing
// read from the request log.
struct LibraryFixture
{
    // Members are built in this order and destroyed in reverse: the catalogue, client and timeline
    // are made from the service, and the library holds on to the client, so each must come after
    // what it uses.
    ServiceFixture service;
    SimCatalogue catalogue{service.sim};
    std::unique_ptr<BiliClient> client = signedInClient(service);
    RequestTimeline timeline{service.sim};
    Library library{*client};

    // The account's folders: id to the bvids inside, titled 儿童<id> unless named.
    void serve(const QList<std::pair<qint64, QStringList>> &folders, const QHash<qint64, QString> &titles = {})
    {
        // A video that sits in several folders is defined once, while each folder keeps its full
        // list. Folders {a, b, c} and {d, b, a, e} give the videos a, b, c, d, e.
        QList<SimCatalogue::Video> videos;
        QSet<QString> known;
        QList<SimCatalogue::Folder> served;
        for (const auto &[id, bvids] : folders) {
            for (const QString &bvid : bvids)
                if (!known.contains(bvid)) {
                    known.insert(bvid);
                    videos.append({bvid, "视频 " + bvid});
                }
            served.append({id, titles.value(id, QStringLiteral("儿童%1").arg(id)), bvids});
        }
        catalogue.setVideos(videos);
        catalogue.setFolders(served);
    }
    // Gives an empty list for a folder that is not cached.
    QStringList cached(qint64 folderId) const { return bvidsOf(library.videosByFolder().value(folderId)); }
};

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT

private slots:
    // In the timeline, "folders" is the folder list request, a number is a request for that
    // folder's videos, and "+300" is the pause before the next request. The first folder follows
    // the list without a pause.
    void refreshVisitsNewFoldersFirst()
    {
        LibraryFixture f;
        f.serve({{11, {"a1", "a2"}}, {12, {"b1"}}, {13, {"c1"}}});
        test::await(f.library.refresh());
        QCOMPARE(f.timeline.text(), QStringLiteral("folders 11 +300 12 +300 13"));

        // Folder 14 is served second and is the one not cached yet. It is therefore fetched first,
        // but folders() and all() must still follow the served order, with d1 after a2.
        f.serve({{11, {"a1", "a2"}}, {14, {"d1"}}, {12, {"b1"}}, {13, {"c1"}}});
        f.timeline.clear();
        test::await(f.library.refresh());
        QCOMPARE(f.timeline.text(), QStringLiteral("folders 14 +300 11 +300 12 +300 13"));
        QCOMPARE(idsOf(f.library.folders()), (QList<qint64>{11, 14, 12, 13}));
        QCOMPARE(bvidsOf(f.library.all()), (QStringList{"a1", "a2", "d1", "b1", "c1"}));
    }

    void refreshDropsFoldersThatAreGone()
    {
        LibraryFixture f;
        f.serve({{11, {"a1"}}, {12, {"b1"}}, {13, {"c1"}}});
        test::await(f.library.refresh());

        // 12 deleted, 13 no longer begins with a keyword.
        f.serve({{11, {"a1"}}, {13, {"c1"}}}, {{13, "做饭"}});
        f.timeline.clear();
        test::await(f.library.refresh());
        QCOMPARE(f.timeline.text(), QStringLiteral("folders 11"));
        // The cached videos must go along with the folders, not just the list entries.
        QCOMPARE(idsOf(f.library.folders()), QList<qint64>{11});
        QCOMPARE(cachedIds(f.library), QList<qint64>{11});
        QCOMPARE(bvidsOf(f.library.all()), QStringList{"a1"});
    }

    // A service or HTTP error costs its own folder and the refresh goes on, pause included; risk
    // control ends it at once. Either way the call finally fails with the first error met.
    void refreshFailures_data()
    {
        QTest::addColumn<QList<Failure>>("failures"); // for folders 11, 12, 13
        QTest::addColumn<QString>("timeline");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<qint64>>("updated");

        using enum Failure;
        QTest::newRow("service error on the second: the third is still fetched")
            << QList{None, ServiceError, None} << "folders 11 +300 12 +300 13"
            << "service: Exception: B站接口错误 -404: 啥都木有" << QList<qint64>{11, 13};
        QTest::newRow("HTTP error, then service error: all fetched, the earlier reported")
            << QList{None, HttpError, ServiceError} << "folders 11 +300 12 +300 13" << "http" << QList<qint64>{11};
        QTest::newRow("risk control on the first: nothing more is asked")
            << QList{RiskControl, None, None} << "folders 11" << "risk: 请求被哔哩哔哩拦截了，请过几分钟再刷新"
            << QList<qint64>{};
        QTest::newRow("service error, then risk control: the earlier error is reported")
            << QList{ServiceError, RiskControl, None} << "folders 11 +300 12"
            << "service: Exception: B站接口错误 -404: 啥都木有" << QList<qint64>{};
    }
    void refreshFailures()
    {
        QFETCH(QList<Failure>, failures);
        QFETCH(QString, timeline);
        QFETCH(QString, expected);
        QFETCH(QList<qint64>, updated);

        // The first refresh caches one video per folder, then each folder grows to two. The length
        // of a cached list thus shows whether the folder was updated or kept its old content.
        LibraryFixture f;
        f.serve({{11, {"a1"}}, {12, {"b1"}}, {13, {"c1"}}});
        test::await(f.library.refresh());

        f.serve({{11, {"a1", "a2"}}, {12, {"b1", "b2"}}, {13, {"c1", "c2"}}});
        // The position in the row maps to the folder id: n = 1 makes folder 12 fail.
        for (qsizetype n = 0; n < failures.size(); ++n)
            if (failures[n] != Failure::None)
                f.catalogue.failFolder(11 + n, replyFor(failures[n]));
        f.timeline.clear();
        QCOMPARE(outcomeOf(f.library.refresh()), expected);
        QCOMPARE(f.timeline.text(), timeline);
        QCOMPARE(f.cached(11), (updated.contains(11) ? QStringList{"a1", "a2"} : QStringList{"a1"}));
        // In each row folder 12 either fails or is never reached, so its old list must survive.
        QCOMPARE(f.cached(12), QStringList{"b1"});
        QCOMPARE(f.cached(13), (updated.contains(13) ? QStringList{"c1", "c2"} : QStringList{"c1"}));
    }

    void refusedPageSizeStillLoadsEveryVideo()
    {
        // At 20 per page the 45 videos take three pages of 20, 20 and 5. Folder 12 comes last, so
        // its request shows that the smaller size carries over to the next folder without another
        // refusal.
        LibraryFixture f;
        f.catalogue.setLargestPageSize(20);
        QStringList many;
        for (int n = 1; n <= 45; ++n)
            many.append(QStringLiteral("a%1").arg(n));
        f.serve({{11, many}, {12, {"b1", "b2"}}});

        test::await(f.library.refresh());
        QCOMPARE(bvidsOf(f.library.all()), (many + QStringList{"b1", "b2"}));
        // The refused first page is asked again; every later page is of 20 from the start.
        QCOMPARE(f.timeline.text(), QStringLiteral("folders 11 +300 11 +300 11p2 +300 11p3 +300 12"));
        QCOMPARE(f.service.sim.requests().last().queryValue(QStringLiteral("ps")), QStringLiteral("20"));
    }

    void folderListFailureChangesNothing()
    {
        LibraryFixture f;
        f.serve({{11, {"a1"}}, {12, {"b1"}}});
        test::await(f.library.refresh());

        // The served account now differs from what is cached, so a library that cleared or
        // replaced its state before the list arrived would be caught.
        f.serve({{13, {"c1"}}});
        f.service.sim.injectFault(folderListPath, SimFault::RiskControl);
        f.timeline.clear();
        QCOMPARE(outcomeOf(f.library.refresh()), QStringLiteral("risk: 请求被哔哩哔哩拦截了，请过几分钟再刷新"));
        QCOMPARE(f.timeline.text(), QStringLiteral("folders"));
        QCOMPARE(idsOf(f.library.folders()), (QList<qint64>{11, 12}));
        QCOMPARE(cachedIds(f.library), (QList<qint64>{11, 12}));
    }

    void previewModeReadsThePresetFolders()
    {
        LibraryFixture f; // the demo catalogue holds the preset folders
        // Declared after the fixture, so it is destroyed first.
        PreviewMode preview;
        test::await(f.library.refresh());

        // The binding needs exactly three preset ids; another number stops the build here.
        const auto [p1, p2, p3] = Library::presetFolderIds;
        // All three folder infos are read first, without pauses, and the videos follow with pauses
        // between them. Each id appears twice, as arg() replaces both places of its marker.
        QCOMPARE(f.timeline.text(), QStringLiteral("info:%1 info:%2 info:%3 %1 +300 %2 +300 %3").arg(p1).arg(p2).arg(p3));
        QCOMPARE(idsOf(f.library.folders()), (QList<qint64>{p1, p2, p3}));
        QVERIFY(f.service.sim.requestsTo(folderListPath).isEmpty());
    }

    void previewModeFailsWithoutEveryPresetFolder_data()
    {
        QTest::addColumn<int>("failing");
        // The number of requests up to and including the failing one: index 2 fails on the third
        // info, and no videos are asked for.
        QTest::addColumn<int>("infos");
        QTest::newRow("first") << 0 << 1;
        QTest::newRow("last") << 2 << 3;
    }
    void previewModeFailsWithoutEveryPresetFolder()
    {
        QFETCH(int, failing);
        QFETCH(int, infos);

        LibraryFixture f;
        f.catalogue.failFolder(Library::presetFolderIds[failing], replyFor(Failure::ServiceError));
        PreviewMode preview;
        QCOMPARE(outcomeOf(f.library.refresh()), QStringLiteral("service: Exception: B站接口错误 -404: 啥都木有"));
        QCOMPARE(f.service.sim.requests().size(), infos);
        // With the last folder failing, two infos have already arrived, yet none of them may show.
        QVERIFY(f.library.folders().isEmpty());
    }

    void allListsEachVideoOnceInFolderOrder()
    {
        LibraryFixture f;
        f.serve({{11, {"a", "b", "c"}}, {12, {"d", "b", "a", "e"}}});
        test::await(f.library.loadFolders());

        // Fetched out of order, and the first folder not at all yet: it counts as empty.
        QCOMPARE(bvidsOf(test::await(f.library.videosOf(f.library.folders()[1]))), (QStringList{"d", "b", "a", "e"}));
        QCOMPARE(bvidsOf(f.library.all()), (QStringList{"d", "b", "a", "e"}));

        // Once folder 11 is cached, a and b move to its place and folder 12 adds just d and e. The
        // order comes from the folder list, not from the order of fetching.
        test::await(f.library.videosOf(f.library.folders()[0]));
        QCOMPARE(bvidsOf(f.library.all()), (QStringList{"a", "b", "c", "d", "e"}));
    }

    void videosOfFetchesOnlyWhatIsNotCached()
    {
        LibraryFixture f;
        f.serve({{11, {}}, {12, {"b1"}}});
        f.catalogue.failFolder(12, replyFor(Failure::ServiceError));
        test::await(f.library.loadFolders());
        const FavFolder empty = f.library.folders()[0];
        const FavFolder failing = f.library.folders()[1];

        // An empty result is cached like any other, so the second call makes no request. A failure
        // is not cached, so folder 12 is asked twice below.
        QVERIFY(test::await(f.library.videosOf(empty)).isEmpty());
        QVERIFY(test::await(f.library.videosOf(empty)).isEmpty());
        QVERIFY(!outcomeOf(f.library.videosOf(failing)).isEmpty());
        QVERIFY(!outcomeOf(f.library.videosOf(failing)).isEmpty());
        QCOMPARE(f.timeline.text(), QStringLiteral("folders 11 12 12"));
        QCOMPARE(cachedIds(f.library), QList<qint64>{11});
    }

    void loadFoldersAsksAgainWhileThereAreNone()
    {
        LibraryFixture f;
        f.serve({{11, {"a1"}}}, {{11, "做饭"}});
        test::await(f.library.loadFolders());
        test::await(f.library.loadFolders());
        // The one folder's title has no keyword, so the list stays empty and the second call asks
        // again.
        QCOMPARE(f.timeline.text(), QStringLiteral("folders folders"));

        f.serve({{12, {"b1"}}});
        test::await(f.library.loadFolders());
        test::await(f.library.loadFolders());
        // One more request for two more calls: the first finds folder 12, and the second is
        // content with that.
        QCOMPARE(f.timeline.text(), QStringLiteral("folders folders folders"));
        QCOMPARE(idsOf(f.library.folders()), QList<qint64>{12});
    }

    void ensureAll_data()
    {
        // The folder id that fails, or 0 for none.
        QTest::addColumn<qint64>("failing");
        QTest::addColumn<QString>("timeline");
        QTest::addColumn<QList<qint64>>("cached");
        QTest::newRow("fetches what is missing, without pauses") << qint64(0) << "11 13" << QList<qint64>{11, 12, 13};
        QTest::newRow("the first failure ends it") << qint64(11) << "11" << QList<qint64>{12};
    }
    void ensureAll()
    {
        QFETCH(qint64, failing);
        QFETCH(QString, timeline);
        QFETCH(QList<qint64>, cached);

        LibraryFixture f;
        f.serve({{11, {"a1"}}, {12, {"b1"}}, {13, {"c1"}}});
        test::await(f.library.loadFolders());
        // Folder 12 is cached beforehand, so ensureAll() must skip it, and it must remain cached
        // when folder 11 fails.
        test::await(f.library.videosOf(f.library.folders()[1]));
        if (failing)
            f.catalogue.failFolder(failing, replyFor(Failure::ServiceError));
        f.timeline.clear();

        QCOMPARE(outcomeOf(f.library.ensureAll()).isEmpty(), failing == 0);
        QCOMPARE(f.timeline.text(), timeline);
        QCOMPARE(cachedIds(f.library), cached);
    }

    void resetStopsARunningRefresh()
    {
        LibraryFixture f;
        f.serve({{11, {"a1"}}, {12, {"b1"}}});
        // Preview mode switched on while the account's folders are still being read.
        bool switched = false;
        // Queued, so reset() runs from the event loop while the refresh is suspended, not inside
        // the signal's emission. The exchange lets it run on the first change alone, whatever
        // further signals follow.
        QObject::connect(
            &f.library, &Library::changed, &f.library,
            [&] {
                if (!std::exchange(switched, true))
                    f.library.reset();
            },
            Qt::QueuedConnection);

        // Being stopped is not an error: the refresh ends normally, asks nothing for folder 12,
        // and must not put folder 11's videos back after the reset.
        QCOMPARE(outcomeOf(f.library.refresh()), QString());
        QVERIFY(switched);
        QCOMPARE(f.timeline.text(), QStringLiteral("folders 11"));
        QVERIFY(f.library.folders().isEmpty());
        QVERIFY(f.library.videosByFolder().isEmpty());
    }

    void demoCatalogue()
    {
        // Nothing is served here, so the catalogue's built-in content is used.
        LibraryFixture f;
        test::await(f.library.refresh());

        QStringList titles;
        QList<qsizetype> counts;
        for (const FavFolder &folder : f.library.folders()) {
            titles.append(folder.title());
            counts.append(f.library.videosByFolder().value(folder.id()).size());
        }
        QCOMPARE(titles, (QStringList{"儿童动画", "儿童英语", "儿童故事", "儿童科普"}));
        // Unplayable entries left out, the long folder cut at 200, one video shared by two folders.
        QCOMPARE(counts, (QList<qsizetype>{12, 9, 200, 0}));
        // The folders add up to 12 + 9 + 200 + 0 = 221 entries; the shared video counts once,
        // which leaves 220.
        QCOMPARE(f.library.all().size(), 12 + 8 + 200);
    }
};

// No window is needed, but the application object still provides the event loop that awaiting and
// queued signals rely on.
QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"

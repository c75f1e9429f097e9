/*
 * Tests the home tab's controller and its video list model against a simulated service. Most tests
 * build a HomeFixture from a list of folders, call open() for the first load, then drive reloads,
 * folder choice, trial mode or the settings page and read back the content state, the selection
 * and the videos. The requests recorded by the simulation show whether a load took place. The
 * fixture resets the application-wide settings, so a test that wants other keywords sets them
 * between building it and open(). The row difference and scrolling tests use VideoListModel
 * without the fixture.
 */
#include "Await.h"
#include "FakeClock.h"
#include "RecordingScreens.h"
#include "SignedInClient.h"
#include "SimCatalogue.h"
#include "library/Library.h"
#include "settings/AppSettings.h"
#include "ui/HomeTabController.h"
#include "ui/Session.h"
#include "ui/Toasts.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

using Content = HomeTabController::Content;

namespace {
// Cards written as "bvid" or "bvid:title".
QList<VideoItem> cards(const QStringList &specs)
{
    // "b:B2" becomes the video b titled B2, while plain "b" is titled b. The other fields are
    // equal, so two cards can differ in just these two.
    QList<VideoItem> videos;
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(u':');
        videos.append(VideoItem(parts[0], parts.value(1, parts[0]), QString(), 60));
    }
    return videos;
}

QStringList specs(const VideoListModel &model)
{
    // The reverse of cards(): a title equal to the bvid is left out, so the result can be compared
    // with the list a test row gave.
    QStringList result;
    for (const VideoItem &video : model.videos())
        result.append(video.bvid() == video.title() ? video.bvid() : video.bvid() + u':' + video.title());
    return result;
}

// A load of the folders shows as a request to this path; tests also set answers and faults for it.
const QString folderList = QStringLiteral("/x/v3/fav/folder/created/list-all");

QStringList titles(const VideoListModel &model)
{
    QStringList result;
    for (const VideoItem &video : model.videos())
        result.append(video.title());
    return result;
}

// Every message shown while it lives (the fake clock lets notices expire at once).
struct ToastRecorder
{
    // Each change appends all notices then present, so a message can occur more than once; look
    // for it with contains().
    QStringList messages;
    // The lambda holds this, so a recorder must stay where it was built and not be copied.
    QMetaObject::Connection connection = QObject::connect(&Toasts::i(), &Toasts::noticesChanged, [this] {
        for (QObject *notice : Toasts::i().notices())
            messages.append(qobject_cast<ToastNotice *>(notice)->message());
    });
    // The Toasts singleton outlives the recorder; a connection left behind would write into a dead
    // object.
    ~ToastRecorder() { QObject::disconnect(connection); }
};
} // namespace

// A home tab over a small catalogue of the simulated account.
struct HomeFixture
{
    // The order matters: each member is built from those above it, and destruction runs in
    // reverse, so the controller goes before the library, screens and session it was given.
    ServiceFixture service;
    FakeClock clock;
    SimCatalogue catalogue{service.sim};
    std::unique_ptr<BiliClient> client = signedInClient(service);
    Library library{*client};
    RecordingScreens screens;
    Session session;
    // Null until open(), which leaves room to change settings or answers before the first load.
    std::unique_ptr<HomeTabController> home;

    explicit HomeFixture(const QList<SimCatalogue::Folder> &folders)
    {
        // The settings are shared by the whole process, so each fixture starts by undoing what an
        // earlier test left.
        AppSettings::i().setKidKeywords({"儿童"});
        AppSettings::i().setTrialMode(false);
        catalogue.setVideos(SimCatalogue::series("BVa", "小熊", 3) + SimCatalogue::series("BVb", "Panda Song", 2));
        // The preset folders are added to the given ones so that trial mode has something to load.
        // A later setFolders() call replaces the whole list, these included.
        QList<SimCatalogue::Folder> all = folders;
        for (const qint64 id : Library::presetFolderIds)
            all.append({id, QStringLiteral("公开 %1").arg(id), {"BVb1"}, 777});
        catalogue.setFolders(all);
    }
    void open()
    {
        // As QML builds it: the first load starts once the tab is complete.
        home = std::make_unique<HomeTabController>(library, screens, session);
        home->classBegin();
        home->componentComplete();
        // componentComplete() returns no task to await, so the end of the load is found by
        // polling.
        QTRY_VERIFY(!home->refreshing());
    }
};

class TestHomeTab : public QObject
{
    Q_OBJECT

private slots:
    void chipLabels_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QString>("label");
        QTest::newRow("keyword and space cut") << "儿童 动画" << QStringList{"儿童"} << "动画";
        // Cutting the keyword here would leave an empty chip.
        QTest::newRow("only the keyword keeps the title") << "儿童" << QStringList{"儿童"} << "儿童";
        // 儿童 comes first in the list but does not start the title, so it is passed over; 动画 does
        // and is cut.
        QTest::newRow("first matching keyword in keyword order") << "动画儿童" << QStringList{"儿童", "动画"} << "儿童";
        // A keyword inside the title is not a prefix, so nothing is cut.
        QTest::newRow("no keyword matches") << "我的儿童" << QStringList{"儿童"} << "我的儿童";
    }
    void chipLabels()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, keywords);
        QFETCH(QString, label);
        QCOMPARE(HomeTabController::_chipLabel(title, keywords), label);
    }

    void contentStates()
    {
        {
            HomeFixture f({{11, "默认收藏夹", {"BVa1"}}});
            // Must follow the fixture, whose constructor sets the keywords to 儿童 alone.
            AppSettings::i().setKidKeywords({"儿童", "动画"});
            f.open();
            QCOMPARE(f.home->content(), Content::NoFolders);
            QCOMPARE(f.home->noFoldersText(),
                     QStringLiteral("没有找到「儿童/动画」开头的收藏夹\n请先在哔哩哔哩里创建并收藏视频"));
        }
        {
            HomeFixture f({{11, "儿童动画", {}}});
            f.open();
            QCOMPARE(f.home->content(), Content::NoVideos);
            QVERIFY(f.home->chipLabels().isEmpty()); // one folder: no chip row
        }
        {
            // BVa2 is in both folders: five entries, but four videos when all folders are shown
            // together.
            HomeFixture f({{11, "儿童动画", {"BVa1", "BVa2", "BVa3"}}, {12, "儿童 英语", {"BVb1", "BVa2"}}});
            f.open();
            QCOMPARE(f.home->content(), Content::Grid);
            QCOMPARE(f.home->chipLabels(), (QStringList{"动画", "英语"}));
            QCOMPARE(titles(*f.home->videos()).size(), 4); // the shared video once
            // Indexes count the folders from 0, so 1 is 英语, shown in that folder's own order.
            test::await(f.home->_selectFolder(1));
            QCOMPARE(titles(*f.home->videos()), (QStringList{"Panda Song 第1集", "小熊 第2集"}));
        }
    }

    void failedRefreshToastOrText()
    {
        // Nothing on screen yet: the text replaces the grid, without the prefix.
        HomeFixture empty({{11, "儿童动画", {"BVa1"}}});
        // Set before open(), so the first load fails with no videos to fall back on.
        empty.service.sim.setAnswer(folderList, {{"code", -352}, {"message", "风控校验失败"}});
        empty.open();
        QCOMPARE(empty.home->content(), Content::Error);
        QCOMPARE(empty.home->error(), QStringLiteral("B站接口错误 -352: 风控校验失败"));

        // Videos on screen: they stay, and a toast tells of the failure.
        HomeFixture shown({{11, "儿童动画", {"BVa1"}}});
        shown.open();
        // Injected after a good first load, so there is a grid to keep.
        shown.service.sim.injectFault(folderList, SimFault::RiskControl);
        ToastRecorder toasts;
        test::await(shown.home->_reload());
        QCOMPARE(shown.home->content(), Content::Grid);
        QVERIFY(toasts.messages.contains("刷新失败：请求被哔哩哔哩拦截了，请过几分钟再刷新"));
    }

    void selectionFollowsFoldersAcrossRefresh()
    {
        HomeFixture f({{11, "儿童动画", {"BVa1"}}, {12, "儿童英语", {"BVb1"}}, {13, "儿童故事", {"BVa3"}}});
        f.open();
        // Index 2 is folder 13, which the next catalogue moves to the front.
        test::await(f.home->_selectFolder(2));
        f.catalogue.setFolders({{13, "儿童故事", {"BVa3"}}, {11, "儿童动画", {"BVa1"}}});
        test::await(f.home->_reload());
        QCOMPARE(f.home->selected(), 0); // same folder, new place
        // Folder 13 is gone. A selection kept by index would stay at 0 and silently show folder 11
        // instead.
        f.catalogue.setFolders({{11, "儿童动画", {"BVa1"}}, {12, "儿童英语", {"BVb1"}}});
        test::await(f.home->_reload());
        QCOMPARE(f.home->selected(), -1); // deleted: back to 全部
    }

    void overlappingReloadsStartNothing()
    {
        HomeFixture f({{11, "儿童动画", {"BVa1"}}});
        f.open();
        // Drops the requests of the first load, so the count below covers the two reloads alone.
        f.service.sim.clearRequests();
        auto first = f.home->_reload();
        // Called before the first reload is awaited, so it finds that one running and must send no
        // request of its own.
        auto second = f.home->_reload();
        QVERIFY(f.home->refreshing());
        test::await(std::move(second));
        test::await(std::move(first));
        QCOMPARE(f.service.sim.requestsTo(folderList).size(), 1);
    }

    // Keywords or limits may change on the settings page: back from it the
    // grid reloads, unless the parent logged out there.
    void backFromSettings_data()
    {
        QTest::addColumn<bool>("loggedOut");
        QTest::newRow("back") << false;
        QTest::newRow("logged out") << true;
    }
    void backFromSettings()
    {
        QFETCH(bool, loggedOut);
        HomeFixture f({{11, "儿童动画", {"BVa1"}}});
        f.open();
        f.home->openSettings();
        QCOMPARE(f.screens.log, QStringList{"page settings"});
        QVERIFY(!f.home->refreshing());
        // The session has to end while the page is still open, because closing the page is what
        // sets off the reload.
        if (loggedOut)
            f.session.end();
        f.service.sim.clearRequests();
        f.screens.closePage(f.screens.pages().value(0));
        if (loggedOut) {
            QTest::qWait(100); // a reload would have asked by now
            QVERIFY(f.service.sim.requests().isEmpty());
        } else {
            // Waits for the start and then for the end: the refreshing flag alone could read false
            // before the reload has begun.
            QTRY_VERIFY(!f.service.sim.requestsTo(folderList).isEmpty());
            QTRY_VERIFY(!f.home->refreshing());
        }
    }

    void pullShowsIndicatorAtLeast700ms()
    {
        HomeFixture f({{11, "儿童动画", {"BVa1"}}});
        f.open();
        // Forgets earlier sleeps, so the 700 ms found below was asked for by the pull.
        f.clock.sleeps.clear();
        test::await(f.home->_pull());
        // The fake clock notes the requested sleep without spending it, so the test checks the
        // length asked for and not the time that passed.
        QVERIFY(f.clock.sleeps.contains(std::chrono::milliseconds(700)));
        QVERIFY(!f.home->pulling());
    }

    void leavingPreviewWhileRefreshingLoadsTheParentsFolders()
    {
        HomeFixture f({{11, "儿童动画", {"BVa1"}}});
        f.open();
        test::await(f.home->_setTrial(true));
        auto running = f.home->_reload(); // still fetching the preset folders
        QVERIFY(f.home->refreshing());
        // Trial mode ends while its reload is still under way. Were that late result to win, the
        // grid would show the presets' "Panda Song 第1集" and not the parent's "小熊 第1集".
        test::await(f.home->_setTrial(false));
        test::await(std::move(running));
        QCOMPARE(f.home->content(), Content::Grid);
        QCOMPARE(titles(*f.home->videos()), QStringList{"小熊 第1集"});
        QVERIFY(!f.home->refreshing());
    }

    // A reload hands the grid its list again: only what differs changes, row by row.
    void gridUpdatesByDifference_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // True where rows must be inserted, removed or moved; a new title alone needs none of
        // these.
        QTest::addColumn<bool>("rowsChange");
        QTest::newRow("same videos") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"} << false;
        QTest::newRow("new title only") << QStringList{"a", "b", "c"} << QStringList{"a", "b:B2", "c"} << false;
        QTest::newRow("new video on top") << QStringList{"a", "b"} << QStringList{"n", "a", "b"} << true;
        QTest::newRow("videos gone") << QStringList{"a", "b", "c", "d"} << QStringList{"b", "d"} << true;
        QTest::newRow("reordered") << QStringList{"a", "b", "c", "d"} << QStringList{"d", "b", "a", "c"} << true;
        // One step of each kind: b leaves, x and y arrive, c moves above a, and a gets a new
        // title.
        QTest::newRow("all at once") << QStringList{"a", "b", "c"} << QStringList{"c", "x", "a:A2", "y"} << true;
        // A search that widens or narrows: runs of rows come and go between the kept ones.
        QTest::newRow("runs added around")
            << QStringList{"b", "d"} << QStringList{"a", "b:B2", "c1", "c2", "d", "e1", "e2"} << true;
        QTest::newRow("runs gone around")
            << QStringList{"a1", "a2", "b", "c1", "c2", "d", "e"} << QStringList{"b", "d:D2"} << true;
        QTest::newRow("reordered with new runs") << QStringList{"a", "b", "c"} << QStringList{"c", "x1", "x2", "a"}
                                                 << true;
        QTest::newRow("from nothing") << QStringList{} << QStringList{"a", "b"} << true;
        QTest::newRow("to nothing") << QStringList{"a", "b"} << QStringList{} << true;
    }
    void gridUpdatesByDifference()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, rowsChange);
        VideoListModel model;
        model.setVideos(cards(before));
        // Attached after the first fill, like the spies, so they see the second setVideos() alone.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        model.setVideos(cards(after));
        QCOMPARE(specs(model), after);
        // The text a view gets through data() must match the stored video in the same row.
        for (int row = 0; row < model.count(); ++row)
            QCOMPARE(model.data(model.index(row), VideoListModel::TitleRole).toString(), model.videos()[row].title());
        QCOMPARE(resets.size(), 0);
        // Title changes are not counted here, so "new title only" must end with a sum of 0.
        QCOMPARE(inserts.size() + removes.size() + moves.size() > 0, rowsChange);
    }

    // The grid the child scrolls keeps its place when a reload brings the same videos back.
    void gridKeepsItsPlaceAcrossReload()
    {
        QStringList many;
        for (int n = 0; n < 60; ++n)
            many.append(QStringLiteral("BV%1").arg(n));
        // Declared before the grid, which gets a bare pointer to it, so the model outlives its
        // view.
        VideoListModel model;
        model.setVideos(cards(many));

        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import Quillo\nVideoGrid { width: 700; height: 500 }",
                          QUrl(QStringLiteral("qrc:/Quillo/GridUnderTest.qml")));
        std::unique_ptr<QObject> grid(component.create());
        QVERIFY2(grid, qPrintable(component.errorString()));
        grid->setProperty("model", QVariant::fromValue(&model));
        // There is no window to drive layout, so it is forced; the content needs its height before
        // it can be scrolled to 1200.
        QMetaObject::invokeMethod(grid.get(), "forceLayout");
        grid->setProperty("contentY", 1200.0);
        QMetaObject::invokeMethod(grid.get(), "forceLayout");

        // An equal list must leave the rows alone; a model reset would send the view back to its
        // start.
        model.setVideos(cards(many));
        QMetaObject::invokeMethod(grid.get(), "forceLayout");
        QCOMPARE(grid->property("contentY").toReal(), 1200.0);
    }

    void trialModeShowsPresetFolders()
    {
        // The one own folder does not start with 儿童, so the three folders counted in trial mode
        // must be the presets.
        HomeFixture f({{11, "默认收藏夹", {"BVa1"}}});
        f.open();
        QCOMPARE(f.home->content(), Content::NoFolders);
        test::await(f.home->_setTrial(true));
        QVERIFY(f.home->trialMode());
        QCOMPARE(f.library.folders().size(), 3);
        test::await(f.home->_setTrial(false));
        QVERIFY(!f.home->trialMode());
        // Leaving trial mode has to bring back the account's own state, with no preset videos left
        // on screen.
        QCOMPARE(f.home->content(), Content::NoFolders);
    }
};

QTEST_MAIN(TestHomeTab)
#include "tst_hometab.moc"

/*
 * Runs a SearchController over a Library fed by a simulated service and checks the titles it lists
 * and the message it shows. The table-driven test sets its query while the first load is still
 * running, so results must appear once that load ends. The other test makes the folder list
 * request fail and expects the error text as the message.
 */
#include "Await.h"
#include "FakeClock.h"
#include "SignedInClient.h"
#include "SimCatalogue.h"
#include "library/Library.h"
#include "settings/AppSettings.h"
#include "ui/SearchController.h"

#include <QTest>

class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void matching_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("message");

        QTest::newRow("empty") << "" << QStringList{} << "输入关键词搜索视频";
        QTest::newRow("only spaces") << "   " << QStringList{} << "输入关键词搜索视频";
        QTest::newRow("case folds both ways") << "PANDA" << QStringList{"Panda Song", "panda dance"} << "";
        // "a s" spans the gap in "Panda Song"; "panda dance" has "a d" there, so it stays out.
        QTest::newRow("inner space is part of the text") << "a s" << QStringList{"Panda Song"} << "";
        // BV1c sits in both folder 11 and folder 12, yet its title must be listed once.
        QTest::newRow("video in two folders once") << "小熊" << QStringList{"小熊过河"} << "";
        QTest::newRow("no match keeps typed case, trimmed")
            << " Abc " << QStringList{} << "没有找到「Abc」相关的视频";
        // All three ids start with BV1, so matching on ids would list every video.
        QTest::newRow("bvid is not searched") << "BV1" << QStringList{} << "没有找到「BV1」相关的视频";
    }
    void matching()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QFETCH(QString, message);

        ServiceFixture service;
        FakeClock clock;
        SimCatalogue catalogue(service.sim);
        catalogue.setVideos({{"BV1a", "Panda Song"}, {"BV1b", "panda dance"}, {"BV1c", "小熊过河"}});
        catalogue.setFolders({{11, "儿童动画", {"BV1a", "BV1c"}}, {12, "儿童英语", {"BV1b", "BV1c"}}});
        AppSettings::i().setKidKeywords({"儿童"});
        auto client = signedInClient(service);
        Library library(*client);

        SearchController search(library);
        search.classBegin();
        search.componentComplete(); // as QML builds it: the view starts loading
        search.setQuery(query);     // typed while loading: applied when loading ends
        // Proves the query really arrived before loading ended.
        QVERIFY(search.loading());
        QTRY_VERIFY(!search.loading());
        QStringList titles;
        for (const VideoItem &video : search.results()->videos())
            titles.append(video.title());
        // Order counts too: "Panda Song" from folder 11 comes before "panda dance" from folder 12.
        QCOMPARE(titles, found);
        QCOMPARE(search.message(), message);
    }

    void loadFailureShownUnchanged()
    {
        ServiceFixture service;
        FakeClock clock;
        SimCatalogue catalogue(service.sim);
        service.sim.setAnswer("/x/v3/fav/folder/created/list-all", {{"code", -101}, {"message", "账号未登录"}});
        auto client = signedInClient(service);
        Library library(*client);
        SearchController search(library);
        search.setQuery("熊");
        // componentComplete() is not called here, so the load is run and awaited directly.
        test::await(search._load());
        QCOMPARE(search.message(), QStringLiteral("Exception: B站接口错误 -101: 账号未登录"));
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"

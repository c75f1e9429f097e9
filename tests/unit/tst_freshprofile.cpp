#include "Await.h"
#include "SimService.h"
#include "service/BiliClient.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The first start on a machine where the user's configuration folder does not
// exist yet. The store's default place is fixed for the process on first
// use, so this runs in a process of its own.
class TestFreshProfile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("not/yet/config")));
        Preferences::useFolder({}); // the default store, as the application uses it
    }

    void deviceCookiesSurviveTheFirstStart()
    {
        QVERIFY(!QDir(m_home.filePath("not")).exists());
        SimService sim;
        const QString spi = QStringLiteral("/x/frontend/finger/spi");

        BiliClient first(ServiceEndpoints::at(sim.baseUrl()));
        test::await(first.init());
        QVERIFY(first.cookies().contains("buvid3"));
        QVERIFY2(Preferences::folder().startsWith(m_home.path()), qPrintable(Preferences::folder()));

        Preferences::useFolder({}); // a new start re-reads the store
        BiliClient second(ServiceEndpoints::at(sim.baseUrl()));
        test::await(second.init());
        QCOMPARE(sim.requestsTo(spi).size(), 1);
        QCOMPARE(second.cookies().value("buvid3"), first.cookies().value("buvid3"));
    }
};

QTEST_GUILESS_MAIN(TestFreshProfile)
#include "tst_freshprofile.moc"

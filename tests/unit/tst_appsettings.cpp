/*
 * Checks how AppSettings loads, normalises and stores its values in a temporary preference folder.
 * A typical test writes through setters or puts raw values into Preferences::store(), then calls
 * restarted() to get a second object that knows just what was stored. Raw values need
 * Preferences::flush() first, because restarted() opens the folder again. The folder is shared by
 * the whole run, so init() deletes the preference file between tests.
 */
#include "LogCapture.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestAppSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A settings object as the next start would load it.
    std::unique_ptr<AppSettings> restarted()
    {
        // Selecting the same folder again makes the store read the file afresh, so load() does not
        // depend on values held by an earlier object.
        Preferences::useFolder(m_dir.path());
        auto settings = std::make_unique<AppSettings>();
        settings->load();
        return settings;
    }

private slots:
    // Qt Test calls this before each test function and before each data row, so every row of
    // bedtimeMinutes() begins without a preference file.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath("quillo.ini"));
    }

    void defaultsOnFirstStart()
    {
        auto settings = restarted();
        QCOMPARE(settings->kidKeywords(), QStringList{"儿童"});
        QCOMPARE(settings->restAfterMin(), 30);
        QCOMPARE(settings->restMin(), 10);
        QCOMPARE(settings->dailyLimitMin(), 0);
        QCOMPARE(settings->trialMode(), false);
        QCOMPARE(settings->bedtimeOn(), false);
        QCOMPARE(settings->bedtimeStartMin(), 21 * 60);
        QCOMPARE(settings->bedtimeEndMin(), 7 * 60);
    }

    // The ends of the bedtime window are minutes of one day, stored and read back as such.
    void bedtimeMinutes_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("a quarter past midnight") << QVariant(15) << 15;
        QTest::newRow("the last minute of the day") << QVariant(1439) << 1439;
        // Valid minutes run from 0 to 1439. 1440 is one past the end and is not wrapped to 0 when
        // read; the default 21 * 60 = 1260 replaces it.
        QTest::newRow("a whole day: the default") << QVariant(1440) << 21 * 60;
        QTest::newRow("negative: the default") << QVariant(-15) << 21 * 60;
        QTest::newRow("not a number: the default") << QVariant("late") << 21 * 60;
    }
    void bedtimeMinutes()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, read);
        Preferences::useFolder(m_dir.path());
        // Written under the raw key, because the setter would wrap the value into range and the
        // loading check would never see a bad one.
        Preferences::store().setValue("st_bedtime_start_min", stored);
        Preferences::flush();
        auto settings = restarted();
        QCOMPARE(settings->bedtimeStartMin(), read);

        // A setter takes any minute round the clock.
        settings->setBedtimeStartMin(-15);
        // Setters wrap where loading rejects: -15 becomes 1440 - 15 = 1425, and 1440 + 30 = 1470
        // becomes 30.
        settings->setBedtimeEndMin(1440 + 30);
        settings->setBedtimeOn(true);
        settings = restarted();
        QCOMPARE(settings->bedtimeStartMin(), 1425);
        QCOMPARE(settings->bedtimeEndMin(), 30);
        QCOMPARE(settings->bedtimeOn(), true);
    }

    void valuesSurviveRestart()
    {
        {
            // The inner scope destroys this object before the next one loads, so the values below
            // can come from the store alone.
            auto settings = restarted();
            QSignalSpy changed(settings.get(), &AppSettings::changed);
            settings->setKidKeywords({"a", "b"});
            settings->setRestAfterMin(0);
            settings->setRestMin(15);
            settings->setDailyLimitMin(45);
            settings->setTrialMode(true);
            settings->setTrialMode(false);
            // Six setter calls give six signals. Trial mode counts twice, since switching it on
            // and back off are both changes.
            QCOMPARE(changed.size(), 6);
        }
        auto settings = restarted();
        QCOMPARE(settings->kidKeywords(), (QStringList{"a", "b"}));
        QCOMPARE(settings->restAfterMin(), 0);
        QCOMPARE(settings->restMin(), 15);
        QCOMPARE(settings->dailyLimitMin(), 45);
        QCOMPARE(settings->trialMode(), false);

        settings->setKidKeywords({"儿童"});
        QCOMPARE(restarted()->kidKeywords(), QStringList{"儿童"}); // a one-entry list stays a list
    }

    void emptyKeywordListIsRefused()
    {
        auto settings = restarted();
        // A value other than the default, so that a refused empty list can be told from a fall
        // back to the default. The spy is made afterwards and does not count this change.
        settings->setKidKeywords({"动画"});
        QSignalSpy changed(settings.get(), &AppSettings::changed);
        settings->setKidKeywords({});
        QCOMPARE(changed.size(), 0);
        QCOMPARE(settings->kidKeywords(), QStringList{"动画"});
        QCOMPARE(restarted()->kidKeywords(), QStringList{"动画"});
    }

    void listenersSeeTheValueBeforeItIsWritten()
    {
        auto settings = restarted();
        QVariant storedDuringNotice;
        int valueDuringNotice = -1;
        // The connection is direct within one thread, so the lambda runs inside the setter,
        // between the change in memory and the write to the store.
        connect(settings.get(), &AppSettings::changed, this, [&] {
            valueDuringNotice = settings->dailyLimitMin();
            storedDuringNotice = Preferences::store().value("st_daily_limit_min");
        });
        settings->setDailyLimitMin(60);
        QCOMPARE(valueDuringNotice, 60);
        // An invalid QVariant means the key is absent. This relies on init() having removed the
        // file, as a value left by another test would be valid.
        QVERIFY(!storedDuringNotice.isValid());
        QCOMPARE(Preferences::store().value("st_daily_limit_min").toInt(), 60);
    }

    void wrongTypeTakesDefault()
    {
        Preferences::useFolder(m_dir.path());
        Preferences::store().setValue("st_rest_min", "ten");
        Preferences::store().setValue("trial_mode", "maybe");
        Preferences::store().setValue("st_daily_limit_min", 20);
        Preferences::flush();

        // Capturing starts before restarted(), because the messages naming the unreadable keys are
        // logged while loading.
        LogCapture log;
        auto settings = restarted();
        QCOMPARE(settings->restMin(), 10);
        QCOMPARE(settings->trialMode(), false);
        QCOMPARE(settings->dailyLimitMin(), 20); // the readable one is kept
        QVERIFY(log.all().contains("st_rest_min"));
        QVERIFY(log.all().contains("trial_mode"));
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"

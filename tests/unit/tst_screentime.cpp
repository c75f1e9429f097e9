#include "Await.h"
#include "CastFixture.h"
#include "FakeClock.h"
#include "LogCapture.h"
#include "NavigatorWindow.h"
#include "app/CastAccounting.h"
#include "RecordingScreens.h"
#include "RecordingWindowControl.h"
#include "parental/KidLock.h"
#include "parental/ScreenTime.h"
#include "platform/PinHash.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "ui/LockPageController.h"
#include "ui/LockWarnings.h"
#include "ui/TimeLimitController.h"
#include "ui/Toasts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::optional<LockKind>)

namespace {
const QDateTime morning(QDate(2026, 3, 7), QTime(10, 0));
// The day of every start here, as the counters store it.
const QString startDay = QStringLiteral("2026-3-7");
} // namespace

// A stand-in for a player page or the cast session: it plays until paused or stopped.
struct PlayerDouble : QObject
{
    bool playing = true;
    int pauses = 0;
    void pause()
    {
        playing = false;
        ++pauses;
    }
};

// Screen time with settings, a kid lock and a preference store of its own,
// stepped second by second by the test from a fixed local time. Its screens
// record, unless a test shows them in a real window.
struct ScreenTimeFixture
{
    QTemporaryDir prefs;
    FakeClock clock{FakeClock::Mode::Manual};
    AppSettings settings;
    RecordingScreens recording;
    std::unique_ptr<NavigatorWindow> screen;
    RecordingWindowControl window;
    KidLock kidLock{nullptr};
    std::unique_ptr<ScreenTime> screenTime;
    QDateTime now = morning;

    explicit ScreenTimeFixture(int restAfterMin = 30, int restMin = 10, int dailyLimitMin = 0)
    {
        Preferences::useFolder(prefs.path());
        settings.setRestAfterMin(restAfterMin);
        settings.setRestMin(restMin);
        settings.setDailyLimitMin(dailyLimitMin);
        kidLock.init(recording, window);
        Preferences::store().setValue("kid_pin", pinDigest());
        clock.set(now);
    }
    // The hash is slow on purpose: every fixture stores the same digest of 2468.
    static QString pinDigest()
    {
        static const QString digest = test::await(PinHash::digest("2468"));
        return digest;
    }
    // Before start(): the lock page and the PIN dialog in a real window.
    void showInWindow()
    {
        screen = std::make_unique<NavigatorWindow>();
        kidLock.init(screen->navigator, window);
    }
    Screens &screens() { return screen ? static_cast<Screens &>(screen->navigator) : recording; }
    // A start of the application at the fixture's time, on the stored counters.
    void start()
    {
        Preferences::useFolder(prefs.path());
        clock.set(now);
        screenTime = std::make_unique<ScreenTime>(settings, kidLock);
        screenTime->init(screens());
        LockWarnings::show(*screenTime, screens());
    }
    // The application ends after the last tick and starts again `seconds` later by the wall clock.
    void restartAfter(qint64 seconds)
    {
        now = now.addSecs(seconds - 1);
        start();
    }
    void storeToday(int seconds, bool unlocked = false)
    {
        Preferences::store().setValue("st_day", startDay);
        Preferences::store().setValue("st_today_sec", seconds);
        Preferences::store().setValue("st_daily_unlocked", unlocked);
    }
    void tick()
    {
        screenTime->tick(now);
        now = now.addSecs(1);
    }
    // Plays for `seconds` ticks, or until a lock starts; returns the ticks run.
    int watch(int seconds)
    {
        screenTime->setLocalPlaying(true);
        for (int second = 1; second <= seconds; ++second) {
            tick();
            if (screenTime->lockKind())
                return second;
        }
        return seconds;
    }
    void pause(int seconds)
    {
        screenTime->setLocalPlaying(false);
        for (int second = 0; second < seconds; ++second)
            tick();
    }
    QVariant stored(const char *key) const { return Preferences::store().value(key); }
    // The parent at the lock page: the PIN, then for a daily lock the choice
    // made in the sheet that follows (-1 cancels it).
    void unlockAsParent(const QString &pin = QStringLiteral("2468"), int choice = 1)
    {
        const bool daily = screenTime->lockKind() == LockKind::Daily;
        LockPageController lock;
        lock.setScreenTime(screenTime.get());
        auto unlock = lock.unlockAsParent();
        QVERIFY(recording.answer(pin));
        if (daily && pin == QStringLiteral("2468"))
            QVERIFY(choice < 0 ? recording.dismiss() : recording.answer(choice));
        test::await(std::move(unlock));
    }
    void bedtime(int startMin, int endMin)
    {
        settings.setBedtimeOn(true);
        settings.setBedtimeStartMin(startMin);
        settings.setBedtimeEndMin(endMin);
    }
    // The lock page while it is shown (in a window: not while it slides away).
    QObject *lockPage() const
    {
        if (!screen)
            return recording.lockPage();
        for (QQuickItem *layer : screen->navigator.layers()) {
            if (layer->findChild<LockPageController *>())
                return layer;
        }
        return nullptr;
    }
};

class TestScreenTime : public QObject
{
    Q_OBJECT

private slots:
    void whichRuleFires_data()
    {
        QTest::addColumn<int>("restAfterMin");
        QTest::addColumn<int>("dailyLimitMin");
        QTest::addColumn<int>("storedTodaySec");
        QTest::addColumn<int>("lockSecond"); // the watched second that locks; 0: none within three hours
        QTest::addColumn<std::optional<LockKind>>("kind");

        QTest::newRow("rest after 30 minutes") << 30 << 0 << 0 << 1800 << std::optional(LockKind::Rest);
        QTest::newRow("no rest when off, no daily limit when off") << 0 << 0 << 0 << 0 << std::optional<LockKind>();
        QTest::newRow("stored 3590 s, limit 60 min: tenth second") << 30 << 60 << 3590 << 10
                                                                   << std::optional(LockKind::Daily);
        QTest::newRow("both rules on one second: daily wins") << 60 << 60 << 0 << 3600 << std::optional(LockKind::Daily);
        QTest::newRow("a one-minute limit") << 0 << 1 << 0 << 60 << std::optional(LockKind::Daily);
        QTest::newRow("stored total beyond the limit locks at once") << 0 << 30 << 5000 << 1
                                                                    << std::optional(LockKind::Daily);
    }
    void whichRuleFires()
    {
        QFETCH(int, restAfterMin);
        QFETCH(int, dailyLimitMin);
        QFETCH(int, storedTodaySec);
        QFETCH(int, lockSecond);
        QFETCH(std::optional<LockKind>, kind);

        ScreenTimeFixture f(restAfterMin, 10, dailyLimitMin);
        f.storeToday(storedTodaySec);
        f.start();
        const int watched = f.watch(3 * 3600);
        QCOMPARE(f.screenTime->lockKind(), kind);
        QCOMPARE(watched, lockSecond ? lockSecond : 3 * 3600);
        QCOMPARE(f.screenTime->todaySec(), storedTodaySec + watched);
        if (!kind)
            return;
        if (kind == LockKind::Rest)
            QCOMPARE(f.screenTime->restLeftSec(), 600);
        // Nothing counts while locked.
        f.watch(5);
        QCOMPARE(f.screenTime->todaySec(), storedTodaySec + watched);
    }

    void restBreakCountsDownAndEndsByItself()
    {
        ScreenTimeFixture f(30, 10);
        f.start();
        QCOMPARE(f.watch(1800), 1800);
        QSignalSpy changes(f.screenTime.get(), &ScreenTime::changed);
        f.pause(599);
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Rest));
        QCOMPARE(f.screenTime->restLeftSec(), 1);
        QCOMPARE(changes.size(), 599); // every second, for the countdown
        f.pause(1);
        QCOMPARE(f.screenTime->lockKind(), std::nullopt);
        QCOMPARE(f.screenTime->continuousSec(), 0);
        QCOMPARE(f.watch(1800), 1800); // a whole new stretch before the next break
    }

    void pauseLongerThanABreakCountsAsRest_data()
    {
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("continuousAfter");
        QTest::newRow("599 s keeps the count") << 599 << 100;
        QTest::newRow("600 s resets it") << 600 << 0;
    }
    void pauseLongerThanABreakCountsAsRest()
    {
        QFETCH(int, pause);
        QFETCH(int, continuousAfter);

        ScreenTimeFixture f(30, 10);
        f.start();
        f.watch(100);
        f.pause(pause);
        QCOMPARE(f.screenTime->continuousSec(), continuousAfter);
        QCOMPARE(f.screenTime->todaySec(), 100);
    }

    void whatCountsAsWatching_data()
    {
        QTest::addColumn<bool>("localPlaying");
        QTest::addColumn<bool>("castPlaying");
        QTest::addColumn<int>("counted");
        QTest::newRow("nothing plays") << false << false << 0;
        QTest::newRow("local player") << true << false << 5;
        QTest::newRow("cast with no player page") << false << true << 5;
        QTest::newRow("both count once") << true << true << 5;
    }
    void whatCountsAsWatching()
    {
        QFETCH(bool, localPlaying);
        QFETCH(bool, castPlaying);
        QFETCH(int, counted);

        ScreenTimeFixture f;
        f.start();
        f.screenTime->setLocalPlaying(localPlaying);
        f.screenTime->setCastPlaying(castPlaying);
        for (int i = 0; i < 5; ++i)
            f.tick();
        QCOMPARE(f.screenTime->todaySec(), counted);
        QCOMPARE(f.screenTime->continuousSec(), counted);
    }

    void theClockTicksEverySecond()
    {
        ScreenTimeFixture f;
        f.start();
        f.screenTime->setLocalPlaying(true);
        for (int second = 1; second <= 3; ++second) {
            f.clock.advance(1s);
            QTRY_COMPARE(f.screenTime->todaySec(), second);
        }
        f.clock.advance(999ms);
        QTest::qWait(50);
        QCOMPARE(f.screenTime->todaySec(), 3);
    }

    void lockPausesPlayersAndStopsTheCastButResumesNeither()
    {
        ScreenTimeFixture f(1, 10);
        f.start();
        PlayerDouble first, second, removed, cast;
        auto gone = std::make_unique<PlayerDouble>();
        QStringList order;
        f.screenTime->addPauseHook(&first, [&] { first.pause(); order << "first"; });
        f.screenTime->addPauseHook(&removed, [&] { removed.pause(); });
        f.screenTime->addPauseHook(gone.get(), [&] { order << "gone"; });
        f.screenTime->addPauseHook(&second, [&] { second.pause(); order << "second"; });
        f.screenTime->removePauseHook(&removed);
        gone.reset();
        f.screenTime->setCastStop([&] { cast.pause(); order << "cast"; });

        QCOMPARE(f.watch(60), 60);
        QCOMPARE(order, (QStringList{"first", "second", "cast"}));
        QVERIFY(!removed.pauses);

        f.pause(600); // the break ends by itself
        QCOMPARE(f.screenTime->lockKind(), std::nullopt);
        QCOMPARE(order.size(), 3);
        QVERIFY(!first.playing && !second.playing && !cast.playing);
    }

    void parentUnlock_data()
    {
        QTest::addColumn<int>("restAfterMin");
        QTest::addColumn<int>("dailyLimitMin");
        QTest::addColumn<QString>("answer"); // "" cancels
        QTest::addColumn<bool>("lifted");

        QTest::newRow("rest break, right PIN") << 1 << 0 << "2468" << true;
        QTest::newRow("rest break, wrong PIN") << 1 << 0 << "1357" << false;
        QTest::newRow("rest break, cancelled") << 1 << 0 << "" << false;
        QTest::newRow("daily lock, right PIN") << 0 << 1 << "2468" << true;
        QTest::newRow("daily lock, wrong PIN") << 0 << 1 << "1357" << false;
    }
    void parentUnlock()
    {
        QFETCH(int, restAfterMin);
        QFETCH(int, dailyLimitMin);
        QFETCH(QString, answer);
        QFETCH(bool, lifted);

        ScreenTimeFixture f(restAfterMin, 10, dailyLimitMin);
        f.start();
        QCOMPARE(f.watch(60), 60);
        const auto kind = f.screenTime->lockKind();
        QVERIFY(kind);
        QVERIFY(f.lockPage());

        LockPageController lock;
        lock.setScreenTime(f.screenTime.get());
        auto unlock = lock.unlockAsParent();
        f.pause(3); // the clock runs on while the parent types
        QVERIFY(answer.isEmpty() ? f.recording.dismiss() : f.recording.answer(answer));
        if (kind == LockKind::Daily && lifted)
            QVERIFY(f.recording.answer(1)); // no limit for the rest of the day
        test::await(std::move(unlock));

        QCOMPARE(f.screenTime->lockKind(), lifted ? std::nullopt : kind);
        QCOMPARE(f.screenTime->dailyUnlocked(), lifted && kind == LockKind::Daily);
        QCOMPARE(!f.lockPage(), lifted);
        if (kind == LockKind::Rest)
            QCOMPARE(f.screenTime->restLeftSec(), lifted ? 0 : 597);
        if (!lifted)
            return;
        QCOMPARE(f.screenTime->continuousSec(), 0);
        QCOMPARE(f.stored("st_daily_unlocked").toBool(), kind == LockKind::Daily); // written at once
    }

    void afterTheParentsDailyUnlockTheDayGoesOn()
    {
        ScreenTimeFixture f(30, 10, 1);
        f.start();
        QCOMPARE(f.watch(60), 60);
        f.unlockAsParent();
        QCOMPARE(f.recording.sheets.last().title, QStringLiteral("家长解锁"));
        QCOMPARE(f.recording.sheets.last().actions, (QStringList{"再看 15 分钟", "今天不再限制"}));

        // No daily lock for the rest of the day; rest breaks still apply and the day keeps counting.
        QCOMPARE(f.watch(1800), 1800);
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Rest));
        QCOMPARE(f.screenTime->todaySec(), 60 + 1800);
        f.pause(600);

        // A restart on the same day keeps the unlock.
        f.start();
        QCOMPARE(f.screenTime->todaySec(), 60 + 1800);
        QCOMPARE(f.watch(100), 100);
        QCOMPARE(f.screenTime->lockKind(), std::nullopt);
    }

    void aNewDayStartsAtZeroAndIsWrittenSoon()
    {
        ScreenTimeFixture f(0, 10, 60);
        f.now = QDateTime(QDate(2026, 3, 7), QTime(23, 59, 50));
        f.clock.set(f.now);
        f.storeToday(3000, true);
        f.start();
        f.watch(10);
        QCOMPARE(f.screenTime->todaySec(), 3010);
        QCOMPARE(f.screenTime->day(), QStringLiteral("2026-3-7"));

        f.watch(1); // 00:00:00 of the eighth
        QCOMPARE(f.screenTime->day(), QStringLiteral("2026-3-8"));
        QCOMPARE(f.screenTime->todaySec(), 1);
        QVERIFY(!f.screenTime->dailyUnlocked());
        f.pause(14);
        QCOMPARE(f.stored("st_day").toString(), QStringLiteral("2026-3-8"));
        QCOMPARE(f.stored("st_today_sec").toInt(), 1);
        QCOMPARE(f.stored("st_daily_unlocked").toBool(), false);
    }

    // Listeners such as the parent's "watched today" figure learn of the new
    // day on its first second, even when nothing is watched then.
    void midnightNotifiesWithoutWatching()
    {
        ScreenTimeFixture f;
        f.now = QDateTime(QDate(2026, 3, 7), QTime(23, 59, 59));
        f.clock.set(f.now);
        f.storeToday(3000);
        f.start();
        QList<int> seen; // todaySec as each notification reads it
        QObject::connect(f.screenTime.get(), &ScreenTime::changed, [&] { seen << f.screenTime->todaySec(); });
        f.clock.advance(1s); // 00:00:00 of the eighth
        QTRY_COMPARE(seen, QList<int>{0});
        QCOMPARE(f.screenTime->day(), QStringLiteral("2026-3-8"));
        f.clock.advance(1s);
        QTest::qWait(50);
        QCOMPARE(seen.size(), 1); // once per day change, not every idle second
    }

    void idleTicksWriteNothing()
    {
        ScreenTimeFixture f;
        f.storeToday(500);
        f.start();
        f.watch(15); // the 15th tick writes
        QCOMPARE(f.stored("st_today_sec").toInt(), 515);
        Preferences::store().setValue("st_today_sec", 7); // a mark that only a write would replace
        f.pause(30);
        QCOMPARE(f.stored("st_today_sec").toInt(), 7);
    }

    void theLockPageComesAndGoesWithTheLock()
    {
        ScreenTimeFixture f(1, 10);
        f.showInWindow();
        f.start();
        QCOMPARE(f.watch(60), 60);
        QPointer<QQuickItem> page = qobject_cast<QQuickItem *>(f.lockPage());
        QVERIFY(page);
        auto *lock = page->findChild<LockPageController *>();
        QCOMPARE(lock->title(), QStringLiteral("休息一下"));
        QCOMPARE(lock->message(), QStringLiteral("看了好一会儿了\n让眼睛休息休息再继续吧"));
        QCOMPARE(lock->countdown(), QStringLiteral("10:00"));
        f.pause(1);
        QCOMPARE(lock->countdown(), QStringLiteral("9:59"));

        // The user cannot leave it: Escape and Back end on the page.
        QVERIFY(page->hasActiveFocus());
        QTest::keyClick(f.screen->window(), Qt::Key_Escape);
        QTest::keyClick(f.screen->window(), Qt::Key_Back);
        QTest::qWait(50);
        QCOMPARE(f.lockPage(), page);

        f.pause(598);
        QCOMPARE(lock->countdown(), QStringLiteral("0:01"));
        QCOMPARE(f.screen->navigator.layers().size(), 1); // one page for the whole break
        f.pause(1);
        QVERIFY(!f.lockPage());
        QTRY_VERIFY(!page); // gone once it has slid away
    }

    // Closing a page under the lock page (a logout closes the settings page)
    // takes that page only: the lock page and the pages above stay until the
    // lock ends, and no one else can take the lock page away.
    void theLockPageLeavesOnlyWithTheLock()
    {
        ScreenTimeFixture f(1, 10);
        f.showInWindow();
        f.start();
        QQuickItem *settings = f.screen->pushBlankPage();
        QQuickItem *player = f.screen->pushBlankPage();
        QCOMPARE(f.watch(60), 60);
        auto *page = qobject_cast<QQuickItem *>(f.lockPage());
        QVERIFY(page);

        f.screen->navigator.remove(settings);
        f.screen->navigator.remove(page);
        QTest::qWait(50);
        QCOMPARE(f.lockPage(), page);
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Rest));
        QCOMPARE(f.screen->navigator.depth(), 2);
        QCOMPARE(f.screen->topPage(), player);

        f.pause(600);
        QVERIFY(!f.lockPage());
        QCOMPARE(f.screen->topPage(), player);
    }

    void dailyLockPageTexts()
    {
        ScreenTimeFixture f(0, 10, 1);
        f.start();
        LockPageController lock;
        lock.setScreenTime(f.screenTime.get());
        QCOMPARE(lock.title(), QStringLiteral("休息一下")); // no lock reads as a rest break
        QSignalSpy changes(&lock, &LockPageController::changed);
        f.watch(60);
        QVERIFY(!changes.isEmpty());
        QVERIFY(lock.isDaily());
        QCOMPARE(lock.title(), QStringLiteral("今天看够啦"));
        QCOMPARE(lock.message(), QStringLiteral("今天的观看时间已经用完\n去玩点别的吧，明天再来看"));
        QCOMPARE(lock.countdown(), QString());
        f.pause(3600);
        QVERIFY(f.lockPage()); // stays until the parent comes
    }

    // A break that has begun goes on across a restart, for what is left of it
    // by the wall clock; a clock turned back meanwhile gives at most a whole break.
    void aRestBreakSurvivesARestart_data()
    {
        QTest::addColumn<qint64>("closedFor"); // seconds between the last tick and the new start
        QTest::addColumn<int>("restLeft");     // at the new start; 0: the break is over

        QTest::newRow("restart at once") << qint64(0) << 400;
        QTest::newRow("closed for 300 s") << qint64(300) << 100;
        QTest::newRow("closed past the end of the break") << qint64(400) << 0;
        QTest::newRow("clock turned back a day") << qint64(-24 * 3600) << 600;
    }
    void aRestBreakSurvivesARestart()
    {
        QFETCH(qint64, closedFor);
        QFETCH(int, restLeft);

        ScreenTimeFixture f(1, 10);
        f.start();
        QCOMPARE(f.watch(60), 60);
        f.pause(200);
        QCOMPARE(f.screenTime->restLeftSec(), 400);

        f.recording.log.clear();
        f.restartAfter(closedFor);
        QCOMPARE(f.screenTime->lockKind(), restLeft ? std::optional(LockKind::Rest) : std::nullopt);
        QCOMPARE(f.screenTime->restLeftSec(), restLeft);
        QCOMPARE(f.recording.log, restLeft ? QStringList{"lock page"} : QStringList{});
        if (!restLeft)
            return;
        f.pause(restLeft - 1);
        QVERIFY(f.lockPage());
        f.pause(1);
        QVERIFY(!f.lockPage());
        QCOMPARE(f.screenTime->continuousSec(), 0);
        // And a restart after the end starts free.
        f.restartAfter(1);
        QCOMPARE(f.screenTime->lockKind(), std::nullopt);
    }

    // A start during a break, in a window: the lock page counts down what is left.
    void aStartDuringABreakShowsTheLockPage()
    {
        ScreenTimeFixture f(1, 10);
        f.start();
        QCOMPARE(f.watch(60), 60);
        f.pause(200);
        f.showInWindow(); // the window of the next start
        f.restartAfter(5);
        auto *page = qobject_cast<QQuickItem *>(f.lockPage());
        QVERIFY(page);
        auto *lock = page->findChild<LockPageController *>();
        QCOMPARE(lock->title(), QStringLiteral("休息一下"));
        QCOMPARE(lock->countdown(), QStringLiteral("6:35"));
        f.pause(1);
        QCOMPARE(lock->countdown(), QStringLiteral("6:34"));
    }

    // The screens of a real start exist only after screen time has started:
    // the page of a break picked up from the last start comes with them.
    void aPickedUpBreakShowsItsPageOnceTheScreensCan()
    {
        struct LateScreens : RecordingScreens
        {
            bool built = false;
            QObject *showLockPage(QObject *screenTime) override
            {
                return built ? RecordingScreens::showLockPage(screenTime) : nullptr;
            }
        };
        ScreenTimeFixture f(1, 10);
        f.start();
        QCOMPARE(f.watch(60), 60);

        LateScreens late;
        f.clock.set(f.now);
        f.screenTime = std::make_unique<ScreenTime>(f.settings, f.kidLock);
        f.screenTime->init(late);
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Rest));
        QVERIFY(!late.lockPage());
        f.pause(1);
        QVERIFY(!late.lockPage());
        late.built = true;
        f.pause(1);
        QVERIFY(late.lockPage());
        QCOMPARE(late.log, QStringList{"lock page"});
        f.pause(1);
        QCOMPARE(late.log, QStringList{"lock page"}); // once
        QCOMPARE(f.screenTime->restLeftSec(), 596);
    }

    void aPauseGoesOnAcrossARestart_data()
    {
        QTest::addColumn<int>("pausedBefore");
        QTest::addColumn<qint64>("closedFor");
        QTest::addColumn<int>("continuous"); // after the restart

        QTest::newRow("restart at once") << 0 << qint64(0) << 990;
        QTest::newRow("pause and restart shorter than a break") << 100 << qint64(499) << 990;
        QTest::newRow("pause and restart as long as a break") << 100 << qint64(500) << 0;
        QTest::newRow("clock turned back while closed") << 0 << qint64(-24 * 3600) << 990;
    }
    void aPauseGoesOnAcrossARestart()
    {
        QFETCH(int, pausedBefore);
        QFETCH(qint64, closedFor);
        QFETCH(int, continuous);

        ScreenTimeFixture f(30, 10);
        f.start();
        f.watch(990); // written on the 990th second
        f.pause(pausedBefore);
        f.restartAfter(closedFor);
        QCOMPARE(f.screenTime->continuousSec(), continuous);
        QCOMPARE(f.watch(1800), 1800 - continuous);
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Rest));
    }

    // Each step is one watched second at a wall-clock time; the first step
    // watches 15 seconds, so that the counters are written once.
    void theDayOnlyMovesForwards_data()
    {
        QTest::addColumn<QList<QDateTime>>("steps");
        QTest::addColumn<bool>("restartBetween");
        QTest::addColumn<QString>("day");
        QTest::addColumn<int>("todaySec");
        QTest::addColumn<bool>("unlocked");

        const auto at = [](int day, int hour, int zoneHours) {
            return QDateTime(QDate(2026, 3, day), QTime(hour, 0), Qt::OffsetFromUTC, zoneHours * 3600);
        };
        const QDateTime start = at(7, 20, 8);
        const QList<QDateTime> setBack{start, start.addDays(-1)};
        const QList<QDateTime> movedEast{start, start.addSecs(20).toOffsetFromUtc(14 * 3600)};
        const QList<QDateTime> movedWest{start, start.addSecs(20).toOffsetFromUtc(-10 * 3600)};
        const QList<QDateTime> jumped{start, start.addDays(1)};
        for (bool restart : {false, true}) {
            const char *how = restart ? ", with a restart" : "";
            QTest::addRow("clock set back one day%s", how) << setBack << restart << "2026-3-7" << 3016 << true;
            QTest::addRow("zone moved east past midnight%s", how) << movedEast << restart << "2026-3-7" << 3016 << true;
            QTest::addRow("zone moved west%s", how) << movedWest << restart << "2026-3-7" << 3016 << true;
            QTest::addRow("date jumped forward%s", how) << jumped << restart << "2026-3-8" << 1 << false;
        }
        QTest::newRow("a jump forward and back again")
            << QList<QDateTime>{start, start.addDays(1), start} << false << "2026-3-8" << 2 << false;
        // The day that began in one zone ends at that zone's midnight, and the next keeps to the new zone.
        QTest::newRow("midnight of the day's zone after a move east")
            << QList<QDateTime>{start, at(8, 2, 14), at(8, 6, 14), at(8, 23, 14)} << false << "2026-3-8" << 2 << false;
        QTest::newRow("the day after a move east ends at the new zone's midnight")
            << QList<QDateTime>{start, at(8, 2, 14), at(8, 6, 14), at(9, 0, 14)} << false << "2026-3-9" << 1 << false;
    }
    void theDayOnlyMovesForwards()
    {
        QFETCH(QList<QDateTime>, steps);
        QFETCH(bool, restartBetween);
        QFETCH(QString, day);
        QFETCH(int, todaySec);
        QFETCH(bool, unlocked);

        ScreenTimeFixture f(0, 10, 120);
        f.now = steps.first();
        f.storeToday(3000, true);
        f.start();
        f.watch(15);
        for (const QDateTime &step : steps.mid(1)) {
            f.now = step;
            if (restartBetween)
                f.start();
            f.watch(1);
        }
        QCOMPARE(f.screenTime->day(), day);
        QCOMPARE(f.screenTime->todaySec(), todaySec);
        QCOMPARE(f.screenTime->dailyUnlocked(), unlocked);
    }

    // Watched time is measured on the monotonic clock: setting the wall clock
    // neither counts nor skips a second, and a machine that slept does not
    // count its sleep as watching.
    void secondsAreCountedOnTheMonotonicClock()
    {
        ScreenTimeFixture f(0, 10);
        f.storeToday(100);
        f.start();
        f.screenTime->setLocalPlaying(true);
        f.clock.advance(1s);
        QTRY_COMPARE(f.screenTime->todaySec(), 101);

        f.clock.set(f.now.addDays(-1).addSecs(-3600));
        QTest::qWait(20);
        QCOMPARE(f.screenTime->todaySec(), 101);
        f.clock.advance(1s);
        QTRY_COMPARE(f.screenTime->todaySec(), 102);
        QCOMPARE(f.screenTime->day(), startDay);

        f.clock.advance(3600s); // asleep for an hour
        QTRY_COMPARE(f.screenTime->todaySec(), 107);
        f.clock.advance(1500ms);
        QTRY_COMPARE(f.screenTime->todaySec(), 108);
        f.clock.advance(500ms); // the half second left over completes a second
        QTRY_COMPARE(f.screenTime->todaySec(), 109);
    }

    // Stored counters that cannot be read cost the day its remaining time.
    void unreadableCountersReachTheLimit_data()
    {
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<QVariant>("todaySec");
        QTest::addColumn<QVariant>("unlocked");
        QTest::addColumn<bool>("locks"); // on the first watched second, with a limit of 60 minutes
        QTest::addColumn<QString>("complaint");

        const QVariant today = startDay;
        QTest::newRow("readable") << today << QVariant(100) << QVariant(false) << false << "";
        QTest::newRow("total not a number") << today << QVariant("lots") << QVariant(false) << true << "st_today_sec";
        QTest::newRow("negative total") << today << QVariant("-50") << QVariant(false) << true << "st_today_sec";
        QTest::newRow("total beyond any day") << today << QVariant(999999) << QVariant(false) << true << "st_today_sec";
        QTest::newRow("day not a date") << QVariant("2026-13-40") << QVariant(100) << QVariant(false) << true << "st_day";
        QTest::newRow("day of another form") << QVariant("2026-03-07") << QVariant(100) << QVariant(false) << true
                                             << "st_day";
        QTest::newRow("unlock not a boolean, near the limit") << today << QVariant(3599) << QVariant("yes") << true
                                                              << "st_daily_unlocked";
        QTest::newRow("unlocked, total unreadable") << today << QVariant("lots") << QVariant(true) << false
                                                    << "st_today_sec";
    }
    void unreadableCountersReachTheLimit()
    {
        QFETCH(QVariant, day);
        QFETCH(QVariant, todaySec);
        QFETCH(QVariant, unlocked);
        QFETCH(bool, locks);
        QFETCH(QString, complaint);

        ScreenTimeFixture f(0, 10, 60);
        Preferences::store().setValue("st_day", day);
        Preferences::store().setValue("st_today_sec", todaySec);
        Preferences::store().setValue("st_daily_unlocked", unlocked);
        LogCapture log;
        f.start();
        QCOMPARE(log.all().contains(complaint), true);
        if (complaint.isEmpty())
            QVERIFY2(!log.all().contains("unreadable"), qPrintable(log.all()));
        f.watch(1);
        QCOMPARE(f.screenTime->lockKind(), locks ? std::optional(LockKind::Daily) : std::nullopt);
        QCOMPARE(f.screenTime->day(), startDay);
        if (todaySec.toString() == "lots") {
            // Written back as a full day, so the next start reads the same.
            f.pause(15);
            QCOMPARE(f.stored("st_today_sec").toInt(), 24 * 3600 + 1);
        }
    }

    // Toasts five minutes and one minute before the next lock, for the rule
    // that would lock first, on watched seconds only.
    void warningsBeforeALock_data()
    {
        QTest::addColumn<int>("restAfterMin");
        QTest::addColumn<int>("dailyLimitMin");
        QTest::addColumn<int>("storedTodaySec");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<bool>("cast"); // watched on a TV instead of here
        QTest::addColumn<QStringList>("toasts"); // "<watched second> <message>", up to the lock or 3000 s

        const QStringList rest{"1500 还有 5 分钟就要休息啦", "1740 还有 1 分钟就要休息啦"};
        QTest::newRow("rest first") << 30 << 0 << 0 << false << false << rest;
        QTest::newRow("rest first, with a later daily limit") << 30 << 60 << 0 << false << false << rest;
        QTest::newRow("daily first") << 30 << 60 << 2000 << false << false
                                     << QStringList{"1300 今天还能看 5 分钟", "1540 今天还能看 1 分钟"};
        QTest::newRow("both on one second: the daily limit") << 30 << 30 << 0 << false << false
                                                            << QStringList{"1500 今天还能看 5 分钟",
                                                                           "1740 今天还能看 1 分钟"};
        QTest::newRow("inside the last five minutes at start") << 0 << 60 << 3400 << false << false
                                                               << QStringList{"140 今天还能看 1 分钟"};
        QTest::newRow("both off") << 0 << 0 << 0 << false << false << QStringList{};
        QTest::newRow("day unlocked") << 0 << 60 << 3000 << true << false << QStringList{};
        QTest::newRow("day unlocked, rest still warns") << 30 << 60 << 3000 << true << false << rest;
        QTest::newRow("a cast") << 30 << 0 << 0 << false << true << rest;
    }
    void warningsBeforeALock()
    {
        QFETCH(int, restAfterMin);
        QFETCH(int, dailyLimitMin);
        QFETCH(int, storedTodaySec);
        QFETCH(bool, unlocked);
        QFETCH(bool, cast);
        QFETCH(QStringList, toasts);

        ScreenTimeFixture f(restAfterMin, 10, dailyLimitMin);
        f.storeToday(storedTodaySec, unlocked);
        f.start();
        f.screenTime->setLocalPlaying(!cast);
        f.screenTime->setCastPlaying(cast);
        QStringList shown;
        for (int second = 1; second <= 3000 && !f.screenTime->lockKind(); ++second) {
            const qsizetype before = f.recording.toasts.size();
            f.tick();
            for (const QString &toast : f.recording.toasts.mid(before))
                shown << QStringLiteral("%1 %2").arg(second).arg(toast);
        }
        QCOMPARE(shown, toasts);
        // Nothing while nothing plays, nor during the break.
        f.screenTime->setLocalPlaying(false);
        f.screenTime->setCastPlaying(false);
        f.pause(600);
        QCOMPARE(f.recording.toasts.size(), toasts.size());
    }

    // In the application the warnings are its ordinary toasts.
    void warningsAreTheApplicationsToasts()
    {
        ScreenTimeFixture f(5, 10);
        f.showInWindow();
        f.start();
        f.watch(1);
        QVERIFY(!Toasts::i().notices().isEmpty());
        QCOMPARE(Toasts::i().notices().last()->message(), QStringLiteral("还有 5 分钟就要休息啦"));
    }

    // Each warning comes once before its lock, even when the parent moves the
    // limit back past it; the stretch after a break is warned about afresh.
    void eachWarningOncePerLock()
    {
        ScreenTimeFixture f(30, 10);
        f.start();
        f.watch(1500);
        QCOMPARE(f.recording.toasts, QStringList{"还有 5 分钟就要休息啦"});
        f.settings.setRestAfterMin(35);
        f.pause(100); // shorter than a break: the same stretch
        QCOMPARE(f.watch(300), 300); // five minutes before the new limit again
        QCOMPARE(f.recording.toasts, QStringList{"还有 5 分钟就要休息啦"});
        QCOMPARE(f.watch(3600), 300); // the break
        QCOMPARE(f.recording.toasts, (QStringList{"还有 5 分钟就要休息啦", "还有 1 分钟就要休息啦"}));
        f.pause(600);
        f.recording.toasts.clear();
        f.watch(2100);
        QCOMPARE(f.recording.toasts, (QStringList{"还有 5 分钟就要休息啦", "还有 1 分钟就要休息啦"}));
    }

    // A TV that plays counts as watching, with no player page at all; a
    // lock ends the cast and the TV is told to stop.
    void aPlayingCastCountsAndALockStopsIt()
    {
        QTemporaryDir prefs;
        Preferences::useFolder(prefs.path());
        CastFixture cast;
        AppSettings settings;
        settings.setRestAfterMin(1);
        settings.setRestMin(10);
        KidLock kidLock(nullptr);
        ScreenTime screenTime(settings, kidLock);
        CastAccounting::connect(cast.session, screenTime);
        QDateTime now = morning;
        const auto watch = [&](int seconds) {
            for (int second = 0; second < seconds && !screenTime.lockKind(); ++second) {
                screenTime.tick(now);
                now = now.addSecs(1);
            }
        };

        const auto started = cast.start(0, 0);
        QTRY_VERIFY(started->done);
        QVERIFY2(started->error.isEmpty(), qPrintable(started->error));
        watch(5); // the TV has not told its duration yet
        QCOMPARE(screenTime.todaySec(), 0);
        cast.pass(4);
        QVERIFY(cast.session.playing());
        watch(20);
        QCOMPARE(screenTime.todaySec(), 20);
        test::await(cast.session.pause());
        watch(20);
        QCOMPARE(screenTime.todaySec(), 20);

        test::await(cast.session.resume());
        watch(60);
        QCOMPARE(screenTime.lockKind(), std::optional(LockKind::Rest));
        QCOMPARE(screenTime.todaySec(), 60);
        QVERIFY(!cast.session.connected());
        QTRY_COMPARE(CastFixture::actions(cast.tvA).last(), QStringLiteral("Stop"));
    }

    // The bedtime window by the wall clock: a start inside it shows the lock
    // page at once; the first second of the window locks, its end frees.
    void bedtimeWindows_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("startMin");
        QTest::addColumn<int>("endMin");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("locked");

        const int nine = 21 * 60, seven = 7 * 60;
        QTest::newRow("off") << false << nine << seven << QTime(22, 0) << false;
        QTest::newRow("across midnight: a second before the start") << true << nine << seven << QTime(20, 59, 59) << false;
        QTest::newRow("across midnight: at the start") << true << nine << seven << QTime(21, 0) << true;
        QTest::newRow("across midnight: just before midnight") << true << nine << seven << QTime(23, 59, 59) << true;
        QTest::newRow("across midnight: at midnight") << true << nine << seven << QTime(0, 0) << true;
        QTest::newRow("across midnight: a second before the end") << true << nine << seven << QTime(6, 59, 59) << true;
        QTest::newRow("across midnight: at the end") << true << nine << seven << QTime(7, 0) << false;
        QTest::newRow("across midnight: midday") << true << nine << seven << QTime(12, 0) << false;
        QTest::newRow("within a day: inside") << true << 13 * 60 << 15 * 60 << QTime(14, 0) << true;
        QTest::newRow("within a day: at the end") << true << 13 * 60 << 15 * 60 << QTime(15, 0) << false;
        QTest::newRow("within a day: before") << true << 13 * 60 << 15 * 60 << QTime(12, 59, 59) << false;
        QTest::newRow("from midnight: at midnight") << true << 0 << 6 * 60 << QTime(0, 0) << true;
        QTest::newRow("from midnight: the second before") << true << 0 << 6 * 60 << QTime(23, 59, 59) << false;
        QTest::newRow("until midnight: the last second") << true << 22 * 60 << 0 << QTime(23, 59, 59) << true;
        QTest::newRow("until midnight: at midnight") << true << 22 * 60 << 0 << QTime(0, 0) << false;
        QTest::newRow("start and end the same: an empty window") << true << nine << nine << QTime(21, 0) << false;
    }
    void bedtimeWindows()
    {
        QFETCH(bool, on);
        QFETCH(int, startMin);
        QFETCH(int, endMin);
        QFETCH(QTime, at);
        QFETCH(bool, locked);

        const auto expected = locked ? std::optional(LockKind::Bedtime) : std::nullopt;
        const QDateTime moment = QDateTime(QDate(2026, 3, 7), at);
        ScreenTimeFixture f(0, 10, 0);
        f.bedtime(startMin, endMin);
        f.settings.setBedtimeOn(on);

        // A start at that time.
        f.now = moment;
        f.start();
        QCOMPARE(f.screenTime->lockKind(), expected);
        QCOMPARE(bool(f.lockPage()), locked);

        // Reaching that time while running, from a second before, watching.
        f.now = moment.addSecs(-1);
        f.start();
        const bool lockedAtStart = f.screenTime->lockKind().has_value();
        PlayerDouble player;
        f.screenTime->addPauseHook(&player, [&] { player.pause(); });
        f.screenTime->setLocalPlaying(true);
        f.tick();
        f.tick();
        QCOMPARE(f.screenTime->lockKind(), expected);
        QCOMPARE(bool(f.lockPage()), locked);
        // A lock that begins here pauses the player.
        QCOMPARE(player.pauses, locked && !lockedAtStart ? 1 : 0);
    }

    // The lock page names the day its window ends: tomorrow before midnight,
    // today after it, turning as midnight passes under the open page.
    void bedtimeMessageNamesTheDayOfItsEnd()
    {
        ScreenTimeFixture f(0, 10, 0);
        f.bedtime(21 * 60, 7 * 60);
        f.now = QDateTime(QDate(2026, 3, 7), QTime(23, 59, 59));
        f.start();
        LockPageController lock;
        lock.setScreenTime(f.screenTime.get());
        QCOMPARE(lock.message(), QStringLiteral("现在是休息时间，明天 07:00 再来看吧"));
        f.tick();
        QSignalSpy changed(&lock, &LockPageController::changed);
        f.tick(); // 00:00:00
        QVERIFY(!changed.isEmpty());
        QCOMPARE(lock.message(), QStringLiteral("现在是休息时间，今天 07:00 再来看吧"));
    }

    void bedtimeEndsByItselfOrForTheNightWithThePin()
    {
        ScreenTimeFixture f(0, 10, 0);
        f.bedtime(21 * 60, 7 * 60);
        f.now = QDateTime(QDate(2026, 3, 7), QTime(6, 59, 58));
        f.start();
        LockPageController lock;
        lock.setScreenTime(f.screenTime.get());
        QCOMPARE(lock.title(), QStringLiteral("该睡觉啦"));
        QCOMPARE(lock.message(), QStringLiteral("现在是休息时间，今天 07:00 再来看吧"));
        QVERIFY(!lock.countsDown());
        QCOMPARE(lock.countdown(), QString());
        f.screenTime->setLocalPlaying(true);
        f.tick();
        f.tick();
        QCOMPARE(f.screenTime->todaySec(), 0); // nothing counts
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Bedtime));
        f.tick(); // 07:00:00
        QCOMPARE(f.screenTime->lockKind(), std::nullopt);
        QVERIFY(!f.lockPage());

        // The evening: a wrong PIN changes nothing, the right one frees the rest of the night.
        f.now = QDateTime(QDate(2026, 3, 7), QTime(21, 30));
        f.tick();
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Bedtime));
        f.unlockAsParent("1357");
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Bedtime));
        f.unlockAsParent();
        QCOMPARE(f.screenTime->lockKind(), std::nullopt);
        QVERIFY(f.recording.sheets.isEmpty()); // no choice to make at bedtime
        QCOMPARE(f.watch(600), 600);
        f.now = QDateTime(QDate(2026, 3, 8), QTime(1, 0));
        f.start(); // a restart after midnight: still the same night
        QCOMPARE(f.watch(60), 60);
        QCOMPARE(f.screenTime->lockKind(), std::nullopt);

        // The next night locks again.
        f.now = QDateTime(QDate(2026, 3, 8), QTime(21, 0));
        f.tick();
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Bedtime));
    }

    // Bedtime takes over a running break; a daily lock stays what it is.
    void bedtimeAndTheOtherLocks_data()
    {
        QTest::addColumn<int>("restAfterMin");
        QTest::addColumn<int>("dailyLimitMin");
        QTest::addColumn<std::optional<LockKind>>("kind");
        QTest::newRow("a break") << 1 << 0 << std::optional(LockKind::Bedtime);
        QTest::newRow("the daily lock") << 0 << 1 << std::optional(LockKind::Daily);
    }
    void bedtimeAndTheOtherLocks()
    {
        QFETCH(int, restAfterMin);
        QFETCH(int, dailyLimitMin);
        QFETCH(std::optional<LockKind>, kind);

        ScreenTimeFixture f(restAfterMin, 10, dailyLimitMin);
        f.bedtime(21 * 60, 7 * 60);
        f.now = QDateTime(QDate(2026, 3, 7), QTime(20, 58));
        f.start();
        QCOMPARE(f.watch(60), 60);
        QVERIFY(f.screenTime->lockKind());
        f.pause(61); // up to 21:00:00
        QCOMPARE(f.screenTime->lockKind(), kind);
        QCOMPARE(f.recording.log.count("lock page"), 1); // the same page, with new texts
        QVERIFY(f.lockPage());
    }

    // "再看 15 分钟" moves today's limit fifteen minutes past what has been
    // watched; the next day has its own limit again.
    void moreTimeMovesOnlyToday_data()
    {
        QTest::addColumn<int>("storedTodaySec");
        QTest::addColumn<QList<int>>("choices"); // at each daily lock in turn; -1 cancels the sheet
        QTest::addColumn<QList<int>>("watchedBetween"); // seconds watched until each lock after the first
        QTest::addColumn<int>("extraSec");

        QTest::newRow("once") << 3590 << QList<int>{0} << QList<int>{900} << 900;
        QTest::newRow("twice") << 3590 << QList<int>{0, 0} << QList<int>{900, 900} << 1800;
        QTest::newRow("already past the limit") << 5000 << QList<int>{0} << QList<int>{900} << 5001 - 3600 + 900;
        QTest::newRow("no limit today") << 3590 << QList<int>{1} << QList<int>{} << 0;
        QTest::newRow("more time, then no limit") << 3590 << QList<int>{0, 1} << QList<int>{900} << 900;
    }
    void moreTimeMovesOnlyToday()
    {
        QFETCH(int, storedTodaySec);
        QFETCH(QList<int>, choices);
        QFETCH(QList<int>, watchedBetween);
        QFETCH(int, extraSec);

        ScreenTimeFixture f(0, 10, 60);
        f.storeToday(storedTodaySec);
        f.start();
        f.watch(3600);
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Daily));
        for (qsizetype lock = 0; lock < choices.size(); ++lock) {
            f.unlockAsParent(QStringLiteral("2468"), choices.at(lock));
            QCOMPARE(f.screenTime->lockKind(), std::nullopt);
            if (lock < watchedBetween.size())
                QCOMPARE(f.watch(3 * 3600), watchedBetween.at(lock));
        }
        QCOMPARE(f.screenTime->extraTodaySec(), extraSec);
        // More time brings its own warnings.
        if (extraSec)
            QVERIFY(f.recording.toasts.contains(QStringLiteral("今天还能看 5 分钟")));
        if (choices.last() == 1) {
            QCOMPARE(f.watch(3 * 3600), 3 * 3600);
            QCOMPARE(f.screenTime->lockKind(), std::nullopt);
        }
        QCOMPARE(f.stored("st_today_extra_sec").toInt(), extraSec);
        QCOMPARE(f.stored("st_daily_unlocked").toBool(), choices.last() == 1);

        // The next day the limit is the parent's own again.
        f.screenTime->setLocalPlaying(false);
        f.now = QDateTime(QDate(2026, 3, 8), QTime(10, 0));
        f.start();
        f.tick();
        QCOMPARE(f.screenTime->extraTodaySec(), 0);
        QCOMPARE(f.watch(2 * 3600), 3600);
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Daily));
    }

    void cancellingTheChoiceKeepsTheDailyLock()
    {
        ScreenTimeFixture f(0, 10, 1);
        f.start();
        QCOMPARE(f.watch(60), 60);
        f.unlockAsParent(QStringLiteral("2468"), -1);
        QCOMPARE(f.screenTime->lockKind(), std::optional(LockKind::Daily));
        QVERIFY(f.lockPage());
        QCOMPARE(f.screenTime->extraTodaySec(), 0);
        QVERIFY(!f.screenTime->dailyUnlocked());
    }

    // Each day's total is kept under one key for 30 days; older days go at
    // the next write, days that cannot be read are left out.
    void dailyTotalsKeepThirtyDays_data()
    {
        QTest::addColumn<QString>("storedTotals");
        QTest::addColumn<QStringList>("keptDays"); // after a write on 2026-3-7

        QTest::newRow("none stored") << QString() << QStringList{"2026-3-7"};
        QTest::newRow("29 days back is kept, 30 is dropped")
            << R"({"2026-2-6":60,"2026-2-5":60,"2026-1-1":60})" << QStringList{"2026-2-6", "2026-3-7"};
        QTest::newRow("unreadable days are left out")
            << R"({"2026-3-6":"lots","yesterday":60,"2026-3-5":-4,"2026-3-4":120})" << QStringList{"2026-3-4", "2026-3-7"};
        QTest::newRow("not an object") << "[1,2]" << QStringList{"2026-3-7"};
    }
    void dailyTotalsKeepThirtyDays()
    {
        QFETCH(QString, storedTotals);
        QFETCH(QStringList, keptDays);

        ScreenTimeFixture f;
        if (!storedTotals.isEmpty())
            Preferences::store().setValue("st_daily_totals", storedTotals);
        f.start();
        f.watch(15); // written on the 15th second
        const QJsonObject stored = QJsonDocument::fromJson(f.stored("st_daily_totals").toString().toUtf8()).object();
        QStringList days = stored.keys();
        std::sort(days.begin(), days.end(), [](const QString &a, const QString &b) {
            return QDate::fromString(a, "yyyy-M-d") < QDate::fromString(b, "yyyy-M-d");
        });
        QCOMPARE(days, keptDays);
        QCOMPARE(stored.value("2026-3-7").toInt(), 15);
    }

    // The chart: the last seven days up to today, gaps as 0, today's figure live.
    void theWeekChart_data()
    {
        QTest::addColumn<QString>("storedTotals");
        QTest::addColumn<int>("limitMin");
        QTest::addColumn<QList<int>>("minutes");
        QTest::addColumn<int>("topMin");

        // 2026-3-7 is a Saturday.
        QTest::newRow("no history") << QString() << 0 << QList<int>{0, 0, 0, 0, 0, 0, 1} << 30;
        QTest::newRow("gaps read as zero, older days left out")
            << R"({"2026-2-28":9000,"2026-3-1":1800,"2026-3-3":3659,"2026-3-6":600})" << 0
            << QList<int>{1800 / 60, 0, 3659 / 60, 0, 0, 10, 1} << 60;
        QTest::newRow("the limit sets the top when higher") << R"({"2026-3-6":600})" << 120
                                                            << QList<int>{0, 0, 0, 0, 0, 10, 1} << 120;
        QTest::newRow("today's stored figure gives way to the live one") << R"({"2026-3-7":7200})" << 0
                                                                         << QList<int>{0, 0, 0, 0, 0, 0, 1} << 30;
    }
    void theWeekChart()
    {
        QFETCH(QString, storedTotals);
        QFETCH(int, limitMin);
        QFETCH(QList<int>, minutes);
        QFETCH(int, topMin);

        ScreenTimeFixture f(0, 10, limitMin);
        if (!storedTotals.isEmpty())
            Preferences::store().setValue("st_daily_totals", storedTotals);
        f.storeToday(0);
        f.start();
        TimeLimitController limits(f.settings, *f.screenTime, f.recording);
        QSignalSpy updates(&limits, &TimeLimitController::todayChanged);
        f.watch(60);
        QVERIFY(!updates.isEmpty());

        const QVariantList week = limits.week();
        QList<int> seen;
        QStringList labels;
        for (const QVariant &day : week) {
            seen << day.toMap().value("minutes").toInt();
            labels << day.toMap().value("label").toString();
        }
        QCOMPARE(seen, minutes);
        QCOMPARE(labels, (QStringList{"周日", "周一", "周二", "周三", "周四", "周五", "今天"}));
        QCOMPARE(week.last().toMap().value("today").toBool(), true);
        QCOMPARE(week.first().toMap().value("today").toBool(), false);
        QCOMPARE(week.last().toMap().value("name").toString(), QStringLiteral("今天 1 分钟"));
        QCOMPARE(limits.weekLimitMin(), limitMin);
        QCOMPARE(limits.weekTopMin(), topMin);

        // After midnight yesterday is one bar back.
        f.now = QDateTime(QDate(2026, 3, 8), QTime(0, 0));
        f.watch(120);
        const QVariantList nextWeek = limits.week();
        QCOMPARE(nextWeek.at(5).toMap().value("minutes").toInt(), 1);
        QCOMPARE(nextWeek.at(6).toMap().value("minutes").toInt(), 2);
    }
};

QTEST_MAIN(TestScreenTime)
#include "tst_screentime.moc"

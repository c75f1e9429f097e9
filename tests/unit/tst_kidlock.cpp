#include "Await.h"
#include "FakeClock.h"
#include "NavigatorWindow.h"
#include "RecordingScreens.h"
#include "RecordingWindowControl.h"
#include "base/LiveText.h"
#include "parental/KidLock.h"
#include "platform/PinHash.h"
#include "settings/Preferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

using namespace std::chrono_literals;

namespace {
const QString setTitle = QStringLiteral("设置家长密码");
const QString enterTitle = QStringLiteral("输入家长密码");
const QString cancelled = QStringLiteral("<cancel>");
const QString pinKey = QStringLiteral("kid_pin");
} // namespace

// A kid lock over recording screens and a recording window, its dialogs
// answered by the test, and a preference store of its own. The window's log
// also shows the locked state.
struct KidLockFixture
{
    FakeClock clock{FakeClock::Mode::Manual};
    QTemporaryDir prefs;
    RecordingScreens screens;
    RecordingWindowControl window;
    std::unique_ptr<KidLock> lock;
    QObject page; // the place the operations start from

    KidLockFixture()
    {
        Preferences::useFolder(prefs.path());
        start();
    }
    // A new start of the application on the same store.
    void start()
    {
        Preferences::useFolder(prefs.path());
        lock = std::make_unique<KidLock>(nullptr);
        lock->init(screens, window);
        QObject::connect(lock.get(), &KidLock::lockedChanged, lock.get(),
                         [this] { window.log << (lock->locked() ? "locked" : "unlocked"); });
    }
    QVariant stored() const { return Preferences::store().value(pinKey); }
    // The titles of the PIN dialogs asked so far.
    QStringList titles() const
    {
        QStringList asked;
        for (const TextPrompt &prompt : screens.prompts)
            asked << prompt.title;
        return asked;
    }
    void storeDigestOf(const QByteArray &pin)
    {
        Preferences::store().setValue(pinKey, test::await(PinHash::digest(pin)));
    }
    // Plays the parent: types each answer, or cancels, into the next dialog.
    void answer(const QStringList &answers)
    {
        for (const QString &text : answers)
            QVERIFY(text == cancelled ? screens.dismiss() : screens.answer(text));
    }
    bool run(QCoro::Task<bool> operation, const QStringList &answers)
    {
        answer(answers);
        return test::await(std::move(operation));
    }
    // A start after five wrong PINs, `seconds` before the dialog takes entries again.
    void waitAfterFiveWrongPins(int seconds)
    {
        Preferences::store().setValue("kid_pin_failures", 5);
        Preferences::store().setValue("kid_pin_retry_at", clock.now().toSecsSinceEpoch() + seconds);
        start();
    }
    void turnOnWithStoredPin(const QByteArray &pin)
    {
        storeDigestOf(pin);
        QVERIFY(run(lock->enable(&page), {}));
        window.log.clear();
    }
};

class TestKidLock : public QObject
{
    Q_OBJECT

private slots:
    void pinEntry_data()
    {
        QTest::addColumn<QString>("storedBefore"); // "" for none, "$digest:PIN" for a digest of PIN
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QString>("storedAfter"); // "none", "unchanged", or "digest:PIN"

        QTest::newRow("first use: set, then enter")
            << "" << QStringList{"2468", "2468"} << QStringList{setTitle, enterTitle} << true << "digest:2468";
        QTest::newRow("three characters are refused at once")
            << "" << QStringList{"246"} << QStringList{setTitle} << false << "none";
        QTest::newRow("four letters are a PIN like any other")
            << "" << QStringList{"abcd", "abcd"} << QStringList{setTitle, enterTitle} << true << "digest:abcd";
        QTest::newRow("setting cancelled") << "" << QStringList{cancelled} << QStringList{setTitle} << false << "none";
        QTest::newRow("right PIN") << "$digest:2468" << QStringList{"2468"} << QStringList{enterTitle} << true
                                   << "unchanged";
        QTest::newRow("wrong PIN") << "$digest:2468" << QStringList{"1357"} << QStringList{enterTitle} << false
                                   << "unchanged";
        QTest::newRow("entry cancelled") << "$digest:2468" << QStringList{cancelled} << QStringList{enterTitle}
                                         << false << "unchanged";
        QTest::newRow("PIN typed with a space is not trimmed")
            << "$digest:2468" << QStringList{"2468 "} << QStringList{enterTitle} << false << "unchanged";
        QTest::newRow("plain legacy PIN accepted and replaced by its digest")
            << "2468" << QStringList{"2468"} << QStringList{enterTitle} << true << "digest:2468";
        QTest::newRow("plain legacy PIN, wrong entry keeps it")
            << "2468" << QStringList{"1357"} << QStringList{enterTitle} << false << "unchanged";
    }
    void pinEntry()
    {
        QFETCH(QString, storedBefore);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, titles);
        QFETCH(bool, verified);
        QFETCH(QString, storedAfter);

        KidLockFixture f;
        if (storedBefore.startsWith("$digest:"))
            f.storeDigestOf(storedBefore.mid(8).toUtf8());
        else if (!storedBefore.isEmpty())
            Preferences::store().setValue(pinKey, storedBefore);
        const QVariant before = f.stored();

        QCOMPARE(f.run(f.lock->verifyParent(&f.page), answers), verified);
        QCOMPARE(f.titles(), titles);
        QCOMPARE(f.screens.waiting(), 0);
        QVERIFY(f.window.log.isEmpty());

        f.start(); // what was stored must hold for the next start
        if (storedAfter == "none") {
            QVERIFY(!f.stored().isValid());
        } else if (storedAfter == "unchanged") {
            QCOMPARE(f.stored(), before);
        } else {
            const QString pin = storedAfter.mid(7);
            const QString digest = f.stored().toString();
            QVERIFY2(digest.startsWith("$argon2id$"), qPrintable(digest));
            QVERIFY(!digest.contains(pin));
            QVERIFY(test::await(PinHash::matches(digest, pin.toUtf8())));
            // The next check goes against the digest and asks only for the PIN.
            f.screens.prompts.clear();
            QVERIFY(f.run(f.lock->verifyParent(&f.page), {pin}));
            QCOMPARE(f.titles(), QStringList{enterTitle});
        }
    }

    // The real dialogs: a secret number, dismissed by a tap beside them.
    void pinDialogsAskForASecretNumber()
    {
        KidLockFixture f;
        NavigatorWindow screen;
        f.lock->init(screen.navigator, f.window);
        auto check = f.lock->verifyParent(&f.page);
        QObject *dialog = screen.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), setTitle);
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("首次使用请设置密码（至少 4 位数字）"));
        QCOMPARE(dialog->property("confirmText").toString(), QStringLiteral("确定"));
        QCOMPARE(dialog->property("cancelText").toString(), QStringLiteral("取消"));
        QVERIFY(dialog->property("secret").toBool());
        QVERIFY(dialog->property("numeric").toBool());
        QVERIFY(dialog->property("dismissOnOutsideTap").toBool());
        QVERIFY(screen.type("2468"));

        QObject *second = screen.dialog();
        QVERIFY(second && second != dialog);
        QCOMPARE(second->property("message").toString(), QString());
        QVERIFY(second->property("secret").toBool());
        QVERIFY(screen.type("2468"));
        QVERIFY(test::await(std::move(check)));
    }

    // Wrong PINs in a row, each entered as soon as the dialog takes entries again.
    void wrongPinsBackOff_data()
    {
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("wait"); // seconds, after the last of them

        QTest::newRow("four: no wait") << 4 << 0;
        QTest::newRow("five: 30 s") << 5 << 30;
        QTest::newRow("six: doubled") << 6 << 60;
        QTest::newRow("seven: doubled again") << 7 << 120;
        QTest::newRow("nine") << 9 << 480;
        QTest::newRow("ten: the longest, 15 minutes") << 10 << 900;
        QTest::newRow("twelve: still 15 minutes") << 12 << 900;
    }
    void wrongPinsBackOff()
    {
        QFETCH(int, wrong);
        QFETCH(int, wait);

        KidLockFixture f;
        f.storeDigestOf("2468");
        for (int attempt = 0; attempt < wrong; ++attempt) {
            f.clock.advance(std::chrono::seconds(f.lock->secondsUntilRetry()));
            QVERIFY(!f.run(f.lock->verifyParent(&f.page), {"1357"}));
        }
        QCOMPARE(f.lock->secondsUntilRetry(), wait);
        f.clock.set(f.clock.now().addDays(-1)); // the wall clock plays no part while running
        QCOMPARE(f.lock->secondsUntilRetry(), wait);

        // The dialog says how long is left, and refuses even the right PIN
        // meanwhile without counting it.
        f.clock.advance(1s);
        const bool refused = wait > 0;
        QCOMPARE(f.run(f.lock->verifyParent(&f.page), {"2468"}), !refused);
        const QString message = QStringLiteral("密码错误次数过多，请 %1 秒后再试").arg(wait - 1);
        QCOMPARE(f.screens.prompts.last().message, refused ? message : QString());
        if (refused) {
            QCOMPARE(f.lock->secondsUntilRetry(), wait - 1);
            f.clock.advance(std::chrono::seconds(wait - 2) + 500ms);
            QCOMPARE(f.lock->secondsUntilRetry(), 1); // half a second reads as one
            f.clock.advance(500ms);
            QVERIFY(f.run(f.lock->verifyParent(&f.page), {"2468"}));
        }
        // The right PIN starts the count again.
        QCOMPARE(Preferences::store().value("kid_pin_failures").toInt(), 0);
        for (int attempt = 0; attempt < 4; ++attempt)
            QVERIFY(!f.run(f.lock->verifyParent(&f.page), {"1357"}));
        QCOMPARE(f.lock->secondsUntilRetry(), 0);
    }

    // The parent taps again while the fifth wrong PIN is still being checked:
    // the dialog that opens takes up the wait once the check starts it, and
    // refuses the right PIN meanwhile.
    void aDialogOpenedDuringTheCheckTakesUpTheWait()
    {
        KidLockFixture f;
        f.storeDigestOf("2468");
        for (int attempt = 0; attempt < 4; ++attempt)
            QVERIFY(!f.run(f.lock->verifyParent(&f.page), {"1357"}));

        auto fifth = f.lock->verifyParent(&f.page);
        f.answer({"1357"});
        auto next = f.lock->verifyParent(&f.page);
        QTRY_COMPARE(f.screens.waiting(), 1);
        const TextPrompt prompt = f.screens.prompts.last();
        QVERIFY(!test::await(std::move(fifth)));
        QVERIFY(prompt.liveMessage);
        QTRY_COMPARE(prompt.liveMessage->text(), QStringLiteral("密码错误次数过多，请 30 秒后再试"));
        f.clock.advance(1s);
        QTRY_COMPARE(prompt.liveMessage->text(), QStringLiteral("密码错误次数过多，请 29 秒后再试"));
        f.answer({"2468"});
        QVERIFY(!test::await(std::move(next)));
        QCOMPARE(Preferences::store().value("kid_pin_failures").toInt(), 5);
    }

    // The refusing dialog counts its wait down as it shows, on the monotonic
    // clock, and lets the message go once entries are taken again.
    void theRefusingDialogCountsDown()
    {
        KidLockFixture f;
        f.storeDigestOf("2468");
        f.waitAfterFiveWrongPins(20);

        auto check = f.lock->verifyParent(&f.page);
        QTRY_COMPARE(f.screens.waiting(), 1);
        const TextPrompt prompt = f.screens.prompts.last();
        QCOMPARE(prompt.message, QStringLiteral("密码错误次数过多，请 20 秒后再试"));
        QVERIFY(prompt.liveMessage);
        QCOMPARE(prompt.liveMessage->text(), prompt.message);
        QSignalSpy changes(prompt.liveMessage.data(), &LiveText::textChanged);
        f.clock.advance(1s);
        QTRY_COMPARE(prompt.liveMessage->text(), QStringLiteral("密码错误次数过多，请 19 秒后再试"));
        f.clock.advance(18s + 500ms);
        QTRY_COMPARE(prompt.liveMessage->text(), QStringLiteral("密码错误次数过多，请 1 秒后再试"));
        QCOMPARE(changes.size(), 2); // the clock moved on twice
        f.clock.advance(500ms);
        QTRY_COMPARE(prompt.liveMessage->text(), QString());
        // The same dialog now takes the right PIN.
        f.answer({"2468"});
        QVERIFY(test::await(std::move(check)));
        QVERIFY(!prompt.liveMessage); // gone with the dialog
    }

    // The real dialog shows the countdown as its message, and keeps its size
    // when the countdown ends and the message goes.
    void theDialogShowsTheCountdown()
    {
        KidLockFixture f;
        f.storeDigestOf("2468");
        f.waitAfterFiveWrongPins(30);
        NavigatorWindow screen;
        screen.window()->show(); // laid out as on screen
        QVERIFY(QTest::qWaitForWindowExposed(screen.window()));
        f.lock->init(screen.navigator, f.window);
        auto check = f.lock->verifyParent(&f.page);
        QObject *dialog = screen.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("密码错误次数过多，请 30 秒后再试"));
        f.clock.advance(1s);
        QTRY_COMPARE(dialog->property("message").toString(), QStringLiteral("密码错误次数过多，请 29 秒后再试"));
        auto *box = dialog->findChild<QQuickItem *>(QStringLiteral("alertBox"));
        QVERIFY(box);
        const qreal heightWithMessage = box->height();
        f.clock.advance(29s);
        QTRY_COMPARE(dialog->property("message").toString(), QString());
        QVERIFY(!QTest::qWaitFor([&] { return box->height() != heightWithMessage; }, 500));
        QVERIFY(screen.cancel());
        QVERIFY(!test::await(std::move(check)));
    }

    // The count and the wait are stored; how long the application was closed
    // is told by the wall clock, which cannot stretch the wait beyond its length.
    void theBackOffSurvivesARestart_data()
    {
        QTest::addColumn<qint64>("closedFor"); // seconds by the wall clock
        QTest::addColumn<int>("waitAfter");

        QTest::newRow("restart at once") << qint64(0) << 30;
        QTest::newRow("closed for 10 s") << qint64(10) << 20;
        QTest::newRow("closed past the wait") << qint64(40) << 0;
        QTest::newRow("clock turned back a day while closed") << qint64(-24 * 3600) << 30;
    }
    void theBackOffSurvivesARestart()
    {
        QFETCH(qint64, closedFor);
        QFETCH(int, waitAfter);

        KidLockFixture f;
        f.storeDigestOf("2468");
        for (int attempt = 0; attempt < 5; ++attempt)
            QVERIFY(!f.run(f.lock->verifyParent(&f.page), {"1357"}));
        f.clock.set(f.clock.now().addSecs(closedFor));
        f.start();
        QCOMPARE(f.lock->secondsUntilRetry(), waitAfter);
        // The count survived too: the next wrong PIN doubles the wait.
        f.clock.advance(std::chrono::seconds(waitAfter));
        QVERIFY(!f.run(f.lock->verifyParent(&f.page), {"1357"}));
        QCOMPARE(f.lock->secondsUntilRetry(), 60);
    }

    void aGoneContextShowsNoDialog()
    {
        KidLockFixture f;
        auto page = std::make_unique<QObject>();
        auto check = f.lock->verifyParent(page.get());
        QVERIFY(f.screens.answer("2468")); // the new PIN is set...
        page.reset();                       // ...and the page goes away meanwhile
        QVERIFY(!test::await(std::move(check)));
        QCOMPARE(f.screens.waiting(), 0);
        QVERIFY(f.stored().isValid());
    }

    void enableAndDisable_data()
    {
        QTest::addColumn<bool>("startLocked");
        QTest::addColumn<bool>("pinStored");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("windowLog");

        const QStringList on{"hold full screen on", "prevent close on", "locked"};
        const QStringList off{"hold full screen off", "prevent close off", "unlocked"};
        QTest::newRow("first enable sets the PIN, no second dialog") << false << false << QStringList{"2468"} << true << on;
        QTest::newRow("first enable with a short PIN leaves it off") << false << false << QStringList{"246"} << false
                                                                     << QStringList{};
        QTest::newRow("enable with a PIN asks nothing") << false << true << QStringList{} << true << on;
        QTest::newRow("disable with the right PIN") << true << true << QStringList{"2468"} << true << off;
        QTest::newRow("disable with a wrong PIN") << true << true << QStringList{"1357"} << false << QStringList{};
        QTest::newRow("disable cancelled") << true << true << QStringList{cancelled} << false << QStringList{};
    }
    void enableAndDisable()
    {
        QFETCH(bool, startLocked);
        QFETCH(bool, pinStored);
        QFETCH(QStringList, answers);
        QFETCH(bool, result);
        QFETCH(QStringList, windowLog);

        KidLockFixture f;
        if (startLocked)
            f.turnOnWithStoredPin("2468");
        else if (pinStored)
            f.storeDigestOf("2468");
        auto operation = startLocked ? f.lock->disable(&f.page) : f.lock->enable(&f.page);
        QCOMPARE(f.run(std::move(operation), answers), result);
        QCOMPARE(f.window.log, windowLog);
        QCOMPARE(f.lock->locked(), startLocked != result);
        QCOMPARE(f.window.isFullScreen(), f.lock->locked());
        QCOMPARE(f.window.isFullScreenHeld(), f.lock->locked());
        QCOMPARE(f.window.preventsClose(), f.lock->locked());
    }

    // The title bar and the pages read the lock and the navigator through QML:
    // they must see the application's own instances.
    void qmlSeesTheApplicationsInstances()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Quillo\nQtObject { property var lock: KidLock; property var navigator: Navigator }",
                          QUrl());
        std::unique_ptr<QObject> reader(component.create());
        QVERIFY2(reader, qPrintable(component.errorString()));
        QCOMPARE(reader->property("lock").value<QObject *>(), &KidLock::i());
        QCOMPARE(reader->property("navigator").value<QObject *>(), &Navigator::i());
    }

    void closeWhileLocked_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("right PIN closes") << "2468" << true;
        QTest::newRow("wrong PIN stays") << "1357" << false;
        QTest::newRow("cancel stays") << cancelled << false;
    }
    void closeWhileLocked()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);

        KidLockFixture f;
        f.turnOnWithStoredPin("2468");
        f.window.systemClose();
        f.window.systemClose(); // asked twice: still one dialog
        QTRY_COMPARE(f.screens.waiting(), 1);
        f.answer({answer});
        QCOMPARE(f.titles(), QStringList{enterTitle});

        if (!closes) {
            // Once that attempt is over, the next close request asks again.
            QTRY_VERIFY((f.window.systemClose(), f.screens.waiting() == 1));
            QVERIFY(f.window.log.isEmpty());
            QVERIFY(f.lock->locked() && !f.window.closed);
            QVERIFY(f.screens.answer("2468"));
        }
        QTRY_VERIFY(f.window.closed);
        QCOMPARE(f.window.log, (QStringList{"hold full screen off", "prevent close off", "unlocked", "request close"}));
    }
};

QTEST_MAIN(TestKidLock)
#include "tst_kidlock.moc"

#include "Await.h"
#include "FakeClock.h"
#include "KeepGlDriverLoaded.h"
#include "RecordingWindowControl.h"
#include "ServiceFixture.h"
#include "ui/DialogReply.h"
#include "ui/Navigator.h"
#include "parental/KidLock.h"
#include "parental/ScreenTime.h"
#include "platform/PinHash.h"
#include "settings/AppSettings.h"
#include "ui/AppWindow.h"
#include "ui/Guide.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

namespace {
QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The first shown item in the visual tree under `root` whose property `name` reads `value`.
QQuickItem *findShown(QQuickItem *root, const char *name, const QString &value)
{
    for (QQuickItem *item : root->childItems()) {
        if (!item->isVisible())
            continue;
        if (item->property(name).toString() == value)
            return item;
        if (QQuickItem *found = findShown(item, name, value))
            return found;
    }
    return nullptr;
}

bool isDarkBlue(QColor colour)
{
    return colour.blue() > colour.red() + 20 && colour.lightness() < 80;
}
} // namespace

// The application's own window (Main.qml) shown on the display, with a
// window control that writes down what the title bar asks of it.
class TestAppWindow : public QObject
{
    Q_OBJECT

    ServiceFixture m_service;
    FakeClock m_clock{FakeClock::Mode::Manual};
    RecordingWindowControl m_control;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    QQuickItem *content() const { return m_window->contentItem(); }
    QQuickItem *captionButton(const QString &icon) const { return findShown(content(), "iconName", icon); }

private slots:
    void initTestCase()
    {
        BiliClient::useEndpoints(ServiceEndpoints::at(m_service.sim.baseUrl()));
        AppWindow::setControl(&m_control);
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Quillo/Main.qml")));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        m_window->setProperty("started", true);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(Navigator::i().isAttached());
    }
    void cleanupTestCase()
    {
        m_window.reset();
        AppWindow::setControl(nullptr);
        keepGlDriverLoaded();
    }

    // Dialogs lie in the screen area below the bar: with one open, the bar's
    // buttons and its drag area still work, and the dialog stays open.
    void theTitleBarWorksAboveADialog_data()
    {
        QTest::addColumn<QString>("target"); // a caption button's icon, or "title" for the drag area
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("asked");
        QTest::newRow("minimise") << "minus" << false << "minimise";
        QTest::newRow("maximise") << "square" << false << "maximise";
        QTest::newRow("double-click on the title") << "title" << true << "maximise";
        // With the kid lock on, close prevention hands this request to the PIN prompt.
        QTest::newRow("close") << "cross" << false << "request close";
    }
    void theTitleBarWorksAboveADialog()
    {
        QFETCH(QString, target);
        QFETCH(bool, doubleClick);
        QFETCH(QString, asked);

        auto answer = Navigator::i().openDialog("ConfirmDialog", {{"title", "退出登录"}});
        QQuickItem *dialog = Navigator::i().layers().value(0);
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->property("shown").toReal(), 1.0);

        m_control.log.clear();
        // The drag area is the first thing in the bar's row of caption buttons.
        QQuickItem *item = target == "title" ? captionButton("minus")->parentItem()->childItems().value(0)
                                             : captionButton(target);
        QVERIFY(item);
        if (doubleClick)
            QTest::mouseDClick(m_window.get(), Qt::LeftButton, {}, centreOf(item));
        else
            QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(item));
        QTRY_COMPARE(m_control.log, QStringList{asked});
        m_control.closed = false;

        QCOMPARE(Navigator::i().layers(), QList<QQuickItem *>{dialog});
        QVERIFY(!dialog->property("reply").value<DialogReply *>()->isDone());
        QVERIFY(QMetaObject::invokeMethod(dialog, "cancel"));
        QCOMPARE(test::await(std::move(answer)), std::optional<QVariant>(false));
    }

    // The lock page slides over the guide and a dialog that were open before
    // it; nothing beneath takes a click or a key, and the parent's PIN prompt
    // comes above it.
    void theLockPageCoversTheGuideAndEarlierDialogs()
    {
        AppSettings settings;
        KidLock kidLock{nullptr};
        kidLock.init(Navigator::i(), m_control);
        Preferences::store().setValue("kid_pin", test::await(PinHash::digest("2468")));
        ScreenTime screenTime(settings, kidLock);
        m_clock.set(QDateTime(QDate(2026, 3, 7), QTime(10, 0)));
        screenTime.init(Navigator::i());

        Guide::i().showGuide();
        // The login page below has a button of the same text.
        QQuickItem *guide = nullptr;
        QTRY_VERIFY((guide = findShown(content(), "objectName", "guide")));
        QTRY_COMPARE(guide->property("shown").toReal(), 1.0);
        QQuickItem *skip = findShown(guide, "text", "跳过");
        QVERIFY(skip);
        auto answer = Navigator::i().openDialog("ConfirmDialog", {{"title", "清空观看记录"}});
        QQuickItem *dialog = Navigator::i().layers().value(0);
        QTRY_COMPARE(dialog->property("shown").toReal(), 1.0);
        QQuickItem *confirm = findShown(dialog, "text", "确定");
        QQuickItem *box = findShown(dialog, "radius", "14");
        QVERIFY(confirm && box);

        // A minute of watching, with rest breaks turned on for its last
        // second: no warning toast comes before the break.
        settings.setRestAfterMin(0);
        screenTime.setLocalPlaying(true);
        QDateTime now = m_clock.now();
        for (int second = 0; second < 59; ++second, now = now.addSecs(1))
            screenTime.tick(now);
        settings.setRestAfterMin(1);
        screenTime.tick(now);
        QCOMPARE(screenTime.lockKind(), std::optional(LockKind::Rest));
        QCOMPARE(Navigator::i().layers().size(), 2);
        QQuickItem *lockPage = Navigator::i().layers().last();
        QTRY_COMPARE(lockPage->property("shown").toReal(), 1.0);

        // What the window shows where the dialog and the guide were is the
        // lock page (at places its own texts leave empty).
        const QImage shot = m_window->grabWindow();
        for (QPointF point : {box->mapToScene({12, 12}), skip->mapToScene({skip->width() / 2, skip->height() / 2})}) {
            const QPoint at = (point * shot.devicePixelRatio()).toPoint();
            QVERIFY2(isDarkBlue(shot.pixelColor(at)), qPrintable(shot.pixelColor(at).name()));
        }

        // Clicks and keys meant for them end on the lock page.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(confirm));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(skip));
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return}) {
            QTest::keyClick(m_window.get(), key);
            QVERIFY(lockPage->isAncestorOf(m_window->activeFocusItem()) || m_window->activeFocusItem() == lockPage);
        }
        QTest::qWait(100);
        QVERIFY(!dialog->property("reply").value<DialogReply *>()->isDone());
        QVERIFY(skip->isVisible());
        QQuickItem *layerArea = dialog->parentItem();

        // The parent's button asks for the PIN above the lock page.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(findShown(lockPage, "text", "家长解锁")));
        QTRY_COMPARE(Navigator::i().layers().size(), 3);
        QQuickItem *prompt = Navigator::i().layers().last();
        QCOMPARE(prompt->property("title").toString(), QStringLiteral("输入家长密码"));
        prompt->setProperty("text", "2468");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!screenTime.lockKind());

        // Back to where the child was: the dialog on top of the guide, and it answers again.
        QCOMPARE(Navigator::i().layers(), QList<QQuickItem *>{dialog});
        QTRY_VERIFY(m_window->activeFocusItem() == dialog || dialog->isAncestorOf(m_window->activeFocusItem()));
        QTRY_COMPARE(dialog->parentItem()->childItems().size(), 1); // the lock page and the prompt have slid away
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(confirm));
        QCOMPARE(test::await(std::move(answer)), std::optional<QVariant>(true));
        QTRY_VERIFY(layerArea->childItems().isEmpty()); // the dialog has slid away
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(skip));
        QTRY_VERIFY(!skip->isVisible());
    }
};

QTEST_MAIN(TestAppWindow)
#include "tst_appwindow.moc"

#include "Await.h"
#include "KeepGlDriverLoaded.h"
#include "NavigatorWindow.h"
#include "platform/QuickWindowControl.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

namespace {

// Runs a command-line tool against the display; false when it failed.
bool tool(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << program << arguments << "failed:" << process.readAllStandardError();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

QString hexId(const QWindow &window)
{
    return QStringLiteral("0x%1").arg(window.winId(), 0, 16);
}

// The window the window manager calls active (_NET_ACTIVE_WINDOW); 0 for none.
WId activeWindow()
{
    QString property; // "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x400005"
    if (!tool(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"}, &property))
        return 0;
    return property.section(QLatin1Char(' '), -1).trimmed().toULongLong(nullptr, 16);
}

// Whether some client holds the keyboard, asked as another client would:
// its own grab of the keyboard is refused.
bool keyboardGrabbed()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, false, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    std::free(reply);
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_disconnect(connection);
    return grabbed;
}

// Another application's window beside Quillo's, for the window manager to switch to.
class OtherWindow : public QRasterWindow
{
public:
    OtherWindow()
    {
        setGeometry(20, 20, 240, 160);
        show();
    }
};

// Openbox on the test's display for as long as the test runs, with its
// stock key bindings (Alt+F4 closes the active window). It must run before
// the application connects to the display, as it would on a desktop: Qt
// reads what the window manager supports when it connects.
class Openbox
{
public:
    Openbox()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    }
    ~Openbox()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    // True once it manages the display's windows. The root window's check
    // property alone would not tell: a window manager that ran on the display
    // before leaves it behind, naming a window that is gone.
    bool ready() const
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            QString manager;
            if (tool(QStringLiteral("wmctrl"), {"-m"}, &manager) && manager.contains("Name: Openbox"))
                return true;
            QThread::msleep(200);
        }
        return false;
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

} // namespace

// The window control over a real window that a real window manager manages:
// what the manager does to the window is what a child could do to it.
class TestWindowControl : public QObject
{
    Q_OBJECT

    struct Shown
    {
        QRasterWindow window;
        QuickWindowControl control{&window};
        int closeRequests = 0;

        Shown()
        {
            window.resize(640, 400);
            control.setCloseHandler([this] { ++closeRequests; });
            control.prepareToShow();
            control.showAndFocus();
        }
        // Full screen as the window manager sees it, and covering the screen.
        bool fullScreen() const
        {
            QString state;
            return tool(QStringLiteral("xprop"), {"-id", hexId(window), "_NET_WM_STATE"}, &state)
                   && state.contains("_NET_WM_STATE_FULLSCREEN") && !state.contains("_NET_WM_STATE_HIDDEN")
                   && window.geometry() == window.screen()->geometry() && control.isFullScreen();
        }
        bool activate() const { return tool(QStringLiteral("wmctrl"), {"-i", "-a", hexId(window)}); }
    };

private slots:
    void cleanupTestCase() { keepGlDriverLoaded(); }

    void heldFullScreenComesBack_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments"); // "{id}" stands for the window
        QTest::newRow("the window manager ends full screen")
            << "wmctrl" << QStringList{"-i", "-r", "{id}", "-b", "remove,fullscreen"};
        QTest::newRow("the window manager maximises")
            << "wmctrl" << QStringList{"-i", "-r", "{id}", "-b", "remove,fullscreen,add,maximized_vert,maximized_horz"};
        QTest::newRow("the window manager minimises") << "xdotool" << QStringList{"windowminimize", "{id}"};
    }
    void heldFullScreenComesBack()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        Shown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        shown.control.holdFullScreen(true);
        QTRY_VERIFY(shown.fullScreen());
        QTRY_VERIFY(keyboardGrabbed());

        QSignalSpy changes(&shown.window, &QWindow::windowStateChanged);
        arguments.replaceInStrings("{id}", hexId(shown.window));
        QVERIFY(tool(program, arguments));
        QTRY_VERIFY(!changes.isEmpty()); // the manager's change reached the window...
        QTRY_VERIFY(shown.fullScreen()); // ...and full screen came back
        QVERIFY(shown.control.isFullScreenHeld());
        QTRY_VERIFY(keyboardGrabbed()); // a minimised window lost its grab with the unmap
    }

    // Held, nothing the program asks takes the window out of full screen.
    void heldFullScreenRefusesToLeave()
    {
        Shown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        shown.control.holdFullScreen(true);
        QTRY_VERIFY(shown.fullScreen());
        QSignalSpy changes(&shown.window, &QWindow::windowStateChanged);

        QVERIFY(!shown.control.setFullScreen(false));
        shown.control.minimize();
        shown.control.maximize();
        shown.control.restore();
        shown.control.toggleMaximized();
        QTest::qWait(300); // the window manager's answer to any request would be in by now
        QVERIFY(changes.isEmpty());
        QVERIFY(shown.fullScreen());
    }

    // Held, the window manager's shortcuts for leaving the window go to the
    // window instead; released, they act again.
    void switchAwayShortcutsStayWithTheHeldWindow_data()
    {
        QTest::addColumn<QString>("keys"); // as xdotool names them
        QTest::newRow("Alt+Tab: next window") << "alt+Tab";
        QTest::newRow("Alt+Shift+Tab: previous window") << "alt+shift+Tab";
        QTest::newRow("Alt+Esc: lower and unfocus") << "alt+Escape";
        QTest::newRow("Ctrl+Alt+Right: next desktop") << "ctrl+alt+Right";
        QTest::newRow("Super+D: show the desktop") << "super+d";
    }
    void switchAwayShortcutsStayWithTheHeldWindow()
    {
        QFETCH(QString, keys);
        OtherWindow other;
        Shown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QVERIFY(shown.activate());
        QTRY_COMPARE(activeWindow(), shown.window.winId());

        shown.control.holdFullScreen(true);
        QTRY_VERIFY(shown.fullScreen());
        QTRY_VERIFY(keyboardGrabbed());
        QVERIFY(tool("xdotool", {"key", keys}));
        QTest::qWait(500); // the window manager's switch would be done by now
        QCOMPARE(activeWindow(), shown.window.winId());
        QVERIFY(shown.fullScreen());

        shown.control.holdFullScreen(false);
        QTRY_VERIFY(!keyboardGrabbed()); // once the release reached the display
        QTRY_VERIFY(!shown.control.isFullScreen());
        QVERIFY(tool("xdotool", {"key", keys}));
        QTRY_VERIFY(activeWindow() != shown.window.winId());
        // The first desktop, not showing the desktop, for the cases after this one.
        QVERIFY(tool("wmctrl", {"-s", "0"}));
        QVERIFY(tool("wmctrl", {"-k", "off"}));
    }

    void endingTheHoldGivesTheKeyboardBack_data()
    {
        QTest::addColumn<bool>("destroyed"); // the control goes with the application, the window stays
        QTest::newRow("released") << false;
        QTest::newRow("control destroyed") << true;
    }
    void endingTheHoldGivesTheKeyboardBack()
    {
        QFETCH(bool, destroyed);
        QRasterWindow window;
        window.resize(640, 400);
        auto control = std::make_unique<QuickWindowControl>(&window);
        control->showAndFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control->holdFullScreen(true);
        QTRY_VERIFY(keyboardGrabbed());

        if (destroyed)
            control.reset();
        else
            control->holdFullScreen(false);
        QVERIFY(window.isVisible());
        QTRY_VERIFY(!keyboardGrabbed());
    }

    // Held, keys still reach the window's own fields: the parent types the
    // PIN into the dialog the kid lock opens.
    void typingReachesTheHeldWindowsPinDialog()
    {
        NavigatorWindow screens;
        QuickWindowControl control(screens.window());
        control.prepareToShow();
        control.showAndFocus();
        QVERIFY(QTest::qWaitForWindowExposed(screens.window()));
        control.holdFullScreen(true);
        QTRY_VERIFY(control.isFullScreen());
        QTRY_VERIFY(keyboardGrabbed());

        const QVariantMap properties{{"title", "输入家长密码"}, {"secret", true}, {"numeric", true}};
        auto answer = screens.navigator.openDialog(QStringLiteral("TextPromptDialog"), properties);
        QVERIFY(screens.dialog());
        QTRY_VERIFY(screens.window()->activeFocusItem()
                    && screens.window()->activeFocusItem()->inherits("QQuickTextInput"));
        QVERIFY(tool("xdotool", {"type", "--delay", "40", "2580"}));
        QVERIFY(tool("xdotool", {"key", "Return"}));
        QCOMPARE(test::await(std::move(answer)), std::optional<QVariant>(QStringLiteral("2580")));
        QVERIFY(keyboardGrabbed());
    }

    void fullScreenGivesBackTheStateBefore_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("held"); // the kid lock's hold, or the player's own request
        QTest::newRow("normal, held") << false << true;
        QTest::newRow("maximised, held") << true << true;
        QTest::newRow("normal, asked for") << false << false;
        QTest::newRow("maximised, asked for") << true << false;
    }
    void fullScreenGivesBackTheStateBefore()
    {
        QFETCH(bool, maximised);
        QFETCH(bool, held);
        Shown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        if (maximised) {
            shown.control.maximize();
            QTRY_VERIFY(shown.control.isMaximized());
        }
        QTest::qWait(200); // settled where the window manager put it
        const QRect before = shown.window.geometry();

        if (held)
            shown.control.holdFullScreen(true);
        else
            QVERIFY(shown.control.setFullScreen(true));
        QTRY_VERIFY(shown.fullScreen());
        if (held)
            shown.control.holdFullScreen(false);
        else
            QVERIFY(shown.control.setFullScreen(false));

        QTRY_VERIFY(!shown.control.isFullScreen());
        QCOMPARE(shown.control.isMaximized(), maximised);
        QTRY_COMPARE(shown.window.geometry(), before);
    }

    void closeFromTheSystem_data()
    {
        QTest::addColumn<bool>("preventClose");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        const QStringList altF4{"key", "alt+F4"};
        const QStringList managerClose{"-i", "-c", "{id}"};
        // Held, the window has the keyboard and sees Alt+F4 itself.
        QTest::newRow("Alt+F4, prevented: the handler asks") << true << "xdotool" << altF4;
        QTest::newRow("window manager's close, prevented: the handler asks") << true << "wmctrl" << managerClose;
        QTest::newRow("Alt+F4 closes an unlocked window") << false << "xdotool" << altF4;
        QTest::newRow("window manager's close closes an unlocked window") << false << "wmctrl" << managerClose;
    }
    void closeFromTheSystem()
    {
        QFETCH(bool, preventClose);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        Shown shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        shown.control.setPreventClose(preventClose);
        if (preventClose)
            shown.control.holdFullScreen(true);
        QVERIFY(shown.activate());
        QTRY_VERIFY(shown.window.isActive());

        arguments.replaceInStrings("{id}", hexId(shown.window));
        QVERIFY(tool(program, arguments));
        if (preventClose) {
            QTRY_COMPARE(shown.closeRequests, 1);
            QTest::qWait(200);
            QVERIFY(shown.window.isVisible());
            QVERIFY(shown.fullScreen());
        } else {
            QTRY_VERIFY(!shown.window.isVisible());
            QCOMPARE(shown.closeRequests, 0);
        }
    }
};

int main(int argc, char *argv[])
{
    Openbox openbox;
    if (!openbox.ready()) {
        qCritical("openbox did not start on the display");
        return 1;
    }
    QGuiApplication app(argc, argv);
    TestWindowControl test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowcontrol.moc"

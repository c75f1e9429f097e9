/*
 * Loads the application's real main window on a system that claims to be dark and checks in a
 * screenshot that standard controls still come out light. The dark theme and palette go in once,
 * before the window exists, and the saved theme returns at the end. The one test adds sample
 * controls to that window, so that they are drawn under its settings, and measures the pixel at
 * the centre of each.
 */
#include <QGuiApplication>
#include <QPalette>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformtheme.h>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <utility>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

namespace {

QPalette darkSystemPalette()
{
    QPalette dark;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
                            QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::ToolTipBase})
        dark.setColor(role, QColor(0x20, 0x20, 0x20));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        dark.setColor(role, QColor(0xEE, 0xEE, 0xEE));
    return dark;
}

// A desktop in dark mode, as the platform reports it to the controls' styles.
class DarkSystemTheme : public QPlatformTheme
{
public:
    Appearance appearance() const override { return Appearance::Dark; }
    // Other palette types get null, so only the general system palette is dark by this theme's own
    // word.
    const QPalette *palette(Palette type) const override { return type == SystemPalette ? &m_palette : nullptr; }

private:
    QPalette m_palette = darkSystemPalette();
};

} // namespace

// The application's window keeps its light look on a system in dark mode.
class TestLightLook : public QObject
{
    Q_OBJECT

    DarkSystemTheme m_darkTheme;
    QPlatformTheme *m_platformTheme = nullptr;

private slots:
    void initTestCase()
    {
        // The old pointer is kept because Qt holds the theme in a static that outlives this
        // object.
        m_platformTheme = std::exchange(QGuiApplicationPrivate::platform_theme, &m_darkTheme);
        // Swapping the pointer does not itself change the palette the application already has, so
        // the dark one is set as well.
        QGuiApplication::setPalette(darkSystemPalette());
    }
    // The test object is destroyed before the application; without this the static would point at
    // a dead member.
    void cleanupTestCase() { QGuiApplicationPrivate::platform_theme = m_platformTheme; }

    void controlsStayLightUnderADarkSystem()
    {
        // The style has to be chosen before any QML that imports the controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Basic"));

        QQmlApplicationEngine engine;
        engine.load(QUrl(QStringLiteral("qrc:/Quillo/Main.qml")));
        QVERIFY(!engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);

        // Controls as the screens use them, each filling a known place.
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            Item {
                anchors.fill: parent
                Pane { objectName: "pane"; x: 0; y: 0; width: 200; height: 100 }
                TextField { objectName: "field"; x: 220; y: 0; width: 200; height: 60 }
                Button { objectName: "button"; x: 440; y: 0; width: 200; height: 60 }
                Button { objectName: "disabledButton"; x: 660; y: 0; width: 200; height: 60; enabled: false }
            })",
                          QUrl(QStringLiteral("qrc:/Quillo/LightLookUnderTest.qml")));
        auto *controls = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(controls, qPrintable(component.errorString()));
        // The visual parent gives the root item its size through the anchor and puts it in the
        // scene; the QObject parent below makes the window's content item its owner.
        controls->setParentItem(window->contentItem());
        controls->setParent(window->contentItem());

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage shot = window->grabWindow();
        QVERIFY(!shot.isNull());
        for (const char *name : {"pane", "field", "button", "disabledButton"}) {
            auto *item = controls->findChild<QQuickItem *>(name);
            QVERIFY(item);
            const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
            // The grabbed image is in device pixels, the item in logical ones. The first button's
            // centre is (540, 30), which at a ratio of 2 is pixel (1080, 60).
            const QColor colour = shot.pixelColor((centre * shot.devicePixelRatio()).toPoint());
            // Lightness runs from 0 to 255, and the dark palette's background 0x20 gives 32, far
            // below the limit.
            QVERIFY2(colour.lightness() > 200, qPrintable(QStringLiteral("%1 is %2").arg(name, colour.name())));
        }
    }
};

QTEST_MAIN(TestLightLook)
#include "tst_lightlook.moc"

#include "ui/TintedIconProvider.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

// The screens' icons: one-colour shapes drawn in the colour each place asks for.
class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    // Drawn in a real window through the module as the screens use it: the
    // shape's pixels carry the colour, over a white ground.
    void anIconIsDrawnInItsColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("accent") << "play" << QColor("#007AFF");
        QTest::newRow("destructive") << "minus-circle" << QColor("#FF3B30");
        QTest::newRow("half-transparent black over white") << "house" << QColor::fromRgbF(0, 0, 0, 0.5);
    }
    void anIconIsDrawnInItsColour()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);

        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QStringLiteral(R"(
            import QtQuick
            import Quillo
            Window {
                width: 120
                height: 120
                color: "white"
                Icon { anchors.centerIn: parent; name: "%1"; color: "%2"; size: 96 }
            })")
                              .arg(name, colour.name(QColor::HexArgb))
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/Quillo/IconUnderTest.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QImage shot = window->grabWindow();

        // The inkiest pixel is where the shape is solid: it shows the colour
        // laid over the white ground.
        QColor inkiest = Qt::white;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (const QColor pixel = shot.pixelColor(x, y); pixel.lightness() < inkiest.lightness())
                    inkiest = pixel;
        const auto over = [&](float channel) { return channel * colour.alphaF() + (1 - colour.alphaF()); };
        const QColor expected = QColor::fromRgbF(over(colour.redF()), over(colour.greenF()), over(colour.blueF()));
        QVERIFY2(qAbs(inkiest.red() - expected.red()) <= 3 && qAbs(inkiest.green() - expected.green()) <= 3
                     && qAbs(inkiest.blue() - expected.blue()) <= 3,
                 qPrintable(QStringLiteral("drawn %1, expected %2").arg(inkiest.name(), expected.name())));
    }

    // The address names an icon of icons/ and nothing else.
    void addressesBeyondTheIconsAreRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("a file beside the icons") << "../Main/ff000000";
        QTest::newRow("a path inside the name") << "icons/play/ff000000";
        QTest::newRow("no colour") << "play";
        QTest::newRow("a short colour") << "play/f00";
        QTest::newRow("no such icon") << "no-such-icon/ff000000";
    }
    void addressesBeyondTheIconsAreRefused()
    {
        QFETCH(QString, id);
        TintedIconProvider icons;
        QSize size;
        QVERIFY(icons.requestImage(id, &size, QSize(24, 24)).isNull());
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"

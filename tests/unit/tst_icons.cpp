#include "KeepGlDriverLoaded.h"
#include "ui/TintedIconProvider.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <iterator>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

// The screens' icons: one-colour shapes drawn in the colour each place asks for.
class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { keepGlDriverLoaded(); }

    // Drawn in a real window through the module as the screens use it: each
    // shape's pixels carry its colour, over a white ground.
    void iconsAreDrawnInTheirColours()
    {
        struct Case {
            const char *name;
            QColor colour;
        };
        const Case cases[] = {
            {"play", QColor("#007AFF")}, // accent
            {"minus-circle", QColor("#FF3B30")}, // destructive
            {"house", QColor::fromRgbF(0, 0, 0, 0.5)}, // half-transparent black over white
        };
        constexpr int cell = 120;
        QString icons;
        for (int i = 0; i < int(std::size(cases)); ++i)
            icons += QStringLiteral("Icon { x: %1 + 12; y: 12; name: \"%2\"; color: \"%3\"; size: 96 }\n")
                         .arg(i * cell)
                         .arg(QLatin1String(cases[i].name), cases[i].colour.name(QColor::HexArgb));

        // The engine owns the window and ends it, as in the application.
        QQmlApplicationEngine engine;
        engine.loadData(QStringLiteral(R"(
            import QtQuick
            import Quillo
            Window {
                width: %1
                height: %2
                color: "white"
                visible: true
                %3
            })")
                            .arg(int(std::size(cases)) * cell)
                            .arg(cell)
                            .arg(icons)
                            .toUtf8(),
                        QUrl(QStringLiteral("qrc:/Quillo/IconUnderTest.qml")));
        QVERIFY(!engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage shot = window->grabWindow();

        for (int i = 0; i < int(std::size(cases)); ++i) {
            const QColor colour = cases[i].colour;
            // The inkiest pixel is where the shape is solid: it shows the
            // colour laid over the white ground.
            QColor inkiest = Qt::white;
            for (int y = 0; y < cell; ++y)
                for (int x = i * cell; x < (i + 1) * cell; ++x)
                    if (const QColor pixel = shot.pixelColor(x, y); pixel.lightness() < inkiest.lightness())
                        inkiest = pixel;
            const auto over = [&](float channel) { return channel * colour.alphaF() + (1 - colour.alphaF()); };
            const QColor expected = QColor::fromRgbF(over(colour.redF()), over(colour.greenF()), over(colour.blueF()));
            QVERIFY2(qAbs(inkiest.red() - expected.red()) <= 3 && qAbs(inkiest.green() - expected.green()) <= 3
                         && qAbs(inkiest.blue() - expected.blue()) <= 3,
                     qPrintable(QStringLiteral("%1: drawn %2, expected %3")
                                    .arg(QLatin1String(cases[i].name), inkiest.name(), expected.name())));
        }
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

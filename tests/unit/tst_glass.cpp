#include "KeepGlDriverLoaded.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

namespace {

// Fine black stripes on white, 2 px wide every 4 px, in a band across the
// window: a blur turns them into an even grey, an unblurred view keeps their
// contrast.
constexpr int bandTop = 60;
constexpr int bandBottom = 120;
// The glass over the band's lower part, its shadow falling on white below.
constexpr int glassX = 50;
constexpr int glassY = 72;
constexpr int glassWidth = 200;
constexpr int glassHeight = 56;

} // namespace

// The frosted glass the shell's bars float on: it shows what scrolls behind it
// blurred, inside its rounded outline, over a soft shadow.
class TestGlass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_engine.loadData(QStringLiteral(R"(
            import QtQuick
            import Quillo
            Window {
                width: 300
                height: 200
                color: "white"
                visible: true
                Rectangle {
                    id: content
                    anchors.fill: parent
                    color: "white"
                    Repeater {
                        model: 75
                        Rectangle { x: index * 4; y: %1; width: 2; height: %2; color: "black" }
                    }
                }
                Glass { backdrop: content; x: %3; y: %4; width: %5; height: %6 }
            })")
                              .arg(bandTop)
                              .arg(bandBottom - bandTop)
                              .arg(glassX)
                              .arg(glassY)
                              .arg(glassWidth)
                              .arg(glassHeight)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/Quillo/GlassUnderTest.qml")));
        QVERIFY(!m_engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        m_shot = window->grabWindow();
        QCOMPARE(m_shot.size(), QSize(300, 200));
    }

    void cleanupTestCase() { keepGlDriverLoaded(); }

    // Across a row inside the glass the stripes have become one grey; through
    // the glass's translucent fill alone they would differ by a quarter of
    // black.
    void theBackdropShowsThroughBlurred()
    {
        for (int y : {glassY + 8, glassY + 24}) {
            int lightest = 0;
            int darkest = 255;
            for (int x = glassX + glassHeight / 2; x < glassX + glassWidth - glassHeight / 2; ++x) {
                lightest = std::max(lightest, m_shot.pixelColor(x, y).lightness());
                darkest = std::min(darkest, m_shot.pixelColor(x, y).lightness());
            }
            QVERIFY2(lightest - darkest <= 12, qPrintable(QStringLiteral("row %1: lightness %2 to %3")
                                                              .arg(y)
                                                              .arg(darkest)
                                                              .arg(lightest)));
            // Still the grey of the stripes, not the fill alone.
            QVERIFY2(darkest < 225, qPrintable(QStringLiteral("row %1: lightness %2").arg(y).arg(darkest)));
        }
    }

    // Beyond the round corner, inside the glass's square, the stripes are as
    // sharp as anywhere else.
    void theCornersStayClear()
    {
        const int y = glassY + 1;
        const int white = m_shot.pixelColor(glassX, y).lightness(); // x = 50: a gap between stripes
        const int black = m_shot.pixelColor(glassX + 2, y).lightness(); // x = 52: a stripe
        QVERIFY2(white - black > 150, qPrintable(QStringLiteral("%1 against %2").arg(white).arg(black)));
    }

    // Just below the glass the white ground is shaded; far from it, it is not.
    void aShadowFallsBelow()
    {
        const int x = glassX + glassWidth / 2;
        QCOMPARE(m_shot.pixelColor(x, 195).lightness(), 255);
        const int below = m_shot.pixelColor(x, glassY + glassHeight + 3).lightness();
        QVERIFY2(below < 252, qPrintable(QString::number(below)));
        QVERIFY2(below > 225, qPrintable(QString::number(below)));
    }

private:
    QQmlApplicationEngine m_engine; // owns the window and ends it, as in the application
    QImage m_shot;
};

QTEST_MAIN(TestGlass)
#include "tst_glass.moc"

/*
 * Exercises a navigator that keeps two piles: pages in a QML stack above a fixed home page, and
 * layers, the dialogs and the lock page, that lie over all pages. One test pushes three pages,
 * removes one by pointer and checks that the rest keep their order and their own state. The other
 * opens three layers and follows the enabled flags and the focus downwards as each layer closes.
 * Both drive real QML items in a NavigatorWindow, so results that depend on transitions or
 * deferred deletion are polled, not read at once.
 */
#include "Await.h"
#include "KeepGlDriverLoaded.h"
#include "NavigatorWindow.h"

#include <QPointer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

namespace {
// Asks the QML stack itself by method name, so the answer does not come from the navigator under
// test. The result stays null if the call cannot be made.
QQuickItem *pageAt(NavigatorWindow &screen, int index)
{
    QQuickItem *page = nullptr;
    QMetaObject::invokeMethod(screen.pageStack(), "get", Q_RETURN_ARG(QQuickItem *, page), Q_ARG(int, index));
    return page;
}
// The pages above the home page, bottom to top.
QList<QQuickItem *> pagesOf(NavigatorWindow &screen)
{
    QList<QQuickItem *> pages;
    // Index 0 is the home page, so a depth of 1 gives an empty list.
    for (int index = 1; index < screen.navigator.depth(); ++index)
        pages.append(pageAt(screen, index));
    return pages;
}
} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { keepGlDriverLoaded(); }

    void removingAPageTakesOnlyThatPage_data()
    {
        QTest::addColumn<int>("removed"); // index among the three pages; -1: the home page, 3: not a page
        QTest::addColumn<QList<int>>("left");
        QTest::newRow("the top page") << 2 << QList<int>{0, 1};
        QTest::newRow("a middle page") << 1 << QList<int>{0, 2};
        QTest::newRow("the lowest page") << 0 << QList<int>{1, 2};
        QTest::newRow("the home page stays") << -1 << QList<int>{0, 1, 2};
        QTest::newRow("something that is no page") << 3 << QList<int>{0, 1, 2};
    }
    void removingAPageTakesOnlyThatPage()
    {
        QFETCH(int, removed);
        QFETCH(QList<int>, left);

        NavigatorWindow screen;
        screen.window()->show(); // the stack's transitions run only in a shown window
        QList<QPointer<QQuickItem>> pages;
        for (int page = 0; page < 3; ++page) {
            pages.append(screen.navigator.push("LoadingView"));
            pages.last()->setObjectName(QString::number(page)); // state of its own, which must survive
        }
        // The removal has to meet a settled stack, with the push transitions finished.
        QTRY_VERIFY(!screen.pageStack()->property("busy").toBool());
        // A live item that was never pushed: it tests an unknown item, which is a different case
        // from null.
        QQuickItem notAPage;
        QQuickItem *target = removed == -1 ? pageAt(screen, 0)
                           : removed == 3  ? &notAPage
                                           : pages[removed].data();
        screen.navigator.remove(target);

        QList<QQuickItem *> expected;
        for (int page : left)
            expected.append(pages[page]);
        QTRY_COMPARE(pagesOf(screen), expected);
        // The depth counts the home page too, so two pages left give 3.
        QCOMPARE(screen.navigator.depth(), 1 + int(left.size()));
        for (int page = 0; page < 3; ++page) {
            if (!left.contains(page))
                QTRY_VERIFY(!pages[page]); // released once off the stack
        }
        // Leaves time for deferred deletions, so the names below are read from pages that have
        // outlived them.
        QTest::qWait(50);
        for (int page : left)
            QCOMPARE(pages[page]->objectName(), QString::number(page));
        QTRY_VERIFY(screen.topPage()->isVisible());
        QCOMPARE(screen.topPage(), expected.last());
    }

    // Dialogs and the lock page lie over the pages, newest on top; only the
    // top one takes input, and the next one down takes it back when it goes.
    void onlyTheTopLayerTakesInput()
    {
        NavigatorWindow screen;
        QQuickItem *pages = screen.stack->property("pages").value<QQuickItem *>();
        auto first = screen.navigator.openDialog("ConfirmDialog", {{"title", "first"}});
        auto *lock = qobject_cast<QQuickItem *>(screen.navigator.showLockPage(nullptr));
        auto second = screen.navigator.openDialog("ConfirmDialog", {{"title", "second"}});
        const QList<QQuickItem *> layers = screen.navigator.layers();
        QCOMPARE(layers.size(), 3);
        QCOMPARE(layers[0]->property("title").toString(), QStringLiteral("first"));
        QCOMPARE(layers[1], lock);
        QCOMPARE(layers[2]->property("title").toString(), QStringLiteral("second"));
        // Lists the flags from the bottom up: the page area first, then the layers. {false, false,
        // false, true} therefore means pages, first dialog and lock page off, second dialog on.
        const auto enabled = [&] {
            QList<bool> flags{pages->isEnabled()};
            for (QQuickItem *layer : screen.navigator.layers())
                flags << layer->isEnabled();
            return flags;
        };
        QCOMPARE(enabled(), (QList<bool>{false, false, false, true}));
        QVERIFY(layers[2]->hasActiveFocus());

        screen.navigator.remove(lock); // no page: stays
        QCOMPARE(screen.navigator.layers().size(), 3);

        QVERIFY(QMetaObject::invokeMethod(layers[2], "confirm"));
        QCOMPARE(test::await(std::move(second)), std::optional<QVariant>(true));
        QCOMPARE(enabled(), (QList<bool>{false, false, true}));
        QVERIFY(lock->hasActiveFocus());

        screen.navigator.hideLockPage(lock);
        QCOMPARE(enabled(), (QList<bool>{false, true}));
        QVERIFY(layers[0]->hasActiveFocus());
        QVERIFY(QMetaObject::invokeMethod(layers[0], "cancel"));
        QCOMPARE(test::await(std::move(first)), std::optional<QVariant>(false));
        QCOMPARE(enabled(), QList<bool>{true});
        QVERIFY(pages->hasActiveFocus());
        // The items of closed layers may linger under the layer area after the navigator has
        // dropped them, hence the polling.
        QTRY_VERIFY(screen.stack->property("layerArea").value<QQuickItem *>()->childItems().isEmpty());
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"

/*
 * Tests the history tab at three levels: the status text and progress of a single entry, the row
 * changes its list model makes when the store changes, and the whole tab created from QML. Tests
 * that need a store first point Preferences at a fresh temporary folder, then load or write the
 * history and read the list back. Store calls are asynchronous, so test::await runs each one to
 * its end before the next step.
 */
#include "Await.h"
#include "FakeClock.h"
#include "RecordingScreens.h"
#include "history/HistoryEntry.h"
#include "history/WatchHistory.h"
#include "settings/Preferences.h"
#include "ui/HistoryTabController.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the module's static plugin so that the linker keeps it in the test binary.
Q_IMPORT_QML_PLUGIN(QuilloPlugin)

namespace {

// The visible item of the tab whose text is `text`, or nullptr.
QQuickItem *withText(QQuickItem *root, const QString &text)
{
    // An item without a text property yields an empty string here, so it is passed over for a
    // non-empty text. isVisible() is also false when a parent is hidden.
    for (QQuickItem *item : root->findChildren<QQuickItem *>())
        if (item->property("text").toString() == text && item->isVisible())
            return item;
    return nullptr;
}

// The default position is half of the fixed duration. Another position for the same key changes
// the status text but not the identity of the row.
HistoryEntry watched(const QString &key, qint64 positionMs = 65000)
{
    return HistoryEntry(key, "视频 " + key, "", key, 1, "视频 " + key, positionMs, 130000);
}

QStringList keys(const HistoryListModel &model)
{
    // Reads through data() and the role, as a view does, so the order compared is the one on
    // screen.
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.append(model.data(model.index(row), HistoryListModel::KeyRole).toString());
    return keys;
}

} // namespace

class TestHistoryTab : public QObject
{
    Q_OBJECT

private slots:
    void rowTexts_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("progress");

        QTest::newRow("half way today") << qint64(65000) << qint64(130000) << 0 << "看到 1:05 / 2:10 · 今天" << 0.5;
        // Position 0 stands for a finished video, so the strip is full, not empty.
        QTest::newRow("finished yesterday") << qint64(0) << qint64(600000) << 1 << "已看完 · 昨天" << 1.0;
        // A duration of 0 must give 0.0 and not a division by zero.
        QTest::newRow("no duration: empty strip") << qint64(5000) << qint64(0) << 3 << "看到 0:05 / 0:00 · 3 天前" << 0.0;
        // 3725000 / 3600000 is about 1.03, so the progress stops at 1.0 while the text keeps the
        // real position.
        QTest::newRow("position past the end is clamped")
            << qint64(3725000) << qint64(3600000) << 0 << "看到 1:02:05 / 1:00:00 · 今天" << 1.0;
        // The missing duration wins over "finished" for the strip, but not for the text.
        QTest::newRow("finished but no duration") << qint64(0) << qint64(0) << 0 << "已看完 · 今天" << 0.0;
    }
    void rowTexts()
    {
        QFETCH(qint64, positionMs);
        QFETCH(qint64, durationMs);
        QFETCH(int, daysAgo);
        QFETCH(QString, status);
        QFETCH(double, progress);

        FakeClock clock;
        // Five past midnight against entries from 23:59: for "yesterday" just six minutes have
        // passed, so the days must be counted by calendar date and not in spans of 24 hours.
        clock.set(QDateTime(QDate(2026, 12, 15), QTime(0, 5)));
        const qint64 updatedAt = QDateTime(QDate(2026, 12, 15).addDays(-daysAgo), QTime(23, 59)).toMSecsSinceEpoch();
        const HistoryEntry entry("BV1", "小熊过河", "", "BV1", 7, "第1集", positionMs, durationMs, updatedAt);
        QCOMPARE(HistoryTabController::_status(entry), status);
        QCOMPARE(HistoryTabController::_progress(entry), progress);
    }

    // A change of the store changes only the rows it touches: every other
    // row keeps its identity (a persistent index, as a view holds for its
    // delegates, still points at the same video) and nothing is reset.
    void rowsFollowTheStoreByDifference_data()
    {
        QTest::addColumn<QString>("recorded"); // empty: the history is cleared
        QTest::addColumn<QStringList>("after");
        QTest::newRow("a new video on top") << "BVn" << QStringList{"BVn", "BVa", "BVb", "BVc"};
        QTest::newRow("a watched video moves up") << "BVc" << QStringList{"BVc", "BVa", "BVb"};
        QTest::newRow("the top video again") << "BVa" << QStringList{"BVa", "BVb", "BVc"};
        QTest::newRow("cleared") << "" << QStringList{};
    }
    void rowsFollowTheStoreByDifference()
    {
        QFETCH(QString, recorded);
        QFETCH(QStringList, after);

        QTemporaryDir prefs;
        Preferences::useFolder(prefs.path());
        WatchHistory history;
        test::await(history.load());
        // The latest record goes on top, so recording BVc, BVb, BVa lists them as BVa, BVb, BVc.
        for (const char *key : {"BVc", "BVb", "BVa"})
            test::await(history.record(watched(key)));
        RecordingScreens screens;
        HistoryTabController tab(history, screens);
        HistoryListModel &model = *tab.rows();
        const QStringList before{"BVa", "BVb", "BVc"};
        QCOMPARE(keys(model), before);

        // Checks the model's signals and indexes during the change below, and reports a breach as
        // a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Filled in row order, so held[i] belongs to before[i]; the loop at the end relies on
        // this.
        QList<QPersistentModelIndex> held;
        for (int row = 0; row < model.rowCount(); ++row)
            held.append(QPersistentModelIndex(model.index(row)));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        if (recorded.isEmpty())
            test::await(history.clear());
        else
            test::await(history.record(watched(recorded, 99000)));

        QCOMPARE(keys(model), after);
        QCOMPARE(model.count(), after.size());
        QCOMPARE(resets.size(), 0);
        // With BVc recorded, its index must go from row 2 to 0 and BVa's from 0 to 1; after a
        // clear each held index must be invalid.
        for (int i = 0; i < before.size(); ++i) {
            const QString &key = before.at(i);
            QCOMPARE(held.at(i).isValid(), after.contains(key));
            if (after.contains(key))
                QCOMPARE(held.at(i).row(), after.indexOf(key));
        }
        // Only the recorded video's own texts changed.
        for (const QList<QVariant> &change : std::as_const(changes))
            QCOMPARE(keys(model).at(change.at(0).toModelIndex().row()), recorded);
    }

    void clearingAsksFirst_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void clearingAsksFirst()
    {
        QFETCH(bool, confirmed);
        QTemporaryDir prefs;
        Preferences::useFolder(prefs.path());
        WatchHistory history;
        test::await(history.load());
        test::await(history.record(watched("BVa")));
        RecordingScreens screens;
        HistoryTabController tab(history, screens);

        // The task stops at the question, so the answer has to come before the await, which could
        // not finish otherwise.
        auto clear = tab._confirmClear();
        QVERIFY(screens.answer(confirmed));
        test::await(std::move(clear));
        QCOMPARE(screens.log, QStringList{"confirm 清空历史"});
        QVERIFY(screens.questions.value(0).destructive);
        QTRY_COMPARE(tab.rows()->count(), confirmed ? 0 : 1);
        QCOMPARE(history.entries().isEmpty(), confirmed);
    }

    // A new start on a stored history: the tab lists it as soon as it exists,
    // without waiting for anything to be played.
    void storedHistoryShowsAtOnce()
    {
        QTemporaryDir prefs;
        Preferences::useFolder(prefs.path());
        const HistoryEntry bear("BV1", "小熊过河", "", "BV1", 7, "第1集", 65000, 130000);
        const HistoryEntry panda("BV2", "熊猫唱歌", "", "BV2", 8, "熊猫唱歌", 0, 90000);
        // Written straight to the settings before the tab exists, so the tab has to load the
        // history by itself.
        Preferences::store().setValue("watch_history", QString::fromUtf8("[" + bear.toJson() + "," + panda.toJson() + "]"));

        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl("qrc:/Quillo/HistoryTab.qml"));
        // create() hands ownership to the caller. Declared after the engine and the component, the
        // tab is destroyed before them.
        std::unique_ptr<QObject> tab(component.create());
        QVERIFY2(tab, qPrintable(component.errorString()));
        auto *root = qobject_cast<QQuickItem *>(tab.get());

        QQuickItem *list = nullptr;
        // The list is found by its C++ class name, as the class has no public header.
        for (QQuickItem *item : root->findChildren<QQuickItem *>())
            if (item->inherits("QQuickListView"))
                list = item;
        QVERIFY(list);
        QCOMPARE(list->property("count").toInt(), 2);
        QVERIFY(list->isVisible());
        QVERIFY(withText(root, "清空"));
        // The text for an empty history may exist in the tree, as long as it is hidden.
        QVERIFY(!withText(root, "还没有看过视频"));
    }
};

QTEST_MAIN(TestHistoryTab)
#include "tst_historytab.moc"

// One watch-history record with the history full (200 entries), until the
// preference file holds it, against writing the same text with QSettings
// directly. Record by record in turn, so that both sides meet the disk in the
// same state: WatchHistory.record awaited to its end (its writer thread has
// encoded the list and synced the store), then the text it wrote set and
// synced on a QSettings of our own, over a file of its own.
//
// usage: history_record OURS_FOLDER REFERENCE_FOLDER   (two fresh folders)
// prints "ours <ms>" and "reference <ms>" per record; both files end with the
// same watch_history value.
#include "BenchAwait.h"
#include "history/WatchHistory.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <cstdio>

namespace {

// Enough records that the p99 is not two or three writes the disk happened to delay.
constexpr int records = 600;
const QString historyKey = QStringLiteral("watch_history");
constexpr qint64 startMs = 1733900000000;

QString storeFile(const QString &folder)
{
    return folder + QStringLiteral("/quillo.ini");
}

// The stored text of a list, as the history's writer puts it under its key.
QString historyText(const QList<HistoryEntry> &entries)
{
    QByteArrayList objects;
    for (const HistoryEntry &entry : entries)
        objects.append(entry.toJson());
    return QString::fromUtf8('[' + objects.join(',') + ']');
}

QString bvidOf(int n)
{
    return QStringLiteral("BV1hs4y1x7%1").arg(n, 3, 10, QLatin1Char('0'));
}

HistoryEntry entryOf(int n, qint64 positionMs, qint64 updatedAt, HistoryEntry::EpPositions positions = {})
{
    const QString bvid = bvidOf(n);
    return HistoryEntry(bvid, QStringLiteral("汪汪队立大功 第%1季 救援行动合集").arg(1 + n % 7),
                        QStringLiteral("https://i0.hdslb.com/bfs/archive/%1.jpg")
                            .arg(QString::number(qHash(bvid), 16).repeated(3)),
                        bvid, 30000000 + n * 10 + 1, QStringLiteral("第%1集 巨型海藻").arg(1 + n % 5), positionMs,
                        660000, updatedAt, std::move(positions));
}

// A full history, most recent first: series with a few episodes watched.
QList<HistoryEntry> fullHistory()
{
    QList<HistoryEntry> entries;
    for (int n = 0; n < WatchHistory::capacity; ++n) {
        HistoryEntry::EpPositions positions;
        for (int part = 1; part <= 1 + n % 5; ++part)
            positions.insert(HistoryEntry::positionKey(bvidOf(n), 30000000 + n * 10 + part), part * 61000);
        entries.append(entryOf(n, 61000, startMs - n * 60000, positions));
    }
    return entries;
}

// What the player records while it plays: positions of videos already listed.
HistoryEntry recording(int k)
{
    return entryOf((k * 37) % WatchHistory::capacity, 65000 + k * 5000, startMs + k * 5000);
}

void seed(const QString &folder)
{
    QDir().mkpath(folder);
    QSettings store(storeFile(folder), QSettings::IniFormat);
    store.setValue(historyKey, historyText(fullHistory()));
    store.sync();
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString oursFolder = app.arguments().value(1);
    const QString referenceFolder = app.arguments().value(2);
    if (oursFolder.isEmpty() || referenceFolder.isEmpty())
        qFatal("usage: history_record OURS_FOLDER REFERENCE_FOLDER");
    seed(oursFolder);
    seed(referenceFolder);

    Preferences::useFolder(oursFolder);
    WatchHistory history;
    bench::await(history.load());
    if (history.entries().size() != WatchHistory::capacity)
        qFatal("the history did not load");
    QSettings reference(storeFile(referenceFolder), QSettings::IniFormat);

    for (int k = 0; k < records; ++k) {
        QElapsedTimer timer;
        timer.start();
        bench::await(history.record(recording(k)));
        std::printf("ours %.6f\n", msSince(timer));

        const QString text = historyText(history.entries());
        timer.start();
        reference.setValue(historyKey, text);
        reference.sync();
        std::printf("reference %.6f\n", msSince(timer));
        if (reference.status() != QSettings::NoError)
            qFatal("the reference could not write");
    }
    return 0;
}

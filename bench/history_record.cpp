// One watch-history record with the history full (200 entries), until the
// preference file holds it: WatchHistory.record awaited to its end (its
// writer thread has encoded the list and synced the store), or the same
// text set and synced with a QSettings of our own.
//
// usage: history_record ours|reference FOLDER
// FOLDER is a fresh preference folder; both sides leave the same
// watch_history value in FOLDER/quillo.ini. Prints "sample <ms>" per record.
#include "BenchAwait.h"
#include "history/WatchHistory.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int records = 200;
const QString historyKey = QStringLiteral("watch_history");
constexpr qint64 startMs = 1733900000000;

QString storeFile(const QString &folder)
{
    return folder + QStringLiteral("/quillo.ini");
}

// The stored text of a list: what the history's writer puts under its key.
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

// A full history, most recent first: series with a few episodes watched.
QList<HistoryEntry> fullHistory()
{
    QList<HistoryEntry> entries;
    for (int n = 0; n < WatchHistory::capacity; ++n) {
        const QString bvid = bvidOf(n);
        HistoryEntry::EpPositions positions;
        for (int part = 1; part <= 1 + n % 5; ++part)
            positions.insert(HistoryEntry::positionKey(bvid, 30000000 + n * 10 + part), part * 61000);
        entries.append(HistoryEntry(bvid, QStringLiteral("汪汪队立大功 第%1季 救援行动合集").arg(1 + n % 7),
                                    QStringLiteral("https://i0.hdslb.com/bfs/archive/%1.jpg")
                                        .arg(QString::number(qHash(bvid), 16).repeated(3)),
                                    bvid, 30000000 + n * 10 + 1, QStringLiteral("第%1集 巨型海藻").arg(1 + n % 5),
                                    61000, 660000, startMs - n * 60000, positions));
    }
    return entries;
}

// What the player records while it plays: positions of videos already listed.
HistoryEntry recording(int k)
{
    const int n = (k * 37) % WatchHistory::capacity;
    const QString bvid = bvidOf(n);
    return HistoryEntry(bvid, QStringLiteral("汪汪队立大功 第%1季 救援行动合集").arg(1 + n % 7),
                        QStringLiteral("https://i0.hdslb.com/bfs/archive/%1.jpg")
                            .arg(QString::number(qHash(bvid), 16).repeated(3)),
                        bvid, 30000000 + n * 10 + 1, QStringLiteral("第%1集 巨型海藻").arg(1 + n % 5),
                        65000 + k * 5000, 660000, startMs + k * 5000);
}

void seed(const QString &folder)
{
    QSettings store(storeFile(folder), QSettings::IniFormat);
    store.setValue(historyKey, historyText(fullHistory()));
    store.sync();
}

void report(double ms)
{
    std::printf("sample %.6f\n", ms);
}

void runOurs(const QString &folder)
{
    Preferences::useFolder(folder);
    WatchHistory history;
    bench::await(history.load());
    if (history.entries().size() != WatchHistory::capacity)
        qFatal("the history did not load");
    for (int k = 0; k < records; ++k) {
        QElapsedTimer timer;
        timer.start();
        bench::await(history.record(recording(k)));
        report(timer.nsecsElapsed() / 1e6);
    }
}

void runReference(const QString &folder)
{
    // The texts the history would write, made beforehand with its own code.
    QStringList texts;
    {
        QTemporaryDir scratch;
        seed(scratch.path());
        Preferences::useFolder(scratch.path());
        WatchHistory history;
        bench::await(history.load());
        for (int k = 0; k < records; ++k) {
            bench::await(history.record(recording(k)));
            texts.append(historyText(history.entries()));
        }
        Preferences::useFolder(QString());
    }
    QSettings store(storeFile(folder), QSettings::IniFormat);
    for (const QString &text : texts) {
        QElapsedTimer timer;
        timer.start();
        store.setValue(historyKey, text);
        store.sync();
        if (store.status() != QSettings::NoError)
            qFatal("the reference could not write");
        report(timer.nsecsElapsed() / 1e6);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString side = app.arguments().value(1);
    const QString folder = app.arguments().value(2);
    if ((side != QLatin1String("ours") && side != QLatin1String("reference")) || folder.isEmpty())
        qFatal("usage: history_record ours|reference FOLDER");
    seed(folder);
    if (side == QLatin1String("ours"))
        runOurs(folder);
    else
        runReference(folder);
    return 0;
}

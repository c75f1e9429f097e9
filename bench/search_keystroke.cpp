// One keystroke of the search over 10,000 curated titles, either as the app
// matches it (SearchController over the catalogue that Library fetched from
// the simulated service) or as a plain loop of case-insensitive contains
// over the same titles. Queries are typed one character at a time and taken
// back the same way; the step that empties the field matches nothing and is
// not a sample.
//
// usage: search_keystroke ours|reference
// prints "sample <ms>" per keystroke, then "results <total found>" so that
// both sides can be seen to find the same videos.
#include "BenchTitles.h"
#include "SignedInClient.h"
#include "SimCatalogue.h"
#include "base/Clock.h"
#include "library/Library.h"
#include "ui/SearchController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>

namespace {

constexpr int videoCount = 10000;
constexpr int perFolder = 200; // what one folder yields: five pages of 40

// What a child types: Chinese and Latin, names, episodes, a space inside.
const QStringList queries{"小猪佩奇", "peppa pig", "汪汪队", "Baby Shark", "第3集", "恐龙", "ABC",
                          "paw", "儿歌", "super simple", "睡前故事", "s2e1", "熊出没", "Blue"};

// The catalogue loads five pages a folder, 300 ms apart; none of that is measured.
class NoWaitClock : public Clock
{
public:
    QCoro::Task<> sleep(std::chrono::milliseconds) override { co_return; }
};

// Every prefix of every query, typed and then taken back, as the field holds it.
QStringList fieldTexts()
{
    QStringList texts;
    for (const QString &query : queries) {
        for (qsizetype n = 1; n <= query.size(); ++n)
            texts.append(query.left(n));
        for (qsizetype n = query.size() - 1; n >= 0; --n)
            texts.append(query.left(n));
    }
    return texts;
}

void report(double ms)
{
    std::printf("sample %.6f\n", ms);
}

qsizetype runOurs(const QList<VideoItem> &videos)
{
    ServiceFixture service;
    SimCatalogue catalogue(service.sim);
    QList<SimCatalogue::Video> simVideos;
    for (const VideoItem &video : videos)
        simVideos.append({video.bvid(), video.title(), int(video.duration())});
    QList<SimCatalogue::Folder> folders;
    for (qsizetype first = 0; first < videos.size(); first += perFolder) {
        SimCatalogue::Folder folder{900000 + first, QStringLiteral("儿童动画%1").arg(first / perFolder), {}};
        for (qsizetype n = first; n < std::min(first + perFolder, videos.size()); ++n)
            folder.bvids.append(videos[n].bvid());
        folders.append(folder);
    }
    catalogue.setVideos(simVideos);
    catalogue.setFolders(folders);

    NoWaitClock clock;
    Clock::install(&clock);
    auto client = signedInClient(service);
    Library library(*client);
    SearchController search(library);
    QEventLoop loading;
    QObject::connect(&search, &SearchController::changed, &loading, [&] {
        if (!search.loading())
            loading.quit();
    });
    search.classBegin();
    search.componentComplete(); // as QML builds the view: the catalogue loads
    if (search.loading())
        loading.exec();
    Clock::install(nullptr);
    if (search.loading() || library.all().size() != videos.size())
        qFatal("the catalogue did not load: %s", qPrintable(search.message()));

    qsizetype found = 0;
    for (const QString &text : fieldTexts()) {
        QElapsedTimer timer;
        timer.start();
        search.setQuery(text);
        const qint64 ns = timer.nsecsElapsed();
        if (!text.trimmed().isEmpty()) {
            report(ns / 1e6);
            found += search.results()->count();
        }
    }
    return found;
}

qsizetype runReference(const QList<VideoItem> &videos)
{
    qsizetype found = 0;
    for (const QString &text : fieldTexts()) {
        if (text.trimmed().isEmpty())
            continue;
        QElapsedTimer timer;
        timer.start();
        const QString query = text.trimmed();
        QList<VideoItem> matches;
        for (const VideoItem &video : videos)
            if (video.title().contains(query, Qt::CaseInsensitive))
                matches.append(video);
        const qint64 ns = timer.nsecsElapsed();
        report(ns / 1e6);
        found += matches.size();
    }
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString side = app.arguments().value(1);
    if (side != QLatin1String("ours") && side != QLatin1String("reference"))
        qFatal("usage: search_keystroke ours|reference");
    const QList<VideoItem> videos = BenchTitles::videos(videoCount);
    const qsizetype found = side == QLatin1String("ours") ? runOurs(videos) : runReference(videos);
    std::printf("results %lld\n", static_cast<long long>(found));
    return 0;
}

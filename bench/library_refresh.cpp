// One Library.refresh of 10 keyword folders of 3 pages each against the
// simulated service, which answers at once, on the real clock: what remains
// is the pacing the service's rules ask for and what the app adds to it.
//
// usage: library_refresh
// prints "sample <ms>", then "folders <n>" and "pages <n>" as the service
// saw them, from which the pacing floor is counted.
#include "BenchAwait.h"
#include "SignedInClient.h"
#include "SimCatalogue.h"
#include "library/Library.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int folderCount = 10;
constexpr int videosPerFolder = 100; // pages of 40, 40 and 20
const QString resourceListPath = QStringLiteral("/x/v3/fav/resource/list");

void fill(SimCatalogue &catalogue)
{
    QList<SimCatalogue::Video> videos;
    QList<SimCatalogue::Folder> folders;
    for (int f = 0; f < folderCount; ++f) {
        const QList<SimCatalogue::Video> series = SimCatalogue::series(
            QStringLiteral("BV1rf%1x").arg(f), QStringLiteral("儿童动画 第%1部").arg(f + 1), videosPerFolder);
        videos += series;
        folders.append({800000 + f, QStringLiteral("儿童动画%1").arg(f + 1), SimCatalogue::bvidsOf(series)});
    }
    catalogue.setVideos(videos);
    catalogue.setFolders(folders);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ServiceFixture service;
    SimCatalogue catalogue(service.sim);
    fill(catalogue);
    auto client = signedInClient(service);
    Library library(*client);

    QElapsedTimer timer;
    timer.start();
    bench::await(library.refresh());
    const qint64 ns = timer.nsecsElapsed();

    if (library.all().size() != folderCount * videosPerFolder)
        qFatal("the refresh did not bring every video");
    std::printf("sample %.6f\n", ns / 1e6);
    std::printf("folders %lld\n", static_cast<long long>(library.folders().size()));
    std::printf("pages %lld\n", static_cast<long long>(service.sim.requestsTo(resourceListPath).size()));
    return 0;
}

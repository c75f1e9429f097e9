// One keystroke of the search over 10,000 curated titles as the app matches
// it (SearchController over the catalogue that Library fetched from the
// simulated service), against a plain loop of case-insensitive contains over
// the same titles. Queries are typed one character at a time and taken back
// the same way, each keystroke timed on both sides in turn (which goes first
// alternates), and both must find the same videos. The step that empties the
// field matches nothing and is not a sample.
//
// usage: search_keystroke
// prints "ours <ms>" and "reference <ms>" per keystroke.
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
const QStringList queries{"小猪佩奇", "peppa pig", "汪汪队", "Baby Shark", "第3集", "恐龙", "ABC", "paw", "儿歌",
                          "super simple", "睡前故事", "s2e1", "熊出没", "Blue", "小马宝莉", "托马斯", "bluey",
                          "numberblocks", "第12集", "S3E", "儿童动画", "英文版", "洗澡歌", "learn colors",
                          "恐龙乐园", "超级飞侠", "Cocomelon", "西游记", "神奇校车", "phonics", "睡前",
                          "ABC字母歌", "s1e5", "巧虎", "Pinkfong", "hey duggee", "中英双语", "葫芦兄弟",
                          "猫和老鼠", "1080p"};

// The catalogue loads five pages a folder, 300 ms apart; none of that is measured.
class NoWaitClock : public Clock
{
public:
    QCoro::Task<> sleep(std::chrono::milliseconds) override { co_return; }
};

// Every prefix of every query, typed and then taken back, as the field holds
// it; the whole typing three times, so that the p99 is not a handful of
// keystrokes that the machine happened to preempt.
QStringList fieldTexts()
{
    QStringList typing;
    for (const QString &query : queries) {
        for (qsizetype n = 1; n <= query.size(); ++n)
            typing.append(query.left(n));
        for (qsizetype n = query.size() - 1; n >= 0; --n)
            typing.append(query.left(n));
    }
    return typing + typing + typing;
}

QList<VideoItem> plainMatch(const QList<VideoItem> &videos, const QString &text)
{
    const QString query = text.trimmed();
    QList<VideoItem> matches;
    for (const VideoItem &video : videos)
        if (video.title().contains(query, Qt::CaseInsensitive))
            matches.append(video);
    return matches;
}

QStringList bvids(const QList<VideoItem> &videos)
{
    QStringList list;
    for (const VideoItem &video : videos)
        list.append(video.bvid());
    return list;
}

void fill(SimCatalogue &catalogue, const QList<VideoItem> &videos)
{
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
}

// Opens the search as the view does and waits until the catalogue is loaded.
void open(SearchController &search)
{
    QEventLoop loading;
    QObject::connect(&search, &SearchController::changed, &loading, [&] {
        if (!search.loading())
            loading.quit();
    });
    search.classBegin();
    search.componentComplete();
    if (search.loading())
        loading.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QList<VideoItem> videos = BenchTitles::videos(videoCount);

    ServiceFixture service;
    SimCatalogue catalogue(service.sim);
    fill(catalogue, videos);
    NoWaitClock clock;
    Clock::install(&clock);
    auto client = signedInClient(service);
    Library library(*client);
    SearchController search(library);
    open(search);
    Clock::install(nullptr);
    if (search.loading() || library.all().size() != videos.size())
        qFatal("the catalogue did not load: %s", qPrintable(search.message()));

    int keystroke = 0;
    for (const QString &text : fieldTexts()) {
        if (text.trimmed().isEmpty()) {
            search.setQuery(text);
            continue;
        }
        double oursMs = 0;
        double referenceMs = 0;
        QList<VideoItem> matches;
        const auto ours = [&] {
            QElapsedTimer timer;
            timer.start();
            search.setQuery(text);
            oursMs = timer.nsecsElapsed() / 1e6;
        };
        const auto reference = [&] {
            QElapsedTimer timer;
            timer.start();
            matches = plainMatch(videos, text);
            referenceMs = timer.nsecsElapsed() / 1e6;
        };
        if (keystroke++ % 2 == 0) {
            ours();
            reference();
        } else {
            reference();
            ours();
        }
        if (bvids(search.results()->videos()) != bvids(matches))
            qFatal("the two sides found different videos for \"%s\"", qPrintable(text));
        std::printf("ours %.6f\nreference %.6f\n", oursMs, referenceMs);
    }
    return 0;
}

// Quillo against the simulated service, with a preference store of its own:
// the whole product without an account. Never installed as the product.
#include "DemoVitals.h"
#include "SimCatalogue.h"
#include "SimMedia.h"
#include "SimDemoTvs.h"
#include "SimService.h"
#include "SimVideos.h"
#include "app/Startup.h"
#include "base/AppError.h"
#include "service/BiliClient.h"
#include "settings/Preferences.h"
#include "ui/Navigator.h"
#include "ui/RootController.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

namespace {

// The sim's videos with several episodes lead the cartoon folder, so the demo
// shows the episode panel and the step to the next episode.
QStringList leadWithEpisodeVideos(SimCatalogue &catalogue)
{
    const QList<SimCatalogue::Video> added = {
        {SimVideos::multiPart, QStringLiteral("汪汪队立大功 救援三部曲"), 1994},
        {SimVideos::season[0], QStringLiteral("海底小纵队 第1集 巨型海藻"), 660},
    };
    QStringList bvids;
    for (const SimCatalogue::Video &video : added)
        bvids.append(video.bvid);
    catalogue.setVideos(catalogue.videos() + added);
    QList<SimCatalogue::Folder> folders = catalogue.folders();
    for (SimCatalogue::Folder &folder : folders) {
        if (folder.title == QStringLiteral("儿童动画"))
            folder.bvids = bvids + folder.bvids;
    }
    catalogue.setFolders(folders);
    return bvids;
}

// A song with a Latin title at the head of the English folder, so a search
// can be typed in either case.
void addLatinTitle(SimCatalogue &catalogue)
{
    const SimCatalogue::Video song{QStringLiteral("BV1Eg4y1k7S1"), QStringLiteral("Twinkle Twinkle Little Star 小星星"),
                                   96};
    catalogue.setVideos(catalogue.videos() + QList<SimCatalogue::Video>{song});
    QList<SimCatalogue::Folder> folders = catalogue.folders();
    for (SimCatalogue::Folder &folder : folders) {
        if (folder.title == QStringLiteral("儿童英语"))
            folder.bvids.prepend(song.bvid);
    }
    catalogue.setFolders(folders);
}

// "1280x720@30:40": size, frames a second and seconds of the clip every video plays.
std::optional<SimMedia::Clip> parseClip(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)@(\\d+):(\\d+)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return SimMedia::Clip{match.captured(4).toInt(), QSize(match.captured(1).toInt(), match.captured(2).toInt()),
                          match.captured(3).toInt()};
}

// The account's folders give way to `count` videos in folders of 200, the
// most a folder shows: a grid of that many cards, for measuring.
void fillWithCards(SimCatalogue &catalogue, int count)
{
    constexpr int perFolder = 200;
    QList<SimCatalogue::Video> videos = catalogue.videos();
    QList<SimCatalogue::Folder> folders;
    for (int n = 0; n * perFolder < count; ++n) {
        const QList<SimCatalogue::Video> batch = SimCatalogue::series(
            QStringLiteral("BV1Cd%1y1k7C").arg(n), QStringLiteral("动画大全%1").arg(n + 1),
            std::min(perFolder, count - n * perFolder));
        videos += batch;
        folders.append(
            {704020018 + 100 * n, QStringLiteral("儿童动画大全%1").arg(n + 1), SimCatalogue::bvidsOf(batch)});
    }
    for (const SimCatalogue::Folder &folder : catalogue.folders())
        if (folder.ownerMid != 0) // the preview mode's public folders stay
            folders.append(folder);
    catalogue.setVideos(videos);
    catalogue.setFolders(folders);
}

// Opens the video once the gate has let the stored session in: a start
// straight into playback for tests that drive the demo without its screens.
void playOnceSignedIn(QGuiApplication &app, const QString &bvid)
{
    auto *poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, bvid] {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            const auto *gate = window->findChild<RootController *>();
            if (gate && gate->state() == RootController::State::LoggedIn && Navigator::i().isAttached()) {
                poll->stop();
                poll->deleteLater();
                Navigator::i().push(QStringLiteral("PlayerPage"), {{QStringLiteral("bvid"), bvid}});
                return;
            }
        }
    });
    poll->start(50);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quillo against the simulated service"));
    parser.addHelpOption();
    const QCommandLineOption profile(QStringLiteral("profile"),
                                     QStringLiteral("Preference folder (default: a fresh temporary one)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption service(QStringLiteral("service"),
                                     QStringLiteral("Use the simulated service already running at URL."),
                                     QStringLiteral("URL"));
    const QCommandLineOption clipOption(QStringLiteral("clip"),
                                        QStringLiteral("The clip every video plays (default 320x180@25:15)."),
                                        QStringLiteral("WIDTHxHEIGHT@FPS:SECONDS"));
    const QCommandLineOption serveOnly(QStringLiteral("serve-only"),
                                       QStringLiteral("Run only the simulated service and print its address."));
    const QCommandLineOption cards(QStringLiteral("cards"),
                                   QStringLiteral("Show N videos instead of the demo's own folders."),
                                   QStringLiteral("N"));
    const QCommandLineOption play(QStringLiteral("play"),
                                  QStringLiteral("Open this video as soon as the stored session is signed in."),
                                  QStringLiteral("BVID"));
    parser.addOption(profile);
    const QCommandLineOption vitals(QStringLiteral("vitals"),
                                    QStringLiteral("Print memory, files, objects and timers every N seconds."),
                                    QStringLiteral("N"));
    parser.addOption(play);
    parser.addOption(vitals);
    parser.addOption(service);
    parser.addOption(clipOption);
    parser.addOption(serveOnly);
    parser.addOption(cards);
    parser.process(app);
    SimMedia::Clip clip{SimMedia::demoClipSeconds};
    if (parser.isSet(clipOption)) {
        const std::optional<SimMedia::Clip> asked = parseClip(parser.value(clipOption));
        if (!asked) {
            std::fprintf(stderr, "--clip wants WIDTHxHEIGHT@FPS:SECONDS\n");
            return 2;
        }
        clip = *asked;
    }

    QTemporaryDir scratch;
    Preferences::useFolder(parser.isSet(profile) ? parser.value(profile) : scratch.path());

    std::unique_ptr<SimService> sim;
    std::unique_ptr<SimCatalogue> catalogue;
    std::unique_ptr<SimVideos> videos;
    std::unique_ptr<SimMedia> media;
    QUrl address(parser.value(service));
    if (!parser.isSet(service)) {
        sim = std::make_unique<SimService>();
        sim->setAutoConfirm(true);
        catalogue = std::make_unique<SimCatalogue>(*sim);
        videos = std::make_unique<SimVideos>(*sim);
        media = std::make_unique<SimMedia>(*sim, SimMedia::demoCids(), clip);
        const QStringList withEpisodes = leadWithEpisodeVideos(*catalogue);
        addLatinTitle(*catalogue);
        if (parser.isSet(cards))
            fillWithCards(*catalogue, parser.value(cards).toInt());
        // Every other card of the demo plays the demo clip as its only part.
        for (const SimCatalogue::Video &video : catalogue->videos()) {
            if (!withEpisodes.contains(video.bvid))
                videos->addSinglePart(video.bvid, video.title, SimMedia::demoCids().first(),
                                      video.duration.value_or(0));
        }
        address = sim->baseUrl();
    }
    if (parser.isSet(serveOnly)) {
        std::printf("service: %s\n", qPrintable(address.toString()));
        std::fflush(stdout);
        return app.exec();
    }
    BiliClient::useEndpoints(ServiceEndpoints::at(address));

    // Two TVs to cast to without hardware.
    std::unique_ptr<SimDemoTvs> tvs;
    try {
        tvs = std::make_unique<SimDemoTvs>(clip.seconds);
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    if (parser.isSet(play))
        playOnceSignedIn(app, parser.value(play));
    if (parser.isSet(vitals)) {
        DemoVitals::trackObjects();
        DemoVitals::printEvery(&app, std::max(1, parser.value(vitals).toInt()));
    }
    return Startup::run(app);
}

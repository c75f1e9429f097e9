// Quillo's video path alone: the player page's engine and video item in a
// bare full-screen window with one line of text, playing the addresses and
// headers given on the command line. What the app's player costs beyond this
// is the rest of the app.
#include "base/AppError.h"
#include "platform/MpvLibrary.h"
#include "playback/MpvPlayer.h"
#include "playback/VideoEngine.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(QuilloPlugin)

namespace {

QCoro::Task<> play(MpvPlayer &player, QStringList arguments)
{
    const PlayerEngine::Headers headers{{"Referer", arguments.at(3).toUtf8()},
                                        {"User-Agent", arguments.at(4).toUtf8()}};
    try {
        co_await player.open(arguments.at(1), headers, std::nullopt, arguments.at(2), false);
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 5) {
        std::fprintf(stderr, "usage: quillo-bench-bare-player VIDEO AUDIO REFERER USER_AGENT\n");
        return 2;
    }
    VideoEngine::initialise();
    MpvLibrary::loadInBackground();
    MpvPlayer player;
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
    engine.load(QUrl(QStringLiteral("qrc:/QuilloBenchPlayer/BarePlayer.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    const QCoro::Task<> playing = play(player, app.arguments());
    return app.exec();
}

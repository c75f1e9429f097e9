/*
 * Has ffmpeg make three files, a video stream, an audio stream and both in one, and serves them
 * from memory under the stream paths of every cid. made() keeps each file in the temporary folder
 * and runs ffmpeg only when it is not there yet. The routes share the loaded bytes, and serve()
 * decides for each request between refusal, the whole file and a range of it.
 */
#include "SimMedia.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrlQuery>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSimMedia, "quillo.sim.media", QtWarningMsg)

struct SimMedia::Files
{
    QByteArray video;
    QByteArray audio;
    QByteArray muxed;
};

namespace {

QStringList videoSource(const SimMedia::Clip &clip)
{
    return {"-f", "lavfi", "-i",
            QStringLiteral("testsrc=size=%1x%2:rate=%3:duration=%4")
                .arg(clip.size.width())
                .arg(clip.size.height())
                .arg(clip.rate)
                .arg(clip.seconds)};
}

QStringList audioSource(int seconds)
{
    return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)};
}

// With a key frame at least every 25 frames, a clip at the default rate can be entered about once
// a second when seeking.
const QStringList h264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25"};

void logServed(const SimRequest &request)
{
    // Leaves before the query is put together, so a disabled category costs next to nothing.
    if (!lcSimMedia().isDebugEnabled())
        return;
    QUrlQuery query;
    query.setQueryItems(request.query);
    qCDebug(lcSimMedia).noquote() << "served" << request.path + u'?' + query.toString(QUrl::FullyEncoded)
                                  << "Referer:" << request.header("Referer")
                                  << "User-Agent:" << request.header("User-Agent");
}
const QStringList aac{"-c:a", "aac", "-b:a", "64k"};

// Made once per machine and kept: ffmpeg takes longer than a test.
QByteArray made(const QString &name, const QStringList &arguments)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/quillo-sim-media";
    QDir().mkpath(folder);
    // The name depends on the arguments, so changing a clip's size, length or codec makes a new
    // file instead of picking up an old one.
    const QByteArray recipe = QCryptographicHash::hash(arguments.join(' ').toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString path = folder + '/' + recipe.left(12) + '-' + name;
    if (!QFile::exists(path)) {
        // Tests run side by side: each makes its own copy and the first rename wins.
        const QString partial = path + QStringLiteral(".%1.part.mp4").arg(QCoreApplication::applicationPid());
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments + QStringList{"-f", "mp4", partial});
        // Waiting fails both when ffmpeg cannot be started and when it takes over a minute.
        // Throwing here, before the rename, means that an incomplete file never gets the final
        // name.
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            throw std::runtime_error("ffmpeg could not make " + name.toStdString() + ": " +
                                     ffmpeg.readAllStandardError().toStdString());
        // QFile::rename() does not overwrite: when another process was faster it fails, and the
        // file already there, made with the same arguments, is read below.
        QFile::rename(partial, path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

bool allowed(const SimRequest &request)
{
    // Takes the domain itself or any subdomain, over https only. The slash or end required after
    // it keeps out longer host names that merely begin the same way.
    static const QRegularExpression serviceOrigin(QStringLiteral("^https://([a-z0-9-]+\\.)*bilibili\\.com(/|$)"));
    return serviceOrigin.match(QString::fromUtf8(request.header("Referer"))).hasMatch() &&
           !request.header("User-Agent").isEmpty();
}

// The addresses made for TVs (platform html5) are fetched by the TV itself,
// which sends neither the service's Referer nor anything else of the
// application: the CDN serves them to anyone.
SimReply serve(const SimRequest &request, const QByteArray &body)
{
    logServed(request);
    const bool forTv = request.queryValue(QStringLiteral("platform")) == QLatin1String("html5");
    if (!forTv && !allowed(request))
        return SimReply{403, "text/html", "<html><body>403 Forbidden</body></html>", {}};
    SimReply reply{200, "video/mp4", body, {{"Accept-Ranges", "bytes"}}};
    // Only a single range with a first byte matches. Other forms, such as a suffix range or a list
    // of ranges, are answered with the whole file and status 200.
    static const QRegularExpression range(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const QRegularExpressionMatch match = range.match(QString::fromLatin1(request.header("Range")));
    if (!match.hasMatch())
        return reply;
    const qint64 size = body.size();
    const qint64 first = match.captured(1).toLongLong();
    // Both ends are inclusive. For a body of 1000 bytes, "bytes=200-" gives 200 to 999, which is
    // 800 bytes, and an end of 5000 is cut back to 999; a start of 1000 is answered with 416.
    const qint64 last = match.captured(2).isEmpty() ? size - 1 : qMin(match.captured(2).toLongLong(), size - 1);
    if (first >= size || first > last)
        return SimReply{416, "text/plain", {}, {{"Content-Range", "bytes */" + QByteArray::number(size)}}};
    reply.status = 206;
    reply.body = body.mid(first, last - first + 1);
    reply.headers.append({"Content-Range", QByteArray("bytes ") + QByteArray::number(first) + '-' +
                                               QByteArray::number(last) + '/' + QByteArray::number(size)});
    return reply;
}

} // namespace

SimMedia::SimMedia(SimService &sim, const QList<qint64> &cids, Clip clip)
{
    // Captured by value in every route, so the bytes stay in memory as long as a route can serve
    // them.
    auto files = std::make_shared<Files>();
    files->video = made("video.mp4", videoSource(clip) + h264 + QStringList{"-an"});
    files->audio = made("audio.m4a", audioSource(clip.seconds) + aac + QStringList{"-vn"});
    // Both inputs have to stand before the codec options, because ffmpeg applies an option to the
    // file that follows it.
    files->muxed = made("muxed.mp4", videoSource(clip) + audioSource(clip.seconds) + h264 + aac + QStringList{"-shortest"});
    m_files = files;

    // The qualities differ in address only: all four video names lead to the same bytes, and so do
    // both audio names.
    const QStringList videoNames{"video-80-12.m4s", "video-80-7.m4s", "video-64-7.m4s", "video-32-7.m4s"};
    const QStringList audioNames{"audio-30280.m4s", "audio-30216.m4s"};
    for (const qint64 cid : cids) {
        const QString folder = QStringLiteral("/media/%1/").arg(cid);
        for (const QString &name : videoNames)
            sim.route(folder + name, [files](const SimRequest &r) { return serve(r, files->video); });
        for (const QString &name : audioNames)
            sim.route(folder + name, [files](const SimRequest &r) { return serve(r, files->audio); });
        sim.route(folder + "video.mp4", [files](const SimRequest &r) { return serve(r, files->muxed); });
    }
}

SimMedia::SimMedia(SimService &sim, const QList<qint64> &cids) : SimMedia(sim, cids, Clip{}) {}

QList<qint64> SimMedia::demoCids()
{
    return {10001, 20001, 20002, 20003, 30001, 30002, 30003, 30004, 30005};
}

#include "BiliClient.h"

#include "JsonFields.h"
#include "base/AppError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

using JsonFields::optionalText;
using JsonFields::requiredInteger;
using JsonFields::requiredText;

namespace {

const QString detailPath = QStringLiteral("/x/web-interface/view");
const QString streamPath = QStringLiteral("/x/player/wbi/playurl");

// The service sends null where a member may be absent.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

ParseError mistyped(const QString &member, const char *expected)
{
    return ParseError(QStringLiteral("member \"%1\" is not %2").arg(member, QLatin1String(expected)));
}

QJsonObject asObject(const QJsonValue &value, const QString &member)
{
    if (!value.isObject())
        throw mistyped(member, "an object");
    return value.toObject();
}

QJsonArray asArray(const QJsonValue &value, const QString &member)
{
    if (!value.isArray())
        throw mistyped(member, "an array");
    return value.toArray();
}

QJsonArray arrayOrEmpty(const QJsonObject &object, const QString &member)
{
    const QJsonValue value = object.value(member);
    return isAbsent(value) ? QJsonArray() : asArray(value, member);
}

// A season entry's cover lives in its "arc"; either may be missing.
QString seasonEntryPic(const QJsonObject &entry)
{
    const QJsonValue arc = entry.value(QLatin1String("arc"));
    if (isAbsent(arc))
        return {};
    return optionalText(asObject(arc, QStringLiteral("arc")), QLatin1String("pic"));
}

// Each entry of the season plays as one episode; its parts are not expanded.
QList<Episode> seasonEpisodes(const QJsonObject &season)
{
    QList<Episode> episodes;
    for (const QJsonValue &section : asArray(season.value(QLatin1String("sections")), QStringLiteral("sections"))) {
        const QJsonValue entries = asObject(section, QStringLiteral("sections[]")).value(QLatin1String("episodes"));
        for (const QJsonValue &entry : asArray(entries, QStringLiteral("episodes"))) {
            const QJsonObject e = asObject(entry, QStringLiteral("episodes[]"));
            episodes.append(Episode(requiredText(e, QLatin1String("bvid")), requiredInteger(e, QLatin1String("cid")),
                                    requiredText(e, QLatin1String("title")), seasonEntryPic(e)));
        }
    }
    return episodes;
}

QList<Episode> partEpisodes(const QJsonObject &detail, const QString &bvid, const QString &title, const QString &pic)
{
    const QJsonArray pages = arrayOrEmpty(detail, QStringLiteral("pages"));
    if (pages.size() <= 1)
        return {Episode(bvid, requiredInteger(detail, QLatin1String("cid")), title, pic)};
    QList<Episode> episodes;
    for (const QJsonValue &page : pages) {
        const QJsonObject p = asObject(page, QStringLiteral("pages[]"));
        episodes.append(
            Episode(bvid, requiredInteger(p, QLatin1String("cid")), requiredText(p, QLatin1String("part")), pic));
    }
    return episodes;
}

AppError noAddress()
{
    return AppError(QStringLiteral("没有可以播放的视频地址"));
}

// A season may come with sections that list nothing: there is nothing to play.
AppError noEpisodes()
{
    return AppError(QStringLiteral("这个视频没有可以播放的分集"));
}

QString firstFileUrl(const QJsonObject &data)
{
    const QJsonArray files = arrayOrEmpty(data, QStringLiteral("durl"));
    if (files.isEmpty())
        throw noAddress();
    return requiredText(asObject(files.first(), QStringLiteral("durl[]")), QLatin1String("url"));
}

// H.264 plays everywhere. The service lists its streams in the order it
// prefers, so nothing but the codec is compared.
QString chosenVideoUrl(const QJsonArray &videos)
{
    if (videos.isEmpty())
        throw noAddress();
    for (const QJsonValue &video : videos) {
        const QJsonObject v = asObject(video, QStringLiteral("video[]"));
        if (requiredInteger(v, QLatin1String("codecid")) == 7)
            return requiredText(v, QLatin1String("baseUrl"));
    }
    return requiredText(asObject(videos.first(), QStringLiteral("video[]")), QLatin1String("baseUrl"));
}

} // namespace

QCoro::Task<ViewInfo> BiliClient::viewInfo(QString bvid)
{
    const QueryParams params{{QStringLiteral("bvid"), bvid}};
    const QJsonObject detail = asObject(co_await _get(apiUrl(detailPath), params), QStringLiteral("data"));
    const QString title = requiredText(detail, QLatin1String("title"));
    const QString pic = requiredText(detail, QLatin1String("pic"));

    const QJsonValue season = detail.value(QLatin1String("ugc_season"));
    if (isAbsent(season))
        co_return ViewInfo(title, pic, partEpisodes(detail, bvid, title, pic), 0);

    const QList<Episode> episodes = seasonEpisodes(asObject(season, QStringLiteral("ugc_season")));
    if (episodes.isEmpty())
        throw noEpisodes();
    const auto opened =
        std::find_if(episodes.cbegin(), episodes.cend(), [&](const Episode &e) { return e.bvid() == bvid; });
    const int startIndex = opened == episodes.cend() ? 0 : int(opened - episodes.cbegin());
    co_return ViewInfo(title, pic, episodes, startIndex);
}

QCoro::Task<PlaySource> BiliClient::playUrl(QString bvid, qint64 cid)
{
    const QueryParams params{{QStringLiteral("bvid"), bvid},
                             {QStringLiteral("cid"), QString::number(cid)},
                             {QStringLiteral("qn"), QStringLiteral("80")},
                             {QStringLiteral("fnval"), QStringLiteral("16")},
                             {QStringLiteral("fnver"), QStringLiteral("0")},
                             {QStringLiteral("fourk"), QStringLiteral("1")}};
    const QJsonObject data = asObject(co_await _get(apiUrl(streamPath), params, true), QStringLiteral("data"));

    const QJsonValue dash = data.value(QLatin1String("dash"));
    if (isAbsent(dash))
        co_return PlaySource(firstFileUrl(data), std::nullopt);

    const QJsonObject streams = asObject(dash, QStringLiteral("dash"));
    const QString videoUrl = chosenVideoUrl(asArray(streams.value(QLatin1String("video")), QStringLiteral("video")));
    const QJsonArray audios = arrayOrEmpty(streams, QStringLiteral("audio"));
    std::optional<QString> audioUrl;
    if (!audios.isEmpty())
        audioUrl = requiredText(asObject(audios.first(), QStringLiteral("audio[]")), QLatin1String("baseUrl"));
    co_return PlaySource(videoUrl, audioUrl);
}

QCoro::Task<QString> BiliClient::castUrl(QString bvid, qint64 cid, int qn)
{
    // One MP4 file that a TV can fetch without the Referer check.
    const QueryParams params{{QStringLiteral("bvid"), bvid},
                             {QStringLiteral("cid"), QString::number(cid)},
                             {QStringLiteral("qn"), QString::number(qn)},
                             {QStringLiteral("fnval"), QStringLiteral("1")},
                             {QStringLiteral("fnver"), QStringLiteral("0")},
                             {QStringLiteral("platform"), QStringLiteral("html5")},
                             {QStringLiteral("high_quality"), QStringLiteral("1")}};
    const QJsonObject data = asObject(co_await _get(apiUrl(streamPath), params, true), QStringLiteral("data"));
    co_return firstFileUrl(data);
}

#include "BiliClient.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "settings/AppSettings.h"

#include <QJsonArray>
#include <algorithm>
#include <chrono>

namespace {

constexpr int pageSize = 40;
constexpr int maxPages = 5;
constexpr std::chrono::milliseconds pagePause{300};

// The list `member` of an answer's data. The service sends null for an
// empty list and for a hidden one; both read as empty, like absence.
QJsonArray listIn(const QJsonValue &data, QLatin1StringView member)
{
    if (data.isUndefined() || data.isNull())
        return {};
    if (!data.isObject())
        throw ParseError(QStringLiteral("answer data is not an object"));
    const QJsonValue list = data.toObject().value(member);
    if (list.isUndefined() || list.isNull())
        return {};
    if (!list.isArray())
        throw ParseError(QStringLiteral("member \"%1\" is not a list").arg(member));
    return list.toArray();
}

QJsonObject folderObject(const QJsonValue &value)
{
    if (!value.isObject())
        throw ParseError(QStringLiteral("folder is not an object"));
    return value.toObject();
}

bool beginsWithKeyword(const QString &title, const QStringList &keywords)
{
    return std::any_of(keywords.cbegin(), keywords.cend(),
                       [&](const QString &keyword) { return title.startsWith(keyword, Qt::CaseSensitive); });
}

// Removed or unavailable videos (attr 1, 9), audio (type 12) and whole
// collections (type 21) cannot be played; they often lack a bvid as well.
bool isPlayableVideo(const QJsonObject &media)
{
    return media.value(QLatin1String("attr")) == QJsonValue(0) && media.value(QLatin1String("type")) == QJsonValue(2);
}

} // namespace

QCoro::Task<QList<FavFolder>> BiliClient::kidFavFolders()
{
    const QueryParams params{{QStringLiteral("up_mid"), QString::number(m_mid)}};
    const QJsonValue data = co_await _get(apiUrl(QStringLiteral("/x/v3/fav/folder/created/list-all")), params, true);

    QList<FavFolder> folders;
    for (const QJsonValue &entry : listIn(data, QLatin1String("list")))
        folders.append(FavFolder::fromJson(folderObject(entry)));

    // Read now, not before the request: the parent may have edited them meanwhile.
    const QStringList keywords = AppSettings::i().kidKeywords();
    QList<FavFolder> kept;
    std::copy_if(folders.cbegin(), folders.cend(), std::back_inserter(kept),
                 [&](const FavFolder &folder) { return beginsWithKeyword(folder.title(), keywords); });
    co_return kept;
}

QCoro::Task<FavFolder> BiliClient::favFolderInfo(qint64 id)
{
    const QueryParams params{{QStringLiteral("media_id"), QString::number(id)}};
    const QJsonValue data = co_await _get(apiUrl(QStringLiteral("/x/v3/fav/folder/info")), params, true);
    co_return FavFolder::fromJson(folderObject(data));
}

QCoro::Task<QList<VideoItem>> BiliClient::favVideos(qint64 id)
{
    QList<VideoItem> videos;
    for (int page = 1; page <= maxPages; ++page) {
        if (page > 1)
            co_await Clock::current().sleep(pagePause);
        const QueryParams params{{QStringLiteral("media_id"), QString::number(id)},
                                 {QStringLiteral("pn"), QString::number(page)},
                                 {QStringLiteral("ps"), QString::number(pageSize)},
                                 {QStringLiteral("platform"), QStringLiteral("web")}};
        const QJsonValue data = co_await _get(apiUrl(QStringLiteral("/x/v3/fav/resource/list")), params, true);
        for (const QJsonValue &entry : listIn(data, QLatin1String("medias"))) {
            const QJsonObject media = entry.toObject();
            if (isPlayableVideo(media))
                videos.append(VideoItem::fromFavJson(media));
        }
        if (data[QLatin1String("has_more")] != QJsonValue(true))
            break;
    }
    co_return videos;
}

#include "BiliClient.h"

#include "ServiceAnswers.h"
#include "base/Clock.h"
#include "settings/AppSettings.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int pageSize = 40;
constexpr int maxPages = 5;
constexpr std::chrono::milliseconds pagePause{300};

bool beginsWithKeyword(const QString &title, const QStringList &keywords)
{
    return std::any_of(keywords.cbegin(), keywords.cend(),
                       [&](const QString &keyword) { return title.startsWith(keyword, Qt::CaseSensitive); });
}

} // namespace

QCoro::Task<QList<FavFolder>> BiliClient::kidFavFolders()
{
    const QueryParams params{{QStringLiteral("up_mid"), QString::number(m_mid)}};
    const QJsonValue data = co_await _get(apiUrl(QStringLiteral("/x/v3/fav/folder/created/list-all")), params, true);

    const QList<FavFolder> folders = ServiceAnswers::folders(data);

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
    co_return ServiceAnswers::folder(data);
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
        const ServiceAnswers::FolderPage found = ServiceAnswers::folderPage(data);
        videos.append(found.videos);
        if (!found.hasMore)
            break;
    }
    co_return videos;
}

/*
 * Lists an account's folders and reads the videos in one of them, all through signed requests.
 * kidFavFolders filters the folder list by title keywords; favVideos walks a folder page by page
 * through _favPage and gathers what each page yields. The page size is a member of the client, so
 * a size refused once is not tried again for later folders.
 */
#include "BiliClient.h"

#include "BiliErrors.h"
#include "ServiceAnswers.h"
#include "ServiceLogging.h"
#include "base/Clock.h"
#include "settings/AppSettings.h"

#include <algorithm>
#include <chrono>

namespace {

// At 40 a page this allows 5 pages, at 20 it allows 10.
constexpr int mostEntries = 200; // examined per folder
constexpr std::chrono::milliseconds pagePause{300};

// The service's answer to a parameter it does not take.
bool isBadParameter(const BiliApiException &error)
{
    return error.code() == QLatin1String("-400");
}

bool beginsWithKeyword(const QString &title, const QStringList &keywords)
{
    // With no keywords nothing matches, so no folder is kept.
    return std::any_of(keywords.cbegin(), keywords.cend(),
                       [&](const QString &keyword) { return title.startsWith(keyword, Qt::CaseSensitive); });
}

} // namespace

QCoro::Task<QList<FavFolder>> BiliClient::kidFavFolders()
{
    // The id is 0 until checkLogin has found an account.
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
    // The limit is worked out again on each pass. If page 1 is refused at 40 and read at 20, it
    // grows from 5 to 10 pages, still 200 entries.
    for (int page = 1; page <= mostEntries / m_favPageSize; ++page) {
        if (page > 1)
            co_await Clock::current().sleep(pagePause);
        QJsonValue data;
        bool sizeRefused = false;
        try {
            data = co_await _favPage(id, page, m_favPageSize);
        } catch (const BiliApiException &error) {
            // Only a first page refused at the size the service does not
            // document says that the size is at fault, not the folder.
            if (page > 1 || m_favPageSize == documentedFavPageSize || !isBadParameter(error))
                throw;
            // Only noted here, because co_await is not allowed inside a catch handler; the second
            // attempt follows below.
            sizeRefused = true;
        }
        if (sizeRefused) {
            qCDebug(lcService) << "pages of" << m_favPageSize << "refused; asking for" << documentedFavPageSize;
            co_await Clock::current().sleep(pagePause);
            data = co_await _favPage(id, page, documentedFavPageSize);
            // Set only once the smaller page has arrived: if that request throws as well, the
            // client keeps the larger size.
            m_favPageSize = documentedFavPageSize;
        }
        const ServiceAnswers::FolderPage found = ServiceAnswers::folderPage(data);
        videos.append(found.videos);
        // The service's flag ends the walk, not the number of videos, which may be below the page
        // size when entries are left out.
        if (!found.hasMore)
            break;
    }
    co_return videos;
}

QCoro::Task<QJsonValue> BiliClient::_favPage(qint64 id, int page, int pageSize)
{
    const QueryParams params{{QStringLiteral("media_id"), QString::number(id)},
                             {QStringLiteral("pn"), QString::number(page)},
                             {QStringLiteral("ps"), QString::number(pageSize)},
                             {QStringLiteral("platform"), QStringLiteral("web")}};
    co_return co_await _get(apiUrl(QStringLiteral("/x/v3/fav/resource/list")), params, true);
}

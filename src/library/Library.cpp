/*
 * Caches the folder list and the videos per folder, filled by coroutines that fetch through the
 * client. Since reset() can run while one of them is suspended, each notes m_generation before
 * fetching and compares it before storing; a difference means its result belongs to a forgotten
 * state. refresh() fetches everything again, while videosOf(), loadFolders() and ensureAll() fill
 * in what is absent.
 */
#include "Library.h"

#include "LibraryLogging.h"
#include "base/Clock.h"
#include "service/BiliClient.h"
#include "service/BiliErrors.h"
#include "settings/AppSettings.h"

#include <QSet>
#include <chrono>
#include <exception>

namespace {
constexpr std::chrono::milliseconds folderPause{300};
}

Library::Library(BiliClient &client, QObject *parent) : QObject(parent), m_client(client)
{
}

Library &Library::i()
{
    static Library library(BiliClient::i());
    return library;
}

QCoro::Task<QList<FavFolder>> Library::_fetchFolders()
{
    if (!AppSettings::i().trialMode())
        co_return co_await m_client.kidFavFolders();
    QList<FavFolder> folders;
    for (const qint64 id : presetFolderIds)
        folders.append(co_await m_client.favFolderInfo(id));
    co_return folders;
}

void Library::_storeVideos(qint64 folderId, const QList<VideoItem> &videos)
{
    m_videosByFolder.insert(folderId, videos);
    emit changed();
}

QCoro::Task<> Library::refresh()
{
    const quint64 generation = m_generation;
    const QList<FavFolder> folders = co_await _fetchFolders();
    if (generation != m_generation)
        co_return;

    m_folders = folders;
    QSet<qint64> current;
    for (const FavFolder &folder : folders)
        current.insert(folder.id());
    // Videos of folders that are gone are dropped, while the remaining folders keep theirs until
    // the new lists arrive.
    m_videosByFolder.removeIf(
        [&](QHash<qint64, QList<VideoItem>>::iterator entry) { return !current.contains(entry.key()); });
    emit changed();

    // Folders the child has never seen come before cached ones are brought up to date.
    QList<FavFolder> visits;
    // Both passes look at the cache before any videos are fetched, so each folder lands in exactly
    // one of them. With folders A, B, C and only B cached, the visits run A, C, B.
    for (const FavFolder &folder : folders)
        if (!m_videosByFolder.contains(folder.id()))
            visits.append(folder);
    for (const FavFolder &folder : folders)
        if (m_videosByFolder.contains(folder.id()))
            visits.append(folder);

    std::exception_ptr firstError;
    for (qsizetype n = 0; n < visits.size(); ++n) {
        if (n > 0)
            co_await Clock::current().sleep(folderPause);
        // A reset during the pause ends the run before another request is sent.
        if (generation != m_generation)
            co_return;
        try {
            const QList<VideoItem> videos = co_await m_client.favVideos(visits[n].id());
            // Checked again because the reset may have come during the request itself; storing now
            // would bring back videos of the old source.
            if (generation != m_generation)
                co_return;
            _storeVideos(visits[n].id(), videos);
        } catch (const BiliRiskControlException &) {
            if (!firstError)
                firstError = std::current_exception();
            break; // asking again now only prolongs the refusal
        } catch (const AppError &error) {
            // Only the first failure reaches the screen.
            qCDebug(lcLibrary).noquote() << "folder" << visits[n].id() << "not read:" << error.text();
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    // Rethrown only after the loop, so the folders that could be read are already stored and
    // announced.
    if (firstError)
        std::rethrow_exception(firstError);
}

QList<VideoItem> Library::all() const
{
    // Runs on every rebuild of the home grid: one pass, one hash lookup per video.
    QList<VideoItem> result;
    QSet<QString> seen;
    for (const FavFolder &folder : m_folders) {
        const auto entry = m_videosByFolder.constFind(folder.id());
        // A folder whose videos have not been fetched yet contributes nothing.
        if (entry == m_videosByFolder.cend())
            continue;
        for (const VideoItem &video : *entry) {
            // An unchanged size after the insert means the bvid was already there, which saves a
            // separate contains() lookup.
            const qsizetype before = seen.size();
            seen.insert(video.bvid());
            if (seen.size() != before)
                result.append(video);
        }
    }
    return result;
}

QCoro::Task<QList<VideoItem>> Library::videosOf(FavFolder folder)
{
    // An empty cached list counts as a hit, so an empty folder is not fetched again.
    if (const auto cached = m_videosByFolder.constFind(folder.id()); cached != m_videosByFolder.cend())
        co_return *cached;
    const quint64 generation = m_generation;
    const QList<VideoItem> videos = co_await m_client.favVideos(folder.id());
    // After a reset the caller still gets the videos it asked for, but they stay out of the cache.
    if (generation == m_generation)
        _storeVideos(folder.id(), videos);
    co_return videos;
}

QCoro::Task<> Library::loadFolders()
{
    // An empty list counts as unknown, so when the source has no folders each call asks again.
    if (!m_folders.isEmpty())
        co_return;
    const quint64 generation = m_generation;
    const QList<FavFolder> folders = co_await _fetchFolders();
    if (generation != m_generation)
        co_return;
    m_folders = folders;
    emit changed();
}

QCoro::Task<> Library::ensureAll()
{
    // Noted before loadFolders(), so a reset during that step also stops the loop below.
    const quint64 generation = m_generation;
    co_await loadFolders();
    // A copy: a refresh running alongside may replace the list.
    const QList<FavFolder> folders = m_folders;
    for (const FavFolder &folder : folders) {
        if (generation != m_generation)
            co_return;
        co_await videosOf(folder);
    }
}

void Library::reset()
{
    // Fetches already under way find the count changed when they resume, and discard their
    // results.
    ++m_generation;
    m_folders = {};
    m_videosByFolder.clear();
    emit changed();
}

#pragma once

#include "service/FavFolder.h"
#include "service/VideoItem.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <array>

class BiliClient;

// Everything the child may watch: the keyword folders (or, in preview mode,
// the preset public folders) and their videos, fetched one request at a time
// and kept for the life of the process.
class Library : public QObject
{
    Q_OBJECT

public:
    // Public folders shown in preview mode, in display order.
    static constexpr std::array<qint64, 3> presetFolderIds{1052622027, 496307088, 844998121};

    explicit Library(BiliClient &client, QObject *parent = nullptr);
    static Library &i();

    // In the order the last folder fetch returned them.
    const QList<FavFolder> &folders() const { return m_folders; }
    // Cached videos per folder id. A missing id has not been fetched; an
    // empty list was fetched and holds nothing.
    const QHash<qint64, QList<VideoItem>> &videosByFolder() const { return m_videosByFolder; }

    // Refetches the folders and the videos of every folder, new folders
    // first, 300 ms apart. A folder that fails keeps its earlier videos and
    // the others are still fetched, unless the service's risk control
    // refused: then nothing more is asked. Fails with the earliest error.
    QCoro::Task<> refresh();
    // All cached videos, folder by folder, each bvid once at its first place.
    QList<VideoItem> all() const;
    // The cached videos of the folder, fetched once if not cached yet.
    QCoro::Task<QList<VideoItem>> videosOf(FavFolder folder);
    // Fetches the folder list while none is known.
    QCoro::Task<> loadFolders();
    // Every folder's videos, fetched where missing, without pauses; the first
    // failure ends it.
    QCoro::Task<> ensureAll();
    // Forgets everything, for when the folder source changes (preview mode,
    // logout). Operations still running from before write nothing more.
    void reset();

signals:
    // The folders or the cached videos changed.
    void changed();

private:
    // The folder list that applies now; touches nothing here.
    QCoro::Task<QList<FavFolder>> _fetchFolders();
    void _storeVideos(qint64 folderId, const QList<VideoItem> &videos);

    BiliClient &m_client;
    QList<FavFolder> m_folders;
    QHash<qint64, QList<VideoItem>> m_videosByFolder;
    quint64 m_generation = 0; // counts resets
};

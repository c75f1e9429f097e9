#pragma once

#include "SimService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The favourites of the simulated service: the account's folders, public
// folders of other users (the preview mode's presets among them) and the
// videos inside them, with cover images generated and served by the sim
// itself. It starts with a demo catalogue; tests replace it with their own.
class SimCatalogue
{
public:
    enum class Cover {
        Served, // an address on the sim that answers with a PNG
        Broken, // an address on the sim that answers 404
        Absent, // no "cover" member at all
    };

    struct Video
    {
        QString bvid;
        QString title;
        std::optional<int> duration = 150; // seconds; nothing: no "duration" member
        Cover cover = Cover::Served;
        int attr = 0; // 1 or 9: removed or unavailable
        int type = 2; // 12: audio, 21: a collection (neither has a bvid)
    };

    struct Folder
    {
        qint64 id = 0;
        QString title;
        QStringList bvids;   // in the folder's order
        qint64 ownerMid = 0; // 0: the simulated account
    };

    explicit SimCatalogue(SimService &sim);

    // The account's folders are listed in this order.
    void setFolders(const QList<Folder> &folders);
    void setVideos(const QList<Video> &videos);
    const QList<Folder> &folders() const;
    const QList<Video> &videos() const;

    // From now on every request about the folder (its info, or its resource
    // list from page `fromPage` on) gets `reply` instead.
    void failFolder(qint64 folderId, const SimReply &reply, int fromPage = 1);

    // Resource lists asked for more entries a page are refused as a bad
    // parameter (-400). The service documents 1 to 20; 40 passes by default.
    void setLargestPageSize(int entries);

    // `count` videos "<bvidPrefix><n>" titled "<title> 第<n>集", n from 1.
    static QList<Video> series(const QString &bvidPrefix, const QString &title, int count);
    // Their bvids, in order: a folder holding exactly these videos.
    static QStringList bvidsOf(const QList<Video> &videos);

private:
    struct State;
    void _fillDemo();

    SimService &m_sim;
    std::shared_ptr<State> m_state; // shared with the routes, which may outlive this object
};

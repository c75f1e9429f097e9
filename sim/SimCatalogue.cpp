/*
 * Answers the favourites requests of the simulated service out of one State object, which the
 * setters change and the routes read. A folder holds only bvids; these are resolved through
 * `videoAt` into video entries when a page or a cover is asked for, so folders and videos can be
 * replaced independently and take effect with the next request. The constructor registers the
 * three folder routes and then fills in the demo, which goes through the same public setters a
 * test uses. Each folder handler checks the signature first, then the parameters, and builds its
 * JSON last.
 */
#include "SimCatalogue.h"

#include "library/Library.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

const QString folderListPath = QStringLiteral("/x/v3/fav/folder/created/list-all");
const QString folderInfoPath = QStringLiteral("/x/v3/fav/folder/info");
const QString resourceListPath = QStringLiteral("/x/v3/fav/resource/list");

// Aids are spaced by 7 from here in catalogue order: the video at place 0 gets 170001000, the one
// at place 3 gets 170001021.
constexpr qint64 firstAid = 170001000;
constexpr qint64 addedAt = 1733900000; // when the demo videos were put into folders

SimReply serviceError(int code, const QString &message)
{
    return SimReply::envelope(QJsonValue(), code, message);
}

// A missing key reads as an empty text, which does not parse, so absent and malformed numbers both
// come back as nullopt. Callers decide whether that is an error or has a default.
std::optional<qint64> integerQuery(const SimRequest &request, const QString &key)
{
    bool ok = false;
    const qint64 value = request.queryValue(key).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A calm two-colour picture, different for every video and the same on every run.
QByteArray coverPng(const QString &bvid)
{
    // The explicit seed 0 keeps the hue the same in every process; the remainder puts it in the 0
    // to 359 that fromHsv() takes.
    const int hue = int(qHash(bvid, 0) % 360);
    const QRgb sky = QColor::fromHsv(hue, 90, 240).rgb();
    const QRgb hill = QColor::fromHsv((hue + 40) % 360, 150, 170).rgb();
    QImage image(320, 180, QImage::Format_RGB32);
    // Served from the application's own thread: made column by column, cheaply.
    for (int x = 0; x < image.width(); ++x) {
        // The ridge stays between rows 95 and 145 of 180, so both colours show in every column.
        // The hue also serves as the phase of the wave, which gives videos of different hue
        // different hills.
        const double ridge = 120 + 25 * std::sin(x / 40.0 + hue);
        for (int y = 0; y < image.height(); ++y)
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = y > ridge ? hill : sky;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 80); // the fastest deflate: two colours pack well anyway
    return buffer.data();
}

} // namespace

// Everything the routes need, kept apart from SimCatalogue so that their lambdas can own it
// together with the catalogue. The handlers read it afresh on each request, and nothing here
// refers back to the SimCatalogue object.
struct SimCatalogue::State
{
    QUrl baseUrl;
    qint64 accountMid = 0;
    QString accountName;
    QList<Folder> folders;
    int largestPageSize = 40;
    QList<Video> videos;
    // Has to be rebuilt whenever `videos` changes, since video() indexes the list with it
    // unchecked. When a bvid occurs twice, the later place wins.
    QHash<QString, qsizetype> videoAt; // bvid to its place in `videos`
    QHash<qint64, std::pair<int, SimReply>> failures; // folder id to (first page, reply)
    QHash<QString, QByteArray> covers;

    // An owner of 0 is resolved here at the time of reading; use this instead of `ownerMid`
    // wherever a mid is compared or sent.
    qint64 ownerOf(const Folder &folder) const { return folder.ownerMid ? folder.ownerMid : accountMid; }

    // The first folder with the id wins. The pointer leads into `folders`, so it must not be kept
    // across setFolders().
    const Folder *folder(qint64 id) const
    {
        for (const Folder &candidate : folders)
            if (candidate.id == id)
                return &candidate;
        return nullptr;
    }

    // Gives nullptr for a bvid no video has, which folders are allowed to contain. The pointer
    // lasts only until the next setVideos().
    const Video *video(const QString &bvid) const
    {
        const auto at = videoAt.constFind(bvid);
        return at == videoAt.cend() ? nullptr : &videos[*at];
    }

    // A failure set from page 3 leaves pages 1 and 2 alone and replaces page 3 and all later ones.
    // folderInfo() asks as page 1, so it fails only when the failure starts there.
    std::optional<SimReply> failure(qint64 folderId, int page) const
    {
        const auto found = failures.constFind(folderId);
        if (found == failures.cend() || page < found->first)
            return std::nullopt;
        return found->second;
    }

    // The path must match the one setVideos() registers, or the address leads to no cover route.
    QString coverUrl(const QString &bvid) const
    {
        return baseUrl.resolved(QUrl(QStringLiteral("/cover/%1.png").arg(bvid))).toString();
    }

    // Other owners get a name made from the last three digits of their mid: 686127 becomes 收藏家127.
    QString ownerName(qint64 mid) const
    {
        return mid == accountMid ? accountName : QStringLiteral("收藏家%1").arg(mid % 1000);
    }

    // Folder attr bits: 0 private, 1 not the default folder.
    static int folderAttr(const Folder &folder)
    {
        // The default folder is recognised by its title alone. 22 is binary 10110: bit 0 is clear,
        // so the folder is public, and bit 1 is set, so it is not the default one.
        return folder.title == QStringLiteral("默认收藏夹") ? 0 : 22;
    }

    QJsonObject listEntry(const Folder &folder) const
    {
        return {{"id", folder.id},
                {"fid", folder.id / 100},
                {"mid", ownerOf(folder)},
                {"attr", folderAttr(folder)},
                {"title", folder.title},
                {"fav_state", 0},
                {"media_count", qint64(folder.bvids.size())}};
    }

    QJsonObject infoObject(const Folder &folder) const
    {
        const qint64 owner = ownerOf(folder);
        // The folder's cover is taken from its first entry, whatever kind of entry that is; an
        // empty folder sends an empty text, and first() must not be called on it.
        const QString firstCover = folder.bvids.isEmpty() ? QString() : coverUrl(folder.bvids.first());
        return {{"id", folder.id},
                {"fid", folder.id / 100},
                {"mid", owner},
                {"attr", folderAttr(folder)},
                {"title", folder.title},
                {"cover", firstCover},
                {"upper", QJsonObject{{"mid", owner},
                                      {"name", ownerName(owner)},
                                      {"face", "https://i0.hdslb.com/bfs/face/member/noface.jpg"},
                                      {"followed", false},
                                      {"vip_type", 0},
                                      {"vip_statue", 0}}},
                {"cover_type", 2},
                {"cnt_info", QJsonObject{{"collect", 12}, {"play", 3400}, {"thumb_up", 56}, {"share", 3}}},
                {"type", 11},
                {"intro", ""},
                {"ctime", addedAt - 86400 * 30},
                {"mtime", addedAt},
                {"state", 0},
                {"fav_state", 0},
                {"like_state", 0},
                {"media_count", qint64(folder.bvids.size())}};
    }

    QJsonObject mediaObject(const Video &video) const
    {
        // The aid depends on the video's place in the catalogue, so reordering or inserting videos
        // changes the aids of those behind. The caller has already found the video, so value()
        // does not fall back to 0 here.
        const qint64 aid = firstAid + 7 * videoAt.value(video.bvid);
        // Entries with a non-zero attr lose their title to the placeholder but stay in the list.
        // Times are in seconds: 86400 * 90 puts publication 90 days before the video was added to
        // the folder.
        QJsonObject media{{"id", aid},
                          {"type", video.type},
                          {"title", video.attr == 0 ? video.title : QStringLiteral("已失效视频")},
                          {"intro", QStringLiteral("%1，适合小朋友一起看。").arg(video.title)},
                          {"page", 1},
                          {"upper", QJsonObject{{"mid", 20000000 + aid % 97},
                                                {"name", QStringLiteral("亲子动画屋")},
                                                {"face", "https://i0.hdslb.com/bfs/face/member/noface.jpg"}}},
                          {"attr", video.attr},
                          {"cnt_info", QJsonObject{{"collect", 820}, {"play", 45100}, {"danmaku", 130}, {"vt", 0},
                                                   {"play_switch", 0}, {"reply", 0}, {"view_text_1", "4.5万"}}},
                          {"link", QStringLiteral("bilibili://video/%1").arg(aid)},
                          {"ctime", addedAt - 86400 * 90},
                          {"pubtime", addedAt - 86400 * 90},
                          {"fav_time", addedAt},
                          {"season", QJsonValue()},
                          {"ogv", QJsonValue()},
                          {"ugc", QJsonObject{{"first_cid", aid * 3}}}};
        // For other types the bvid is merely the catalogue's own key, such as "AU-1", and must not
        // reach the client as a real one.
        if (video.type == 2) {
            media.insert("bvid", video.bvid);
            media.insert("bv_id", video.bvid);
        }
        // Only a missing duration drops the member; a duration of 0, as the demo's collection has,
        // is still sent.
        if (video.duration)
            media.insert("duration", *video.duration);
        // A broken cover is announced like a served one, and the failure shows only when cover()
        // is asked for the picture.
        if (video.cover != Cover::Absent)
            media.insert("cover", coverUrl(video.bvid));
        return media;
    }

    // Unsigned requests are refused like the service refuses them; a wrong
    // signature never gets here (the service core answers it with a voucher).
    static std::optional<SimReply> refuseUnsigned(const SimRequest &request)
    {
        // `signatureValid` has a value only when the request carried a non-empty w_rid, so having
        // one at all means it was signed.
        if (request.signatureValid.has_value())
            return std::nullopt;
        return serviceError(-403, QStringLiteral("访问权限不足"));
    }

    SimReply folderList(const SimRequest &request) const
    {
        if (auto refused = refuseUnsigned(request))
            return *refused;
        const auto mid = integerQuery(request, QStringLiteral("up_mid"));
        // An account without folders is not an error: a positive mid that owns nothing gets count
        // 0 and a null list, while a missing, malformed, zero or negative one is refused.
        if (!mid || *mid <= 0)
            return serviceError(-400, QStringLiteral("请求错误"));
        QJsonArray list;
        for (const Folder &folder : folders)
            if (ownerOf(folder) == *mid)
                list.append(listEntry(folder));
        return SimReply::envelope(QJsonObject{{"count", qint64(list.size())},
                                              {"list", list.isEmpty() ? QJsonValue() : QJsonValue(list)},
                                              {"season", QJsonValue()}});
    }

    SimReply folderInfo(const SimRequest &request) const
    {
        if (auto refused = refuseUnsigned(request))
            return *refused;
        const auto id = integerQuery(request, QStringLiteral("media_id"));
        if (!id)
            return serviceError(-400, QStringLiteral("请求错误"));
        // Asked before the lookup, so a failure can also be set for an id that no folder has.
        if (auto failed = failure(*id, 1))
            return *failed;
        const Folder *found = folder(*id);
        if (!found)
            return serviceError(11010, QStringLiteral("内容不存在"));
        return SimReply::envelope(infoObject(*found));
    }

    SimReply resourceList(const SimRequest &request) const
    {
        if (auto refused = refuseUnsigned(request))
            return *refused;
        const auto id = integerQuery(request, QStringLiteral("media_id"));
        const auto pageSize = integerQuery(request, QStringLiteral("ps"));
        // A missing or unreadable page number means page 1, whereas a missing page size is refused
        // below.
        const int page = int(integerQuery(request, QStringLiteral("pn")).value_or(1));
        // Besides imitating the service, these limits keep `first` from going negative, which
        // would index before the start of the folder.
        if (!id || !pageSize || *pageSize < 1 || *pageSize > largestPageSize || page < 1)
            return serviceError(-400, QStringLiteral("请求错误"));
        if (auto failed = failure(*id, page))
            return *failed;
        const Folder *found = folder(*id);
        if (!found)
            return serviceError(11010, QStringLiteral("内容不存在"));

        QJsonArray medias;
        // For the demo's 230 stories at 40 a page, page 5 covers places 160 to 199 and reports
        // more to come; page 6 covers 200 to 229 and is the last. A page beyond that starts behind
        // `end`, so the loop does not run and `medias` is null.
        const qsizetype first = (page - 1) * qsizetype(*pageSize);
        const qsizetype end = std::min(first + qsizetype(*pageSize), found->bvids.size());
        // A bvid without a video is skipped but still takes up its place on the page. Paging,
        // `has_more` and `media_count` all go by the folder's entries, not by the medias sent.
        for (qsizetype n = first; n < end; ++n)
            if (const Video *entry = video(found->bvids[n]))
                medias.append(mediaObject(*entry));
        return SimReply::envelope(QJsonObject{{"info", infoObject(*found)},
                                              {"medias", medias.isEmpty() ? QJsonValue() : QJsonValue(medias)},
                                              {"has_more", end < found->bvids.size()},
                                              {"ttl", addedAt}});
    }

    // Not const, because the picture is drawn on the first request and kept in `covers`. Videos
    // whose cover is broken or absent get a 404 here, as does a bvid that has left the catalogue.
    SimReply cover(const QString &bvid)
    {
        const Video *entry = video(bvid);
        if (!entry || entry->cover != Cover::Served)
            return SimReply{404, "text/html", "<html><body><h1>404 Not Found</h1></body></html>", {}};
        auto png = covers.find(bvid);
        if (png == covers.end())
            png = covers.insert(bvid, coverPng(bvid));
        return SimReply{200, "image/png", *png, {}};
    }
};

// The address and the account are copied once, so the service must be listening before a catalogue
// is made. Each lambda captures the shared pointer by value, which keeps State alive for as long
// as the route exists.
SimCatalogue::SimCatalogue(SimService &sim) : m_sim(sim), m_state(std::make_shared<State>())
{
    m_state->baseUrl = sim.baseUrl();
    m_state->accountMid = sim.accountMid();
    m_state->accountName = sim.accountName();
    sim.route(folderListPath, [state = m_state](const SimRequest &r) { return state->folderList(r); });
    sim.route(folderInfoPath, [state = m_state](const SimRequest &r) { return state->folderInfo(r); });
    sim.route(resourceListPath, [state = m_state](const SimRequest &r) { return state->resourceList(r); });
    // Comes last because setVideos() registers routes through `m_sim` and fills the State made
    // above.
    _fillDemo();
}

// Replaces the whole list. Failures set by failFolder() are kept by id and go on applying to a new
// folder with the same id.
void SimCatalogue::setFolders(const QList<Folder> &folders)
{
    m_state->folders = folders;
}

void SimCatalogue::setLargestPageSize(int entries)
{
    m_state->largestPageSize = entries;
}

// The index and the drawn covers belong to the old list and are dropped with it. Folders are left
// as they are, so bvids in them that no longer exist are passed over by resourceList().
void SimCatalogue::setVideos(const QList<Video> &videos)
{
    m_state->videos = videos;
    m_state->videoAt.clear();
    m_state->covers.clear();
    for (qsizetype n = 0; n < videos.size(); ++n) {
        const QString bvid = videos[n].bvid;
        m_state->videoAt.insert(bvid, n);
        // Every video gets a route, whatever its cover; State::cover() looks the bvid up anew on
        // each request and decides between picture and 404. The lambda holds its own copy of the
        // bvid.
        m_sim.route(QStringLiteral("/cover/%1.png").arg(bvid),
                    [state = m_state, bvid](const SimRequest &) { return state->cover(bvid); });
    }
}

const QList<SimCatalogue::Folder> &SimCatalogue::folders() const
{
    return m_state->folders;
}

const QList<SimCatalogue::Video> &SimCatalogue::videos() const
{
    return m_state->videos;
}

// One failure is kept for each folder: a second call for the same id replaces both the reply and
// the first page.
void SimCatalogue::failFolder(qint64 folderId, const SimReply &reply, int fromPage)
{
    m_state->failures.insert(folderId, {fromPage, reply});
}

QList<SimCatalogue::Video> SimCatalogue::series(const QString &bvidPrefix, const QString &title, int count)
{
    QList<Video> videos;
    // The durations vary but stay between 120 and 1019 seconds: n = 1 gives 157, n = 24 gives
    // 1008, and n = 25 wraps around to 145.
    for (int n = 1; n <= count; ++n)
        videos.append({bvidPrefix + QString::number(n), QStringLiteral("%1 第%2集").arg(title).arg(n),
                       120 + (n * 37) % 900});
    return videos;
}

QStringList SimCatalogue::bvidsOf(const QList<Video> &videos)
{
    QStringList bvids;
    for (const Video &video : videos)
        bvids.append(video.bvid);
    return bvids;
}

// What the demo shows: keyword folders and others, a video kept in two
// folders, a folder longer than the five pages read, entries that cannot be
// played, covers that are missing, and the preview mode's public folders.
void SimCatalogue::_fillDemo()
{
    using enum Cover;
    const QList<Video> cartoons = series(QStringLiteral("BV1Xh4y1c7A"), QStringLiteral("小熊过河"), 9);
    // The cartoon folder below picks these by position, 3 for the removed video and 5 for the
    // audio entry, for instance, so add new ones at the end.
    const QList<Video> cartoonExtras = {
        {QStringLiteral("BV1Xh4y1c7N1"), QStringLiteral("彩虹桥上的小刺猬"), 412, Absent},
        {QStringLiteral("BV1Xh4y1c7N2"), QStringLiteral("月亮船"), 305, Broken},
        {QStringLiteral("BV1Xh4y1c7N3"), QStringLiteral("森林音乐会"), std::nullopt},
        {QStringLiteral("BV1Xh4y1c7D1"), QStringLiteral("不见了的动画"), 200, Served, 9},
        {QStringLiteral("BV1Xh4y1c7D2"), QStringLiteral("被删除的动画"), 200, Served, 1},
        {QStringLiteral("AU-1"), QStringLiteral("摇篮曲（音频）"), 180, Served, 0, 12},
        {QStringLiteral("SEASON-1"), QStringLiteral("动画合集"), 0, Served, 0, 21},
    };
    const QList<Video> english = series(QStringLiteral("BV1Eg4y1k7E"), QStringLiteral("英语儿歌"), 8);
    const QList<Video> stories = series(QStringLiteral("BV1St4y1r7S"), QStringLiteral("睡前故事"), 230);
    const QList<Video> grownUp = {
        {QStringLiteral("BV1Gr4y1w7U1"), QStringLiteral("三分钟看懂基金"), 181},
        {QStringLiteral("BV1Gr4y1w7U2"), QStringLiteral("通勤路上的播客"), 2710},
        {QStringLiteral("BV1Gr4y1w7U3"), QStringLiteral("家庭收纳技巧"), 640},
    };
    const QList<Video> cooking = series(QStringLiteral("BV1Ck4y1f7C"), QStringLiteral("家常菜"), 6);
    const QList<Video> songs = series(QStringLiteral("BV1Sg4y1m7G"), QStringLiteral("我小时候的歌"), 4);
    const QList<Video> crafts = series(QStringLiteral("BV1Cr4y1t7H"), QStringLiteral("折纸"), 3);
    const QList<Video> classics = series(QStringLiteral("BV1Pa4y1x7K"), QStringLiteral("经典动画"), 10);
    const QList<Video> nature = series(QStringLiteral("BV1Pb4y1x7N"), QStringLiteral("动物世界"), 7);
    const QList<Video> drawing = series(QStringLiteral("BV1Pc4y1x7D"), QStringLiteral("一起画画"), 6);

    // Needs every list that a folder below refers to; a video left out here would silently vanish
    // from its folder's pages.
    setVideos(cartoons + cartoonExtras + english + stories + grownUp + cooking + songs + crafts + classics + nature
              + drawing);

    // Unplayable entries among playable ones, so a page holds fewer videos than entries.
    const QStringList cartoonFolder = bvidsOf(cartoons.mid(0, 3)) + QStringList{cartoonExtras[3].bvid}
        + bvidsOf(cartoons.mid(3, 3)) + QStringList{cartoonExtras[5].bvid} + bvidsOf(cartoons.mid(6))
        + QStringList{cartoonExtras[0].bvid, cartoonExtras[1].bvid, cartoonExtras[2].bvid, cartoonExtras[4].bvid,
                      cartoonExtras[6].bvid};
    QStringList englishFolder = bvidsOf(english);
    englishFolder.insert(2, cartoons[0].bvid); // the same video in two keyword folders

    // The three folders at the end take their ids from here, so the list must hold at least three.
    // They name an owner of their own, which folderList() compares with the mid asked for.
    const auto presets = Library::presetFolderIds;
    setFolders({
        {704010118, QStringLiteral("默认收藏夹"), bvidsOf(grownUp)},
        {704010218, QStringLiteral("儿童动画"), cartoonFolder},
        {704010318, QStringLiteral("做饭"), bvidsOf(cooking)},
        {704010418, QStringLiteral("儿童英语"), englishFolder},
        {704010518, QStringLiteral("我的儿童歌单"), bvidsOf(songs)},
        {704010618, QStringLiteral("儿童故事"), bvidsOf(stories)},
        {704010718, QStringLiteral("兒童手工"), bvidsOf(crafts)},
        {704010818, QStringLiteral("儿童科普"), {}},
        {presets[0], QStringLiteral("经典动画精选"), bvidsOf(classics) << cartoons[1].bvid, 686127},
        {presets[1], QStringLiteral("动物与自然"), bvidsOf(nature), 412466388},
        {presets[2], QStringLiteral("手工与绘画"), bvidsOf(drawing), 7792521},
    });
}

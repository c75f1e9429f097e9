/*
 * Answers the video detail and stream-address requests with JSON put together in memory. The
 * constructor fills a shared State and registers two routes that read it, while the setters write
 * to the same State, so a change shows in the next answer. Detail answers are built when they are
 * stored and looked up by bvid. Stream answers are normally generated at request time from the
 * cid, unless one was stored for that cid. The free functions at the top build the pieces of a
 * detail answer, and the State methods build the addresses and stream lists.
 */
#include "SimVideos.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>

namespace {

const QString detailPath = QStringLiteral("/x/web-interface/view");
const QString streamPath = QStringLiteral("/x/player/wbi/playurl");

// One playable part of a video. The lists in _fillDemo fill it by position, as in {10001, title,
// 312}, so the order of the fields matters.
struct Part
{
    qint64 cid;
    QString title;
    int duration; // seconds
};

// Shared by every detail answer; the season object also takes its "mid" from here, so the two
// agree.
const QJsonObject owner{{"mid", 1458143131}, {"name", "宝宝动画屋"},
                        {"face", "https://i0.hdslb.com/bfs/face/member/noface.jpg"}};

// The counts are the same for every video; only the aid differs.
QJsonObject stat(qint64 aid)
{
    return {{"aid", aid}, {"view", 128456}, {"danmaku", 312}, {"reply", 85}, {"favorite", 2310},
            {"coin", 904},  {"share", 77},    {"like", 5120}};
}

QJsonObject dimension()
{
    return {{"width", 1920}, {"height", 1080}, {"rotate", 0}};
}

// `number` counts from 1, so pages() passes the list index plus one.
QJsonObject page(const Part &part, int number)
{
    return {{"cid", part.cid},   {"page", number}, {"from", "vupload"}, {"part", part.title},
            {"duration", part.duration}, {"vid", ""}, {"weblink", ""}, {"dimension", dimension()}};
}

QJsonArray pages(const QList<Part> &parts)
{
    QJsonArray list;
    for (qsizetype i = 0; i < parts.size(); ++i)
        list.append(page(parts[i], int(i + 1)));
    return list;
}

// The three parts of the multi-part video give 664 + 671 + 659 = 1994 seconds, the same figure the
// demo's catalogue entry for that video carries. Change one and the other has to follow.
int totalDuration(const QList<Part> &parts)
{
    int seconds = 0;
    for (const Part &part : parts)
        seconds += part.duration;
    return seconds;
}

// The members of the detail answer around a video's pages.
QJsonObject detail(const QString &bvid, qint64 aid, const QString &title, const QString &pic, const QList<Part> &parts)
{
    // `parts` must hold at least one part: the top-level "cid" is that of the first part, and
    // first() may not be called on an empty list.
    return {
        {"bvid", bvid},
        {"aid", aid},
        {"videos", parts.size()},
        {"tid", 27},
        {"tname", "综合"},
        {"copyright", 1},
        {"pic", pic},
        {"title", title},
        {"pubdate", 1717171717},
        {"ctime", 1717171000},
        {"desc", "适合小朋友观看的动画。"},
        {"state", 0},
        {"duration", totalDuration(parts)},
        {"owner", owner},
        {"stat", stat(aid)},
        {"cid", parts.first().cid},
        {"dimension", dimension()},
        {"pages", pages(parts)},
    };
}

// A season video has exactly one part, which is why a single Part is enough here and the page
// number is fixed at 1 below.
struct SeasonEntry
{
    QString bvid;
    qint64 aid;
    Part part;
};

// The episode as it appears inside a season's section. Its own id is derived from the aid, so
// 1105101 becomes 11051010, and `seasonId` and `sectionId` have to be the ids of the objects that
// enclose it.
QJsonObject seasonEpisode(const SeasonEntry &entry, qint64 seasonId, qint64 sectionId, const QString &pic)
{
    const QJsonObject arc{{"aid", entry.aid},       {"videos", 1},       {"type_id", 27},
                          {"type_name", ""},        {"copyright", 1},    {"pic", pic},
                          {"title", entry.part.title}, {"pubdate", 1717171717}, {"ctime", 1717171000},
                          {"desc", ""},             {"state", 0},        {"duration", entry.part.duration},
                          {"stat", stat(entry.aid)}};
    return {{"season_id", seasonId},
            {"section_id", sectionId},
            {"id", entry.aid * 10},
            {"aid", entry.aid},
            {"cid", entry.part.cid},
            {"title", entry.part.title},
            {"attribute", 0},
            {"arc", arc},
            {"page", page(entry.part, 1)},
            {"bvid", entry.bvid},
            {"pages", QJsonArray{page(entry.part, 1)}}};
}

// Hashes the path alone, so the main and backup addresses of a file carry the same value and
// repeated requests give identical addresses.
QString upsig(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The failure is told by "code" in the JSON body, and there is no "data" member beside it.
SimReply serviceError(int code, const QString &message)
{
    return SimReply::json(QJsonObject{{"code", code}, {"message", message}, {"ttl", 1}});
}

} // namespace

struct SimVideos::State
{
    QUrl siteBase;
    QUrl mediaBase;
    // Whole replies are kept rather than their data, so that an error can be stored in the same
    // way as a success.
    QHash<QString, SimReply> details;
    QHash<qint64, SimReply> streams; // answers that replace the generated ones

    QString coverUrl(const QString &bvid) const
    {
        // The path starts with a slash, so resolving it replaces any path in the base and keeps
        // only its scheme, host and port.
        return siteBase.resolved(QUrl(QStringLiteral("/cover/%1.png").arg(bvid))).toString();
    }

    // Long query strings with "&", like the CDN's; `os` tells main and backup apart.
    QString mediaUrl(qint64 cid, const QString &file, const QString &platform, const QString &os) const
    {
        // For cid 10001 and "video.mp4" this gives "/media/10001/video.mp4". The signature below
        // is taken from this path, before the base and the query are added.
        const QString path = QStringLiteral("/media/%1/%2").arg(cid).arg(file);
        return mediaBase.resolved(QUrl(path)).toString()
            + QStringLiteral("?deadline=1893456000&gen=playurlv2&os=%1&platform=%2&upsig=%3"
                             "&uparams=deadline,gen,os,platform")
                  .arg(os, platform, upsig(path));
    }

    QJsonObject dashStream(qint64 cid, const QString &file, int id, int codecid, int bandwidth) const
    {
        // Both tables are looked up with value(), so an id that is not listed gives an empty codec
        // string or a size of 0 by 0 instead of failing. A new video entry in dash() needs its ids
        // here too.
        static const QHash<int, QString> codecs{{7, "avc1.640032"}, {12, "hev1.1.6.L150.90"}, {13, "av01.0.08M.08"}};
        static const QHash<int, std::pair<int, int>> sizes{
            {80, {1920, 1080}}, {64, {1280, 720}}, {32, {852, 480}}, {16, {640, 360}}};
        const QString main = mediaUrl(cid, file, QStringLiteral("pc"), QStringLiteral("sim"));
        const QString backup = mediaUrl(cid, file, QStringLiteral("pc"), QStringLiteral("simbak"));
        // The id alone tells the kinds apart: 30280 and 30216 are audio, 80 to 32 are video. Audio
        // entries get no size or frame rate, and their codecid of 0 is not looked up.
        const bool audio = id > 30000;
        // Addresses, MIME type and frame rate appear under both a camel-case and an underscore
        // name with equal values, so a client may read either.
        QJsonObject stream{{"id", id},
                           {"baseUrl", main},
                           {"base_url", main},
                           {"backupUrl", QJsonArray{backup}},
                           {"backup_url", QJsonArray{backup}},
                           {"bandwidth", bandwidth},
                           {"mimeType", audio ? "audio/mp4" : "video/mp4"},
                           {"mime_type", audio ? "audio/mp4" : "video/mp4"},
                           {"codecs", audio ? QStringLiteral("mp4a.40.2") : codecs.value(codecid)},
                           {"width", audio ? 0 : sizes.value(id).first},
                           {"height", audio ? 0 : sizes.value(id).second},
                           {"frameRate", audio ? "" : "29.970"},
                           {"frame_rate", audio ? "" : "29.970"},
                           {"codecid", codecid}};
        return stream;
    }

    // Separate video and audio streams. The list is the same for each cid except for the
    // addresses, and the length is a fixed 150 seconds: "timelength" gives it in milliseconds,
    // "duration" in seconds.
    QJsonObject dash(qint64 cid) const
    {
        // HEVC first, as the service often lists it: the client must pick H.264.
        const QJsonArray video{dashStream(cid, "video-80-12.m4s", 80, 12, 1563000),
                               dashStream(cid, "video-80-7.m4s", 80, 7, 2285000),
                               dashStream(cid, "video-64-7.m4s", 64, 7, 1281000),
                               dashStream(cid, "video-32-7.m4s", 32, 7, 604000)};
        const QJsonArray audio{dashStream(cid, "audio-30280.m4s", 30280, 0, 319000),
                               dashStream(cid, "audio-30216.m4s", 30216, 0, 67000)};
        return {{"from", "local"},
                {"result", "suee"},
                {"message", ""},
                {"quality", 80},
                {"format", "flv"},
                {"timelength", 150000},
                {"accept_format", "hdflv2,flv,flv720,flv480,mp4"},
                {"accept_quality", QJsonArray{80, 64, 32, 16}},
                {"video_codecid", 7},
                {"seek_param", "start"},
                {"seek_type", "offset"},
                {"dash", QJsonObject{{"duration", 150},
                                     {"minBufferTime", 1.5},
                                     {"min_buffer_time", 1.5},
                                     {"video", video},
                                     {"audio", audio},
                                     {"dolby", QJsonObject{{"type", 0}, {"audio", QJsonValue()}}},
                                     {"flac", QJsonValue()}}}};
    }

    // One file holding the whole video. `qn` is only echoed as "quality"; the file address does
    // not depend on it.
    QJsonObject singleFile(qint64 cid, int qn) const
    {
        const QJsonObject file{
            {"order", 1},
            {"length", 150000},
            {"size", 18734512},
            {"ahead", ""},
            {"vhead", ""},
            {"url", mediaUrl(cid, "video.mp4", QStringLiteral("html5"), QStringLiteral("sim"))},
            {"backup_url", QJsonArray{mediaUrl(cid, "video.mp4", QStringLiteral("html5"), QStringLiteral("simbak"))}}};
        return {{"from", "local"},
                {"result", "suee"},
                {"message", ""},
                {"quality", qn},
                {"format", "mp4"},
                {"timelength", 150000},
                {"accept_format", "mp4"},
                {"accept_quality", QJsonArray{80, 64, 32, 16}},
                {"video_codecid", 7},
                {"durl", QJsonArray{file}}};
    }

    // A bvid that is unknown or absent from the request gets the -404 answer.
    SimReply detailAnswer(const SimRequest &request) const
    {
        const QString bvid = request.queryValue(QStringLiteral("bvid"));
        return details.value(bvid, serviceError(-404, QStringLiteral("啥都木有")));
    }

    // The order of the checks decides the answer: signature, then parameters, then a stored
    // answer, then the requested format. A stored answer is therefore reached only by a signed
    // request with a bvid and a numeric cid.
    SimReply streamAnswer(const SimRequest &request) const
    {
        // Unsigned requests get what the service gives them: a voucher, no streams.
        if (!request.signatureValid.has_value())
            return SimReply::envelope(QJsonObject{{"v_voucher", "voucher_sim"}});
        bool cidOk = false;
        const qint64 cid = request.queryValue(QStringLiteral("cid")).toLongLong(&cidOk);
        // A missing cid fails the number conversion just as a malformed one does. The bvid only
        // has to be present; it is not matched against the cid.
        if (request.queryValue(QStringLiteral("bvid")).isEmpty() || !cidOk)
            return serviceError(-400, QStringLiteral("请求错误"));
        // Looked up before the format is read, so one stored answer serves both kinds of stream
        // request.
        if (streams.contains(cid))
            return streams.value(cid);
        const QString fnval = request.queryValue(QStringLiteral("fnval"));
        // Compared as text, so only exactly "16" selects the separate streams; other values fall
        // through to the -400 at the end unless they ask for the single file.
        if (fnval == QLatin1String("16"))
            return SimReply::envelope(dash(cid));
        if (fnval == QLatin1String("1") && request.queryValue(QStringLiteral("platform")) == QLatin1String("html5"))
            return SimReply::envelope(singleFile(cid, request.queryValue(QStringLiteral("qn")).toInt()));
        return serviceError(-400, QStringLiteral("请求错误"));
    }
};

SimVideos::SimVideos(SimService &sim) : m_state(std::make_shared<State>())
{
    // The bases must be set before _fillDemo(), which writes cover addresses made from siteBase
    // into the stored details.
    m_state->siteBase = sim.baseUrl();
    m_state->mediaBase = sim.baseUrl();
    _fillDemo();
    sim.route(detailPath, [state = m_state](const SimRequest &r) { return state->detailAnswer(r); });
    sim.route(streamPath, [state = m_state](const SimRequest &r) { return state->streamAnswer(r); });
}

void SimVideos::setDetail(const QString &bvid, const QJsonObject &data)
{
    m_state->details.insert(bvid, SimReply::envelope(data));
}

void SimVideos::setStream(qint64 cid, const QJsonObject &data)
{
    m_state->streams.insert(cid, SimReply::envelope(data));
}

void SimVideos::addSinglePart(const QString &bvid, const QString &title, qint64 cid, int seconds)
{
    // The aid is derived from the bvid and falls between 1200000 and 1299999, clear of the demo's
    // own 1105001 to 1105105. Two bvids may share one, which overwrites nothing because answers
    // are stored by bvid and cid.
    const qint64 aid = 1200000 + qHash(bvid) % 100000;
    setDetail(bvid, detail(bvid, aid, title, m_state->coverUrl(bvid), {{cid, title, seconds}}));
}

void SimVideos::setMediaBase(const QUrl &base)
{
    // Takes effect for addresses generated from now on. Answers given to setStream() keep the
    // addresses they came with, and covers stay on siteBase.
    m_state->mediaBase = base;
}

void SimVideos::_fillDemo()
{
    const State &s = *m_state;
    setDetail(singlePart, detail(singlePart, 1105001, "小猪佩奇 泥坑跳跳", s.coverUrl(singlePart),
                                 {{10001, "小猪佩奇 泥坑跳跳", 312}}));
    setDetail(multiPart, detail(multiPart, 1105002, "汪汪队立大功 救援三部曲", s.coverUrl(multiPart),
                                {{20001, "第1集 小猫爬树", 664},
                                 {20002, "第2集 海龟搁浅", 671},
                                 {20003, "第3集 雪山寻宝", 659}}));
    setDetail(streamFails, detail(streamFails, 1105005, "超级飞侠 乐迪送快递", s.coverUrl(streamFails),
                                  {{50001, "超级飞侠 乐迪送快递", 705}}));
    // Inserted directly because setDetail() would wrap the value as a successful answer.
    m_state->details.insert(detailFails, serviceError(62002, QStringLiteral("稿件不可见")));
    // 50001 is the cid of the streamFails video above, so its detail loads normally and the
    // failure comes only when its streams are requested.
    m_state->streams.insert(50001, serviceError(-404, QStringLiteral("啥都木有")));

    // Every video of the season carries the whole season in its detail.
    const QList<QList<SeasonEntry>> sections{
        {{season[0], 1105101, {30001, "海底小纵队 第1集 巨型海藻", 660}},
         {season[1], 1105102, {30002, "海底小纵队 第2集 小丑鱼回家", 655}},
         {season[2], 1105103, {30003, "海底小纵队 第3集 海底火山", 662}}},
        {{season[3], 1105104, {30004, "海底小纵队 第4集 鲸鲨宝宝", 658}},
         {season[4], 1105105, {30005, "海底小纵队 第5集 冰川救援", 661}}}};
    const qint64 seasonId = 2046001;
    QJsonArray sectionList;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // Gives 20460010 and 20460011 for the two sections.
        const qint64 sectionId = seasonId * 10 + i;
        QJsonArray episodes;
        for (const SeasonEntry &entry : sections[i])
            episodes.append(seasonEpisode(entry, seasonId, sectionId, s.coverUrl(entry.bvid)));
        sectionList.append(QJsonObject{{"season_id", seasonId},
                                       {"id", sectionId},
                                       {"title", i == 0 ? "第一季" : "第二季"},
                                       {"type", 1},
                                       {"episodes", episodes}});
    }
    // "ep_count" is written by hand and has to match the three plus two entries listed above.
    const QJsonObject seasonObject{{"id", seasonId},
                                   {"title", "海底小纵队"},
                                   {"cover", s.coverUrl(season[0])},
                                   {"mid", owner["mid"]},
                                   {"intro", ""},
                                   {"sign_state", 0},
                                   {"attribute", 140},
                                   {"sections", sectionList},
                                   {"is_pay_season", false},
                                   {"ep_count", 5}};
    // A second pass is needed because each video's detail holds the finished season object, which
    // exists only once the episodes of both sections have been collected.
    for (const QList<SeasonEntry> &section : sections) {
        for (const SeasonEntry &entry : section) {
            QJsonObject data = detail(entry.bvid, entry.aid, entry.part.title, s.coverUrl(entry.bvid), {entry.part});
            data.insert("ugc_season", seasonObject);
            setDetail(entry.bvid, data);
        }
    }
}

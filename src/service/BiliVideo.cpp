/*
 * Fetches a video's details and its stream addresses. playUrl and castUrl ask the same path, and
 * their parameters decide the form of the answer, so each has its own parser in ServiceAnswers.
 * Both stream requests are signed, the details request is not.
 */
#include "BiliClient.h"

#include "ServiceAnswers.h"

namespace {

const QString detailPath = QStringLiteral("/x/web-interface/view");
const QString streamPath = QStringLiteral("/x/player/wbi/playurl");

} // namespace

// The id is taken by value: the coroutine needs it after the answer arrives, when a caller's
// string could be gone.
QCoro::Task<ViewInfo> BiliClient::viewInfo(QString bvid)
{
    const QueryParams params{{QStringLiteral("bvid"), bvid}};
    co_return ServiceAnswers::viewInfo(co_await _get(apiUrl(detailPath), params), bvid);
}

QCoro::Task<PlaySource> BiliClient::playUrl(QString bvid, qint64 cid)
{
    const QueryParams params{{QStringLiteral("bvid"), bvid},
                             {QStringLiteral("cid"), QString::number(cid)},
                             {QStringLiteral("qn"), QStringLiteral("80")},
                             {QStringLiteral("fnval"), QStringLiteral("16")},
                             {QStringLiteral("fnver"), QStringLiteral("0")},
                             {QStringLiteral("fourk"), QStringLiteral("1")}};
    // The parser goes with fnval 16 above; castUrl sends fnval 1 and reads a single file address
    // instead.
    co_return ServiceAnswers::playSource(co_await _get(apiUrl(streamPath), params, true));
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
    co_return ServiceAnswers::fileUrl(co_await _get(apiUrl(streamPath), params, true));
}

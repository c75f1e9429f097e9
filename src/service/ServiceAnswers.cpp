/*
 * Turns the service's raw answers into the values the client works with. body() parses the bytes,
 * data() opens the envelope, and most other readers take the data value it returns; qrPollCode()
 * takes the whole body instead. Members are checked while they are read, so a wrong shape ends in
 * an exception and no half-filled result leaves a reader. The readers keep no state between calls.
 */
#include "ServiceAnswers.h"

#include "BiliErrors.h"
#include "JsonFields.h"
#include "WbiSigner.h"
#include "base/AppError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

using JsonFields::optionalText;
using JsonFields::requiredInteger;
using JsonFields::requiredText;

namespace {

// How the service's "code" and "message" read inside an error text.
QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        // QString::number(double) keeps six significant digits, so 12345678 would read as
        // 1.23457e+07 without the whole-number branch. 1.5 is not whole and takes the last line,
        // reading as 1.5.
        const double number = value.toDouble();
        // Whole numbers in qint64's range read without exponent; converting any other is undefined.
        if (std::trunc(number) == number && std::abs(number) < 0x1p63)
            return QString::number(qint64(number));
        return QString::number(number);
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
    case QJsonValue::Object:
        // A QJsonDocument is built from either an array or an object, hence the two calls.
        return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Null and Undefined both end here, so an answer without a "message" still gives a readable
    // error text.
    default:
        return QStringLiteral("null");
    }
}

// The service sends null where a member may be absent.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Returns the error instead of throwing it, so the throw stands in the caller, where the end of
// that path is visible.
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

// For lists that may be left out: absent and null give an empty array, while any other type still
// throws. asArray() alone throws for absence too.
QJsonArray arrayOrEmpty(const QJsonObject &object, const QString &member)
{
    const QJsonValue value = object.value(member);
    return isAbsent(value) ? QJsonArray() : asArray(value, member);
}

// The list `member` of an answer's data. The service sends null for an
// empty list and for a hidden one; both read as empty, like absence.
QJsonArray listIn(const QJsonValue &data, QLatin1StringView member)
{
    if (isAbsent(data))
        return {};
    if (!data.isObject())
        throw ParseError(QStringLiteral("answer data is not an object"));
    // A missing list and a null one are treated alike; only a present value of another type is an
    // error.
    const QJsonValue list = data.toObject().value(member);
    if (isAbsent(list))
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

// Removed or unavailable videos (attr 1, 9), audio (type 12) and whole
// collections (type 21) cannot be played; they often lack a bvid as well.
bool isPlayableVideo(const QJsonObject &media)
{
    // Comparing QJsonValues compares their types as well, so a missing "attr" or one sent as a
    // text is not equal to 0. Such an entry counts as unplayable and raises no error.
    return media.value(QLatin1String("attr")) == QJsonValue(0) && media.value(QLatin1String("type")) == QJsonValue(2);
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
    // Sections are flattened in order, so an index into the result counts across them: after a
    // section of three entries, the next section's first entry has index 3. A missing "sections"
    // or "episodes" throws, while an empty one adds nothing.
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

// The parts of one video share its bvid and cover and differ in cid and title.
QList<Episode> partEpisodes(const QJsonObject &detail, const QString &bvid, const QString &title, const QString &pic)
{
    const QJsonArray pages = arrayOrEmpty(detail, QStringLiteral("pages"));
    // With no page or a single one, the detail's own cid and the video's title are used, so the
    // page's "part" text is not needed. From two pages on, each page must bring its own cid and
    // "part".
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

// For an answer that is well formed but lists no stream, which is why it is not a ParseError.
AppError noAddress()
{
    return AppError(QStringLiteral("没有可以播放的视频地址"));
}

// A season may come with sections that list nothing: there is nothing to play.
AppError noEpisodes()
{
    return AppError(QStringLiteral("这个视频没有可以播放的分集"));
}

// H.264 plays everywhere. The service lists its streams in the order it
// prefers, so nothing but the codec is compared.
QString chosenVideoUrl(const QJsonArray &videos)
{
    if (videos.isEmpty())
        throw noAddress();
    // The first match ends the search: for codecids 12, 7, 7 the second entry is taken, and the
    // third is not even checked.
    for (const QJsonValue &video : videos) {
        const QJsonObject v = asObject(video, QStringLiteral("video[]"));
        if (requiredInteger(v, QLatin1String("codecid")) == 7)
            return requiredText(v, QLatin1String("baseUrl"));
    }
    // No entry matched, so the service's first choice is used; the check above guarantees that
    // there is one.
    return requiredText(asObject(videos.first(), QStringLiteral("video[]")), QLatin1String("baseUrl"));
}

} // namespace

namespace ServiceAnswers {

QJsonObject body(const QByteArray &text)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw ParseError(parseError.errorString());
    // A JSON array parses without error, so it has to be refused separately.
    if (!doc.isObject())
        throw ParseError(QStringLiteral("answer is not a JSON object"));
    return doc.object();
}

QJsonValue data(const QJsonObject &body)
{
    // Only a JSON number equal to 0 is success. A missing code, or "0" sent as a text, takes the
    // error path, where a missing one reads as "null".
    const QJsonValue code = body.value(QLatin1String("code"));
    if (code.isDouble() && code.toDouble() == 0) {
        const QJsonValue data = body.value(QLatin1String("data"));
        // Undefined becomes null, so a missing "data" and a null one look the same to the readers.
        return data.isUndefined() ? QJsonValue() : data;
    }
    throw BiliApiException(textForm(code), textForm(body.value(QLatin1String("message"))));
}

DeviceCookies deviceCookies(const QJsonValue &data)
{
    // Indexing a value that is not an object gives Undefined, so null data also ends in the error
    // below. Both cookies are required; one alone is refused.
    const QJsonValue b3 = data[QLatin1String("b_3")];
    const QJsonValue b4 = data[QLatin1String("b_4")];
    if (!b3.isString() || !b4.isString())
        throw ParseError(QStringLiteral("device cookies missing"));
    return {b3.toString(), b4.toString()};
}

std::optional<QString> signingKey(const QJsonValue &data)
{
    const QJsonValue wbi = data[QLatin1String("wbi_img")];
    if (isAbsent(wbi))
        return std::nullopt;
    // An address that is missing or not a text reads as empty and adds nothing to the joined
    // length that mixinKey() checks.
    const auto key = WbiSigner::mixinKey(WbiSigner::keyFromUrl(wbi[QLatin1String("img_url")].toString()),
                                         WbiSigner::keyFromUrl(wbi[QLatin1String("sub_url")].toString()));
    if (!key)
        throw ParseError(QStringLiteral("signing key too short"));
    return key;
}

std::optional<Account> account(const QJsonValue &data)
{
    // Only the boolean true counts as signed in. Null data, a missing member or the number 1 gives
    // no account and no error, so mid and uname are demanded only after this test.
    if (data[QLatin1String("isLogin")] != QJsonValue(true))
        return std::nullopt;
    const QJsonValue mid = data[QLatin1String("mid")];
    const QJsonValue uname = data[QLatin1String("uname")];
    // 0 for a number beyond qint64, which then differs from the number.
    const qint64 id = mid.toInteger();
    // The comparison also refuses fractions: 12.5 gives id 0, which differs from 12.5.
    if (!mid.isDouble() || double(id) != mid.toDouble() || !uname.isString())
        throw ParseError(QStringLiteral("account answer without mid or uname"));
    return Account{id, uname.toString()};
}

QrLogin qrLogin(const QJsonValue &data)
{
    const QJsonValue key = data[QLatin1String("qrcode_key")];
    const QJsonValue url = data[QLatin1String("url")];
    // Both are needed: the url to show the code, the key to identify the attempt afterwards.
    if (!key.isString() || !url.isString())
        throw ParseError(QStringLiteral("QR answer without qrcode_key or url"));
    return QrLogin{key.toString(), url.toString()};
}

// Reads the code inside "data", not the envelope's own "code" beside it, which is why this takes
// the body and not the result of data().
int qrPollCode(const QJsonObject &body)
{
    const QJsonValue code = body.value(QLatin1String("data"))[QLatin1String("code")];
    if (!code.isDouble())
        throw ParseError(QStringLiteral("QR poll answer without a code"));
    return code.toInt();
}

QList<FavFolder> folders(const QJsonValue &data)
{
    QList<FavFolder> result;
    // One malformed entry throws and gives up the whole list; entries are not skipped here as they
    // are in folderPage().
    for (const QJsonValue &entry : listIn(data, QLatin1String("list")))
        result.append(FavFolder::fromJson(folderObject(entry)));
    return result;
}

FavFolder folder(const QJsonValue &data)
{
    return FavFolder::fromJson(folderObject(data));
}

FolderPage folderPage(const QJsonValue &data)
{
    FolderPage page;
    for (const QJsonValue &entry : listIn(data, QLatin1String("medias"))) {
        // An entry that is not an object becomes an empty one, which isPlayableVideo() then turns
        // away. The filter must run before fromFavJson(), which throws when the bvid is missing.
        const QJsonObject media = entry.toObject();
        if (isPlayableVideo(media))
            page.videos.append(VideoItem::fromFavJson(media));
    }
    // Read apart from the list, since a page whose entries were all filtered out can still have
    // successors. Anything but true ends the paging.
    page.hasMore = data[QLatin1String("has_more")] == QJsonValue(true);
    return page;
}

ViewInfo viewInfo(const QJsonValue &data, const QString &bvid)
{
    const QJsonObject detail = asObject(data, QStringLiteral("data"));
    const QString title = requiredText(detail, QLatin1String("title"));
    const QString pic = requiredText(detail, QLatin1String("pic"));

    const QJsonValue season = detail.value(QLatin1String("ugc_season"));
    // Without a season the video's own parts are the episodes and playing starts at the first.
    if (isAbsent(season))
        return ViewInfo(title, pic, partEpisodes(detail, bvid, title, pic), 0);

    const QList<Episode> episodes = seasonEpisodes(asObject(season, QStringLiteral("ugc_season")));
    if (episodes.isEmpty())
        throw noEpisodes();
    // If the opened bvid is the fourth entry, the start index is 3. A bvid not found in the season
    // starts at 0, and of several entries with the same bvid the first is taken.
    const auto opened =
        std::find_if(episodes.cbegin(), episodes.cend(), [&](const Episode &e) { return e.bvid() == bvid; });
    const int startIndex = opened == episodes.cend() ? 0 : int(opened - episodes.cbegin());
    return ViewInfo(title, pic, episodes, startIndex);
}

PlaySource playSource(const QJsonValue &data)
{
    const QJsonObject answer = asObject(data, QStringLiteral("data"));
    const QJsonValue dash = answer.value(QLatin1String("dash"));
    // No dash member means the answer lists whole files, so the same object goes to fileUrl() and
    // no separate audio is reported.
    if (isAbsent(dash))
        return PlaySource(fileUrl(answer), std::nullopt);

    const QJsonObject streams = asObject(dash, QStringLiteral("dash"));
    const QString videoUrl = chosenVideoUrl(asArray(streams.value(QLatin1String("video")), QStringLiteral("video")));
    // Audio is optional: without a list audioUrl stays unset. With one, the first entry is taken
    // and must have a "baseUrl".
    const QJsonArray audios = arrayOrEmpty(streams, QStringLiteral("audio"));
    std::optional<QString> audioUrl;
    if (!audios.isEmpty())
        audioUrl = requiredText(asObject(audios.first(), QStringLiteral("audio[]")), QLatin1String("baseUrl"));
    return PlaySource(videoUrl, audioUrl);
}

QString fileUrl(const QJsonValue &data)
{
    // Absent, null and empty lists all end in the same error; only the first file's address is
    // read.
    const QJsonArray files = arrayOrEmpty(asObject(data, QStringLiteral("data")), QStringLiteral("durl"));
    if (files.isEmpty())
        throw noAddress();
    return requiredText(asObject(files.first(), QStringLiteral("durl[]")), QLatin1String("url"));
}

} // namespace ServiceAnswers

#pragma once

#include "FavFolder.h"
#include "PlaySource.h"
#include "QrLogin.h"
#include "VideoItem.h"
#include "ViewInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <optional>

// What the service's answers hold, read off their JSON. The client only
// fetches; everything the service sends is read here. An answer of another
// shape throws ParseError; one that holds nothing playable throws AppError.
namespace ServiceAnswers {

// An answer's body: a JSON object.
QJsonObject body(const QByteArray &text);
// The envelope: the body's "data" (null when absent) when its "code" is 0;
// BiliApiException with the code and message otherwise.
QJsonValue data(const QJsonObject &body);

// The device cookies a browser is given on its first visit (finger/spi).
struct DeviceCookies
{
    QString buvid3;
    QString buvid4;
};
DeviceCookies deviceCookies(const QJsonValue &data);

// The request signing key of an account check (nav) data; nothing when the
// answer carries no wbi_img.
std::optional<QString> signingKey(const QJsonValue &data);
struct Account
{
    qint64 mid = 0;
    QString uname;
};
// The signed-in account of an account check data; nothing when signed out.
std::optional<Account> account(const QJsonValue &data);

QrLogin qrLogin(const QJsonValue &data);
// The state code of a QR poll body; 0 means signed in.
int qrPollCode(const QJsonObject &body);

// Every folder of a folder list, in the service's order.
QList<FavFolder> folders(const QJsonValue &data);
FavFolder folder(const QJsonValue &data);

// One page of a folder's media: its playable videos and whether more follow.
struct FolderPage
{
    QList<VideoItem> videos;
    bool hasMore = false;
};
FolderPage folderPage(const QJsonValue &data);

// A video's detail; the opened bvid picks the start among a season's entries.
ViewInfo viewInfo(const QJsonValue &data, const QString &bvid);
// The streams to play: H.264 from the dash list when there is one, else the first file.
PlaySource playSource(const QJsonValue &data);
// The first file of a stream answer, as a TV fetches it.
QString fileUrl(const QJsonValue &data);

} // namespace ServiceAnswers

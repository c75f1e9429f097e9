#pragma once

#include "SimService.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

// The video detail and stream-address endpoints of the simulated service.
// It starts with one video of each kind the player meets; tests replace or
// add answers. Stream addresses point at the sim's "/media/<cid>/" files.
class SimVideos
{
public:
    static inline const QString singlePart = QStringLiteral("BV1Gx4y1L7Qa");
    static inline const QString multiPart = QStringLiteral("BV1Tm4y1K7Pb"); // three parts
    // One season in two sections of three and two entries, in playing order.
    static inline const QStringList season = {QStringLiteral("BV1Hd4y1S7c1"), QStringLiteral("BV1Hd4y1S7c2"),
                                              QStringLiteral("BV1Hd4y1S7c3"), QStringLiteral("BV1Hd4y1S7c4"),
                                              QStringLiteral("BV1Hd4y1S7c5")};
    static inline const QString detailFails = QStringLiteral("BV1Rk4y1N7Xd");
    static inline const QString streamFails = QStringLiteral("BV1Wp4y1F7Ze");

    explicit SimVideos(SimService &sim);

    // The detail request for `bvid` answers with `data` from now on.
    void setDetail(const QString &bvid, const QJsonObject &data);
    // A single-part video playing the media of `cid` (the demo gives every
    // catalogue video one).
    void addSinglePart(const QString &bvid, const QString &title, qint64 cid, int seconds);
    // Both stream-address requests for `cid` answer with `data` from now on.
    void setStream(qint64 cid, const QJsonObject &data);
    // Where the stream addresses point; the sim itself unless changed.
    void setMediaBase(const QUrl &base);

private:
    struct State;
    void _fillDemo();

    std::shared_ptr<State> m_state; // shared with the routes, which may outlive this object
};

#pragma once

#include "CastRequest.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

// What a player page asks of the TV cast session: whether a TV is connected,
// what it plays, and how to send it episodes. Positions are whole seconds.
class CastLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A TV is connected, whatever it plays.
    virtual bool connected() const = 0;
    // The video on the TV; also its watch-history key.
    virtual QString bvid() const = 0;
    // The episode on the TV, as an index into the cast episodes.
    virtual int index() const = 0;
    virtual int position() const = 0;
    // Where the TV stood when the last cast stopped.
    virtual int lastStopPosition() const = 0;

    // Another episode of the video on the TV, from its saved position.
    virtual QCoro::Task<> playIndex(int index) = 0;
    // Moves the connected TV over to another video.
    virtual QCoro::Task<> castContent(CastRequest request) = 0;

signals:
    void changed();
};

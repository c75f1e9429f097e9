#pragma once

#include "service/Episode.h"

#include <QList>
#include <QString>

// What a player hands over to start its video on a TV.
struct CastRequest
{
    QList<Episode> episodes;
    int index = 0;
    QString bvid; // also the video's watch-history key
    QString title;
    QString cover;
    int startSec = 0;
};

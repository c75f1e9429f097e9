#pragma once

#include "service/Episode.h"

#include <QList>
#include <QString>

// What a player hands over to start its video on a TV. Every member has a
// default, so a request names only what it sets.
struct CastRequest
{
    QList<Episode> episodes{};
    int index = 0;
    QString bvid{}; // also the video's watch-history key
    QString title{};
    QString cover{};
    int startSec = 0;
};

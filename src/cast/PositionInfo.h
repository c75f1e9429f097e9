#pragma once

#include <QByteArray>
#include <QString>

// A renderer's answer to GetPositionInfo, times in whole seconds.
struct PositionInfo
{
    int trackDuration = 0;
    int relTime = 0;
    QString trackUri;

    // The first TrackDuration, RelTime and TrackURI anywhere in the answer;
    // a TrackURI escaped twice reads as the address itself. Throws ParseError when the answer is not XML, lacks one of them or
    // holds a time that cannot be read.
    static PositionInfo parse(const QByteArray &answer);
};

// The CurrentVolume of a GetVolume answer; throws ParseError when it is
// missing or not a whole number.
int parseCurrentVolume(const QByteArray &answer);

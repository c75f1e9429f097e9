#pragma once

#include <QString>
#include <optional>

// Time texts as they travel to and from a renderer, in whole seconds.
namespace CastTime {

// "HH:MM:SS", each part at least two digits: 3725 → "01:02:05", 360000 → "100:00:00".
QString text(int seconds);

// Reads a renderer's TrackDuration or RelTime: fields split at ":", weighted
// 1, 60, 3600, … from the right; empty reads as zero. Renderers may append a
// fraction to the seconds ("0:00:01.262"); it is dropped. Anything else that
// is not a whole number (a word such as NOT_IMPLEMENTED) fails the reading.
std::optional<int> read(const QString &text);

} // namespace CastTime

#pragma once

#include "HistoryEntry.h"
#include "service/Episode.h"

#include <QString>
#include <chrono>
#include <optional>

class WatchHistory;

// How a reading of playback becomes a history entry, and where an episode
// resumes: one rule for the local player and for the TV alike.
namespace WatchProgress {

// Positions below this are never recorded, so a glance at a video leaves no entry.
constexpr std::chrono::seconds recordFloor{3};
// An episode is finished with less than this left and more than
// finishedShare of it played; it is then stored at 0 and starts over.
constexpr std::chrono::seconds finishedWithin{10};
constexpr double finishedShare = 0.9;

// The video a reading belongs to, as the history keeps it.
struct Video
{
    QString key; // the bvid the video was opened with
    QString title;
    QString cover; // may be empty: the episode's cover stands in
};

// The entry for `episode` at `position`, stamped with the clock's now; none
// while the duration is unknown or the position is below the floor.
std::optional<HistoryEntry> entryFor(const Video &video, const Episode &episode, std::chrono::microseconds position,
                                     std::chrono::microseconds duration);

// The position saved for `episode` of the video under `key`: zero when the
// video has no entry, the episode was never recorded or was finished.
std::chrono::milliseconds savedPosition(const WatchHistory &history, const QString &key, const Episode &episode);

} // namespace WatchProgress

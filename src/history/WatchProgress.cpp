/*
 * Converts playback readings into history entries and looks up where to resume. Both directions
 * agree that position 0 means starting over, which entryFor() stores for a finished episode.
 */
#include "WatchProgress.h"

#include "WatchHistory.h"

using namespace std::chrono;

namespace WatchProgress {

namespace {

bool finished(microseconds position, microseconds duration)
{
    // The share is taken on whole milliseconds, as the entry stores them.
    const qint64 positionMs = duration_cast<milliseconds>(position).count();
    const qint64 durationMs = duration_cast<milliseconds>(duration).count();
    // Both tests are needed: at 5 s of a 12 s clip only 7 s are left, but 5000 is not above 10800,
    // so it is unfinished. At 92 s of 100 s, 8 s are left and 92000 exceeds 90000, so it is
    // finished.
    return duration - position < finishedWithin && positionMs > finishedShare * durationMs;
}

} // namespace

std::optional<HistoryEntry> entryFor(const Video &video, const Episode &episode, microseconds position,
                                     microseconds duration)
{
    if (duration <= microseconds::zero() || position < recordFloor)
        return std::nullopt;
    const qint64 positionMs = finished(position, duration) ? 0 : duration_cast<milliseconds>(position).count();
    return HistoryEntry(video.key, video.title, video.cover.isEmpty() ? episode.pic() : video.cover, episode.bvid(),
                        episode.cid(), episode.title(), positionMs, duration_cast<milliseconds>(duration).count());
}

milliseconds savedPosition(const WatchHistory &history, const QString &key, const Episode &episode)
{
    const std::optional<HistoryEntry> entry = history.find(key);
    return milliseconds(entry ? entry->posFor(episode.bvid(), episode.cid()) : 0);
}

} // namespace WatchProgress

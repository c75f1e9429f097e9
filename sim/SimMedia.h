#pragma once

#include "SimService.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QSize>
#include <memory>

// Every media request served, with the headers that decide it: off unless
// enabled, for measuring a plain player against the same address.
Q_DECLARE_LOGGING_CATEGORY(lcSimMedia)

// Real media behind the stream addresses of SimVideos: a clip made
// once per machine with ffmpeg, as a video-only and an audio-only stream and
// as one file holding both. Served with Range support; like the service's
// CDN it answers 403 unless the Referer is under the service's domain and a
// User-Agent is sent; addresses made for TVs (platform html5) are served to anyone.
class SimMedia
{
public:
    static constexpr int clipSeconds = 3;     // short, so tests play to the end
    static constexpr int demoClipSeconds = 15; // long enough to leave a position to resume

    struct Clip
    {
        int seconds = clipSeconds;
        QSize size{320, 180};
        int rate = 25; // frames a second
    };

    // Serves the streams of every episode cid; throws when ffmpeg fails.
    SimMedia(SimService &sim, const QList<qint64> &cids, Clip clip);
    SimMedia(SimService &sim, const QList<qint64> &cids);

    // Every cid of SimVideos' demo catalogue.
    static QList<qint64> demoCids();

private:
    struct Files;
    std::shared_ptr<const Files> m_files;
};

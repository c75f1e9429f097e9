#pragma once

#include <QString>
#include <optional>

// The stream addresses of one episode: a video stream with an optional
// separate audio stream, or one file holding both.
class PlaySource
{
public:
    PlaySource(QString videoUrl, std::optional<QString> audioUrl)
        : m_videoUrl(std::move(videoUrl)), m_audioUrl(std::move(audioUrl))
    {
    }

    const QString &videoUrl() const { return m_videoUrl; }
    const std::optional<QString> &audioUrl() const { return m_audioUrl; }

private:
    QString m_videoUrl;
    std::optional<QString> m_audioUrl;
};

#pragma once

#include "Episode.h"

#include <QList>
#include <QString>

// The detail of one opened video: its own title and cover and the episodes
// to play, in playing order; there is always at least one.
class ViewInfo
{
public:
    ViewInfo(QString title, QString pic, QList<Episode> episodes, int startIndex)
        : m_title(std::move(title)), m_pic(std::move(pic)), m_episodes(std::move(episodes)), m_startIndex(startIndex)
    {
    }

    const QString &title() const { return m_title; }
    const QString &pic() const { return m_pic; }
    const QList<Episode> &episodes() const { return m_episodes; }
    // Where the opened video sits among the episodes of its season; 0 otherwise.
    int startIndex() const { return m_startIndex; }

private:
    QString m_title;
    QString m_pic;
    QList<Episode> m_episodes;
    int m_startIndex;
};

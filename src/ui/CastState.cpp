/*
 * Presents CastSession to QML without caching anything: each getter asks the session when called,
 * so passing on its changed() signal is enough to refresh all properties. The invokable calls go
 * straight to the session.
 */
#include "CastState.h"

#include "base/QmlShared.h"
#include "cast/CastSession.h"

CastState::CastState(CastSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    connect(&m_session, &CastSession::changed, this, &CastState::changed);
}

CastState *CastState::create(QQmlEngine *, QJSEngine *)
{
    // Built on the first call; later calls hand out the same object.
    static CastState state(CastSession::i());
    return shareWithQml(state);
}

bool CastState::connected() const
{
    return m_session.connected();
}

QString CastState::deviceName() const
{
    // The device is dereferenced only while connected; otherwise the name is empty.
    return m_session.connected() ? m_session.device()->friendlyName() : QString();
}

QString CastState::bvid() const
{
    return m_session.bvid();
}

QString CastState::title() const
{
    const std::optional<Episode> episode = m_session.currentEpisode();
    return episode ? episode->title() : m_session.title();
}

QString CastState::episodeTitle() const
{
    const std::optional<Episode> episode = m_session.currentEpisode();
    // Unlike title(), this does not fall back to the video's title.
    return episode ? episode->title() : QString();
}

QString CastState::cover() const
{
    if (!m_session.cover().isEmpty())
        return m_session.cover();
    const std::optional<Episode> episode = m_session.currentEpisode();
    return episode ? episode->pic() : QString();
}

QStringList CastState::episodeTitles() const
{
    QStringList titles;
    for (const Episode &episode : m_session.episodes())
        titles.append(episode.title());
    return titles;
}

int CastState::index() const
{
    return m_session.index();
}

bool CastState::paused() const
{
    return m_session.paused();
}

QString CastState::qualityLabel() const
{
    for (const auto &[number, label] : CastSession::qualities())
        if (number == m_session.quality())
            return label;
    // The fallback is whatever entry comes first, so reordering the table changes the label for
    // unknown numbers, and the table must not be empty.
    return CastSession::qualities().first().second;
}

void CastState::togglePause()
{
    if (m_session.paused())
        m_session.resume();
    else
        m_session.pause();
}

void CastState::seekBy(int seconds)
{
    m_session.seekBy(seconds);
}

void CastState::playIndex(int index)
{
    m_session.playIndex(index);
}

void CastState::stop()
{
    m_session.stop();
}

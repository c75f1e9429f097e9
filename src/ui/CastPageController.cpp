/*
 * Turns pointer and button input into CastSession calls and computes the shown values from the
 * session each time they are read. A drag runs through startDrag(), moveDrag() and endDrag(); in
 * between, shownPosition() returns the local value, so position updates from the TV do not pull
 * the bar away from the pointer. The session's changed() is passed on as the page's own, which
 * also announces local changes.
 */
#include "CastPageController.h"

#include "Navigator.h"
#include "base/Clock.h"
#include "base/TimeText.h"
#include "cast/CastSession.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::seconds noteShownFor = 2s;

QCoro::Task<> clearAfter(QPointer<CastPageController> page, std::function<void()> clear)
{
    co_await Clock::current().sleep(noteShownFor);
    // The page may be destroyed during the sleep. The QPointer is then null, and the callback,
    // which captures the page's raw pointer, must not run.
    if (page)
        clear();
}

} // namespace

CastPageController::CastPageController(QObject *parent)
    : CastPageController(CastSession::i(), Navigator::i(), parent)
{
}

CastPageController::CastPageController(CastSession &session, Screens &screens, QObject *parent)
    : QObject(parent), m_session(session), m_screens(screens)
{
    connect(&m_session, &CastSession::changed, this, &CastPageController::changed);
}

bool CastPageController::canSeek() const
{
    return m_session.duration() > 0;
}

bool CastPageController::canPickEpisode() const
{
    return m_session.episodes().size() > 1;
}

bool CastPageController::hasPrevious() const
{
    return m_session.index() > 0;
}

bool CastPageController::hasNext() const
{
    // With three episodes, index 1 gives 2 < 3, so there is a next one; index 2 gives 3 < 3, so
    // there is none.
    return m_session.index() + 1 < m_session.episodes().size();
}

int CastPageController::shownPosition() const
{
    return m_dragging ? int(std::lround(m_dragValue)) : m_session.position();
}

double CastPageController::fraction() const
{
    if (m_session.duration() < 1)
        return 0;
    return std::clamp(double(shownPosition()) / m_session.duration(), 0.0, 1.0);
}

QString CastPageController::positionText() const
{
    return TimeText::remoteClock(shownPosition());
}

QString CastPageController::durationText() const
{
    return TimeText::remoteClock(m_session.duration());
}

double CastPageController::_secondsAt(double x, double width) const
{
    // A bar without width maps to 0 instead of dividing by zero. On a bar 200 wide and a video of
    // 400 seconds, x = 150 gives 0.75 and so 300 seconds; a pointer beyond either end is held at
    // that end.
    const double along = width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0;
    return along * m_session.duration();
}

void CastPageController::startDrag(double x, double width)
{
    if (!canSeek())
        return;
    m_dragging = true;
    m_dragValue = _secondsAt(x, width);
    emit changed();
}

void CastPageController::moveDrag(double x, double width)
{
    if (!m_dragging)
        return;
    m_dragValue = _secondsAt(x, width);
    emit changed();
}

void CastPageController::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    emit changed();
    // m_dragValue outlives the dragging flag, so the last dragged time is still there for the
    // seek.
    m_session.seekTo(int(std::lround(m_dragValue)));
}

void CastPageController::tapBar(double x, double width)
{
    if (canSeek())
        m_session.seekTo(int(std::lround(_secondsAt(x, width))));
}

void CastPageController::skipBack()
{
    if (canSeek())
        m_session.seekBy(-skipSeconds);
}

void CastPageController::skipForward()
{
    if (canSeek())
        m_session.seekBy(skipSeconds);
}

void CastPageController::volumeDown()
{
    m_session.changeTvVolume(-volumeStep);
    _showNote(QStringLiteral("电视音量 −"));
}

void CastPageController::volumeUp()
{
    m_session.changeTvVolume(volumeStep);
    _showNote(QStringLiteral("电视音量 +"));
}

void CastPageController::previous()
{
    if (hasPrevious())
        m_session.playIndex(m_session.index() - 1);
}

void CastPageController::next()
{
    if (hasNext())
        m_session.playIndex(m_session.index() + 1);
}

void CastPageController::_showNote(const QString &text)
{
    // Each note starts its own timer. After two volume steps one second apart, the first timer
    // wakes with generation 1 while the member is already 2, and leaves the second note to its own
    // timer.
    const quint64 generation = ++m_noteGeneration;
    m_note = text;
    emit changed();
    clearAfter(this, [this, generation] {
        if (generation != m_noteGeneration)
            return;
        m_note.clear();
        emit changed();
    });
}

QCoro::Task<> CastPageController::_pickQuality()
{
    QStringList labels;
    // Stays -1 when no table entry has the session's quality number.
    int current = -1;
    for (const auto &[number, label] : CastSession::qualities()) {
        if (number == m_session.quality())
            current = int(labels.size());
        labels.append(label);
    }
    CastSession &session = m_session; // outlives this page
    const std::optional<int> chosen =
        co_await m_screens.choose(ActionChoice::markingCurrent(QStringLiteral("清晰度"), labels, current));
    // The page may be gone after the await, so only locals and static functions are used from here
    // on. A dismissed sheet or an index outside the table changes nothing.
    if (chosen && *chosen >= 0 && *chosen < CastSession::qualities().size())
        session.setQuality(CastSession::qualities().at(*chosen).first);
}

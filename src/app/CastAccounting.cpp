/*
 * Copies a cast session's state into screen time, at once and again whenever the session signals a
 * change.
 */
#include "CastAccounting.h"

#include "cast/CastSession.h"
#include "parental/ScreenTime.h"

namespace CastAccounting {

void connect(CastSession &session, ScreenTime &screenTime)
{
    const auto report = [&session, &screenTime] {
        screenTime.setCastPlaying(session.playing());
        if (session.connected())
            screenTime.setCastStop([&session] { session.stop(); });
        else
            screenTime.setCastStop(nullptr);
    };
    QObject::connect(&session, &CastSession::changed, &screenTime, report);
    // The signal tells only of later changes, so the present state is reported here.
    report();
}

} // namespace CastAccounting

#pragma once

class CastSession;
class ScreenTime;

// Screen time counts the seconds a TV plays and ends a cast when it locks;
// this keeps what it knows of the cast session current.
namespace CastAccounting {

void connect(CastSession &session, ScreenTime &screenTime);

} // namespace CastAccounting

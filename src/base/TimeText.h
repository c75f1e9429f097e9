#pragma once

#include <QString>
#include <chrono>

// Every duration and clock time that Quillo writes. Each screen has its own
// rule, so each rule has its own name.
namespace TimeText {

// History rows: "m:ss", or "h:mm:ss" from one hour on; the fraction of a
// second is dropped and a negative value reads 0:00.
QString historyClock(qint64 ms);

// The duration badge of a video card: "m:ss", or "h:mm:ss" from one hour on;
// the seconds and minutes of a negative value are taken non-negative.
QString cardDuration(qint64 seconds);

// The player's position and length: "mm:ss", or "h:mm:ss" from one hour on;
// the fraction of a second is dropped; a negative value or not a number reads 00:00.
QString playerClock(double seconds);

// A rest break's countdown: whole minutes without an hour part, then ":ss"
// (3600 → 60:00); a negative value reads 0:00.
QString lockCountdown(int seconds);

// The TV's position and length on the cast remote: the same rule as the
// countdown (3725 → 62:05).
QString remoteClock(int seconds);

// The time watched today in minutes: "{m} 分钟", or "{h} 小时 {m} 分钟"
// from one hour on.
QString watchedToday(int seconds);

// A minute after midnight as a clock time: "hh:mm" (420 → 07:00).
QString clockOfDay(int minute);

// Positions in the history log: "h:mm:ss.uuuuuu".
QString logDuration(std::chrono::microseconds duration);

} // namespace TimeText

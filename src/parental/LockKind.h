#pragma once

// The kind of an active screen-time lock.
enum class LockKind {
    Rest,  // a break after continuous watching; counts down and ends by itself
    Daily, // the day's watching time is used up; only the parent's PIN lifts it
    Bedtime, // inside the parent's bedtime window; ends with it, or with the PIN for the night
};

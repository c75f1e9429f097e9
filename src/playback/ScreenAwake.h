#pragma once

class ScreenAwakeLock;

// Keeps the display awake while anything is watched. Holders are counted and
// the platform lock is switched only when the count leaves or reaches 0.
// UI thread only.
class ScreenAwake
{
public:
    ScreenAwake() = delete;

    static void acquire();
    // An unbalanced release is ignored.
    static void release();
    // Switches the lock on again while anybody holds it.
    static void refresh();

    static int count();
    // Replaces the platform lock (tests); nullptr goes back to the platform's.
    // The count is kept.
    static void useLock(ScreenAwakeLock *lock);
};

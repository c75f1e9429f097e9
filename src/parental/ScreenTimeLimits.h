#pragma once

// The parent's screen-time limits as the rules read them, in minutes; 0
// switches a limit off.
struct ScreenTimeLimits
{
    // Continuous watching before a rest break; 0: no breaks.
    int restAfterMin = 30;
    // The length of a break, and of a pause that counts as one.
    int restMin = 10;
    // Watching per day; 0: no limit.
    int dailyLimitMin = 0;
    // The bedtime window, in minutes after local midnight; it may cross midnight.
    bool bedtimeOn = false;
    int bedtimeStartMin = 21 * 60;
    int bedtimeEndMin = 7 * 60;
};

#pragma once

// Standard types only: the Windows implementation is compiled without Qt.
#include <memory>

// The platform's way to keep the display from sleeping. Neither switch waits
// for the platform or reports its failures.
class ScreenAwakeLock
{
public:
    virtual ~ScreenAwakeLock() = default;

    virtual void switchOn() = 0;
    virtual void switchOff() = 0;

    static std::unique_ptr<ScreenAwakeLock> forPlatform();
};

#include "ScreenAwakeLock.h"

#include <windows.h>

namespace {

// The execution state belongs to the calling thread; only the UI thread calls.
class ExecutionStateLock : public ScreenAwakeLock
{
public:
    void switchOn() override { SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED); }
    void switchOff() override { SetThreadExecutionState(ES_CONTINUOUS); }
};

} // namespace

std::unique_ptr<ScreenAwakeLock> ScreenAwakeLock::forPlatform()
{
    return std::make_unique<ExecutionStateLock>();
}

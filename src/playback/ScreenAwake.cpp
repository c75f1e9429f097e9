/*
 * Counts holders so that the display lock switches on with the first and off with the last.
 */
#include "ScreenAwake.h"

#include "platform/ScreenAwakeLock.h"

namespace {

int holders = 0;
ScreenAwakeLock *replacement = nullptr;

ScreenAwakeLock &lock()
{
    if (replacement)
        return *replacement;
    static const std::unique_ptr<ScreenAwakeLock> platform = ScreenAwakeLock::forPlatform();
    return *platform;
}

} // namespace

void ScreenAwake::acquire()
{
    if (holders++ == 0)
        lock().switchOn();
}

void ScreenAwake::release()
{
    // A surplus release must not take the count to -1, or the next acquire would skip switchOn.
    if (holders == 0)
        return;
    if (--holders == 0)
        lock().switchOff();
}

void ScreenAwake::refresh()
{
    if (holders > 0)
        lock().switchOn();
}

int ScreenAwake::count()
{
    return holders;
}

void ScreenAwake::useLock(ScreenAwakeLock *lock)
{
    replacement = lock;
}

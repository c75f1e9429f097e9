// The clock texts of durations and positions that come from outside: the
// service's durations, the player's and the TV's positions, stored history.
#include "FuzzCheck.h"
#include "base/TimeText.h"

#include <bit>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

bool isClockText(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u':' || c == u'-' || c == u'.';
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // Any double, not-a-number and infinities too: the player reports what the stream says.
    FUZZ_CHECK(isClockText(TimeText::historyClock(input.ConsumeIntegral<qint64>())));
    FUZZ_CHECK(isClockText(TimeText::cardDuration(input.ConsumeIntegral<qint64>())));
    FUZZ_CHECK(isClockText(TimeText::playerClock(std::bit_cast<double>(input.ConsumeIntegral<quint64>()))));
    FUZZ_CHECK(isClockText(TimeText::lockCountdown(input.ConsumeIntegral<int>())));
    FUZZ_CHECK(isClockText(TimeText::remoteClock(input.ConsumeIntegral<int>())));
    TimeText::watchedToday(input.ConsumeIntegral<int>());
    FUZZ_CHECK(isClockText(TimeText::logDuration(std::chrono::microseconds(input.ConsumeIntegral<qint64>()))));
    return 0;
}

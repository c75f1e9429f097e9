// The time texts a renderer sends (TrackDuration, RelTime).
#include "FuzzCheck.h"
#include "cast/CastTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto seconds = CastTime::read(QString::fromUtf8(fuzzBytes(data, size)));
    if (!seconds)
        return 0;
    FUZZ_CHECK(*seconds >= 0);
    // What the control point writes for a seek reads back as the same time.
    FUZZ_CHECK(CastTime::read(CastTime::text(*seconds)) == seconds);
    return 0;
}

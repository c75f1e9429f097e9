// A renderer's SOAP answers: GetPositionInfo and GetVolume.
#include "FuzzCheck.h"
#include "base/AppError.h"
#include "cast/PositionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray answer = fuzzBytes(data, size);
    try {
        const PositionInfo info = PositionInfo::parse(answer);
        FUZZ_CHECK(info.trackDuration >= 0 && info.relTime >= 0);
    } catch (const ParseError &) {
    }
    // A block of its own, so that input rejected as position info still reaches the volume parser;
    // any exception other than ParseError ends the run.
    try {
        parseCurrentVolume(answer);
    } catch (const ParseError &) {
    }
    return 0;
}

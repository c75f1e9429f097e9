// A video's detail (view): its parts, or the season it belongs to.
#include "FuzzCheck.h"
#include "base/AppError.h"
#include "service/ServiceAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One of the season entries of the seeds, so that both starts are reached.
    static const QString opened = QStringLiteral("BV1sim000301");
    try {
        const ViewInfo info =
            ServiceAnswers::viewInfo(ServiceAnswers::data(ServiceAnswers::body(fuzzBytes(data, size))), opened);
        FUZZ_CHECK(!info.episodes().isEmpty());
        FUZZ_CHECK(info.startIndex() >= 0 && info.startIndex() < info.episodes().size());
    } catch (const AppError &) {
    }
    return 0;
}

// One page of a folder's media (resource/list): only playable videos are kept.
#include "FuzzCheck.h"
#include "base/AppError.h"
#include "service/ServiceAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const auto page = ServiceAnswers::folderPage(ServiceAnswers::data(ServiceAnswers::body(fuzzBytes(data, size))));
        for (const VideoItem &video : page.videos)
            FUZZ_CHECK(!video.bvid().isNull());
    } catch (const AppError &) {
    }
    return 0;
}

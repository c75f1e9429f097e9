// The stream addresses (playurl): DASH video and audio, or one file for a TV.
#include "FuzzCheck.h"
#include "base/AppError.h"
#include "service/ServiceAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const QJsonValue answer = ServiceAnswers::data(ServiceAnswers::body(fuzzBytes(data, size)));
        try {
            ServiceAnswers::playSource(answer);
        } catch (const AppError &) {
        }
        ServiceAnswers::fileUrl(answer);
    } catch (const AppError &) {
    }
    return 0;
}

// The finger/spi answer that gives a new browser its buvid3 and buvid4.
#include "FuzzCheck.h"
#include "base/AppError.h"
#include "service/ServiceAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        ServiceAnswers::deviceCookies(ServiceAnswers::data(ServiceAnswers::body(fuzzBytes(data, size))));
    } catch (const AppError &) {
    }
    return 0;
}

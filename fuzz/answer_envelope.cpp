// Any answer of the service: the body must be a JSON object, and its "code"
// decides between the data and an error that reads the code and message back.
#include "FuzzCheck.h"
#include "base/AppError.h"
#include "service/BiliErrors.h"
#include "service/ServiceAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const QJsonObject body = ServiceAnswers::body(fuzzBytes(data, size));
        try {
            const QJsonValue answer = ServiceAnswers::data(body);
            FUZZ_CHECK(!answer.isUndefined());
        } catch (const BiliApiException &error) {
            FUZZ_CHECK(!error.text().isEmpty());
        }
    } catch (const ParseError &) {
    }
    return 0;
}

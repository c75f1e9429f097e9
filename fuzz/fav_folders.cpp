// The folder list of an account (list-all) and one folder's info.
#include "FuzzCheck.h"
#include "base/AppError.h"
#include "service/ServiceAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const QJsonValue answer = ServiceAnswers::data(ServiceAnswers::body(fuzzBytes(data, size)));
        try {
            ServiceAnswers::folders(answer);
        } catch (const ParseError &) {
        }
        ServiceAnswers::folder(answer);
    } catch (const AppError &) {
    }
    return 0;
}

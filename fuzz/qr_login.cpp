// The QR login answers: generate (key and address) and poll (the state code).
#include "FuzzCheck.h"
#include "base/AppError.h"
#include "service/ServiceAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const QJsonObject body = ServiceAnswers::body(fuzzBytes(data, size));
        try {
            ServiceAnswers::qrPollCode(body);
        } catch (const ParseError &) {
        }
        ServiceAnswers::qrLogin(ServiceAnswers::data(body));
    } catch (const AppError &) {
    }
    return 0;
}

// The account check (nav): the signing key and, when signed in, the account.
#include "FuzzCheck.h"
#include "base/AppError.h"
#include "service/ServiceAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        // Read without the envelope: a signed-out answer carries code -101 and still the key.
        const QJsonValue answer = ServiceAnswers::body(fuzzBytes(data, size)).value(QLatin1String("data"));
        try {
            if (const auto key = ServiceAnswers::signingKey(answer))
                FUZZ_CHECK(key->size() == 32);
        } catch (const ParseError &) {
        }
        ServiceAnswers::account(answer);
    } catch (const ParseError &) {
    }
    return 0;
}

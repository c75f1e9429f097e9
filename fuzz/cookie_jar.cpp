// The stored cookie jar: a JSON object of texts whose member order is kept.
#include "FuzzCheck.h"
#include "service/CookieJar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto jar = CookieJar::fromJson(fuzzBytes(data, size));
    if (!jar)
        return 0;
    // What was read is written and read again as the same jar, in the same order.
    const auto again = CookieJar::fromJson(jar->toJson());
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->names() == jar->names());
    for (const QString &name : jar->names())
        FUZZ_CHECK(again->value(name) == jar->value(name));
    return 0;
}

// The Set-Cookie headers of the QR poll answer that signs the account in.
#include "FuzzCheck.h"
#include "service/CookieJar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each input line is one header "Name: value"; Qt joins repeats with "\n" itself.
    CookieJar::Headers headers;
    for (const QByteArray &line : fuzzBytes(data, size).split('\r')) {
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0)
            headers.append({line.left(colon), line.mid(colon + 1)});
    }
    CookieJar jar;
    jar.absorbSetCookies(headers);
    for (const QString &name : jar.names())
        FUZZ_CHECK(!name.isEmpty());
    const auto stored = CookieJar::fromJson(jar.toJson());
    FUZZ_CHECK(stored && stored->names() == jar.names());
    return 0;
}

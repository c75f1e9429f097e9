// A TV's device description document, fetched from the address it announced.
#include "FuzzCheck.h"
#include "cast/DeviceDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QUrl location(QStringLiteral("http://127.0.0.1:49152/description.xml"));
    const auto description = DeviceDescription::parse(fuzzBytes(data, size), location);
    // Rejected input ends here; the checks below apply only to a description that parsed.
    if (!description)
        return 0;
    for (const DeviceDescription::Service &service : description->services)
        FUZZ_CHECK(description->controlAddress(service).contains(u'/'));
    // The result is dropped: the lookup only has to survive whatever services were parsed.
    description->serviceWithId(QStringLiteral("AVTransport"));
    return 0;
}

// SSDP datagrams from anyone on the network: announcements and search answers.
#include "FuzzCheck.h"
#include "cast/SsdpMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto location = SsdpMessage::location(fuzzBytes(data, size)))
        FUZZ_CHECK(*location == location->trimmed());
    return 0;
}

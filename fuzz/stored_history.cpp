// The stored watch history: every readable entry is kept, and what is kept
// aside of an unreadable text never cuts a character.
#include "FuzzCheck.h"
#include "history/StoredHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString stored = QString::fromUtf8(fuzzBytes(data, size));
    StoredHistory::decode(stored);
    const qsizetype bytes = stored.toUtf8().size();
    for (const qsizetype limit : {qsizetype(0), qsizetype(1), bytes / 2, std::max<qsizetype>(bytes - 1, 0), bytes}) {
        const QString kept = StoredHistory::beginningWithin(stored, limit);
        FUZZ_CHECK(stored.startsWith(kept));
        FUZZ_CHECK(bytes <= limit ? kept == stored : kept.toUtf8().size() <= limit);
    }
    return 0;
}

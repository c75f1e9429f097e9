// One stored history entry: read from its JSON object, written back the same.
#include "FuzzCheck.h"
#include "base/AppError.h"
#include "history/HistoryEntry.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(fuzzBytes(data, size));
    if (!doc.isObject())
        return 0;
    try {
        const HistoryEntry entry = HistoryEntry::fromJson(doc.object());
        // The hand-written encoder must give JSON that reads back as the same entry.
        const QJsonDocument written = QJsonDocument::fromJson(entry.toJson());
        FUZZ_CHECK(written.isObject());
        const HistoryEntry again = HistoryEntry::fromJson(written.object());
        FUZZ_CHECK(again.key() == entry.key() && again.title() == entry.title() && again.cover() == entry.cover());
        FUZZ_CHECK(again.epBvid() == entry.epBvid() && again.cid() == entry.cid() && again.epTitle() == entry.epTitle());
        FUZZ_CHECK(again.positionMs() == entry.positionMs() && again.durationMs() == entry.durationMs());
        FUZZ_CHECK(again.updatedAt() == entry.updatedAt() && again.epPositions() == entry.epPositions());
    } catch (const ParseError &) {
    }
    return 0;
}

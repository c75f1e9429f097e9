#pragma once

#include "HistoryEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

// The history's stored text: a JSON array of entry objects.
namespace StoredHistory {

struct Decoded
{
    QList<HistoryEntry> entries;
    QStringList problems; // empty when every stored entry was read
};

// Every readable entry, and a problem for each one that is not, or one for
// a text that is not a JSON array at all.
Decoded decode(const QString &stored);

// The longest beginning of the text within the byte limit of UTF-8, never
// cutting a character in two.
QString beginningWithin(const QString &text, qsizetype bytes);

} // namespace StoredHistory

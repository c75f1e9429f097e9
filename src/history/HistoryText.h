#pragma once

#include <QString>

// "今天", "昨天" or "{n} 天前" for an instant in milliseconds since the epoch,
// counted in local calendar days; instants in the future read "今天".
QString relativeDay(qint64 ms);

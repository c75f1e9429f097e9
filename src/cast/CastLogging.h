#pragma once

#include <QLoggingCategory>

class AppError;

Q_DECLARE_LOGGING_CATEGORY(lcCast)

namespace CastLogging {

// A failure that the cast session drops (the user sees no message): what
// failed and why, without any query.
void dropped(const char *what, const AppError &error);

} // namespace CastLogging

#pragma once

#include <QLoggingCategory>
#include <QString>

class AppError;

Q_DECLARE_LOGGING_CATEGORY(lcCast)

namespace CastLogging {

// `text` with the query and fragment of every address in it left out: stream
// addresses carry their tokens there, and a TV may quote one in its answer.
QString withoutQueries(const QString &text);

// A failure that the cast session drops (the user sees no message): what
// failed and why, without any query.
void dropped(const char *what, const AppError &error);

} // namespace CastLogging

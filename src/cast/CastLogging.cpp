/*
 * Writes a failure as a warning in the cast category, with queries removed from its text.
 */
#include "CastLogging.h"

#include "base/AppError.h"
#include "base/Redaction.h"

Q_LOGGING_CATEGORY(lcCast, "quillo.cast")

namespace CastLogging {

void dropped(const char *what, const AppError &error)
{
    qCWarning(lcCast).noquote() << what << "failed:" << Redaction::withoutQueries(error.text());
}

} // namespace CastLogging

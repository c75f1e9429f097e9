#include "CastLogging.h"

#include "base/AppError.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcCast, "quillo.cast")

namespace CastLogging {

QString withoutQueries(const QString &text)
{
    // Scheme, host and path stay: they tell which TV or server failed.
    static const QRegularExpression query(QStringLiteral(R"(([a-zA-Z][a-zA-Z0-9+.-]*://[^\s?#"'<>]*)[?#][^\s"'<>]*)"));
    QString result = text;
    result.replace(query, QStringLiteral("\\1?…"));
    return result;
}

void dropped(const char *what, const AppError &error)
{
    qCWarning(lcCast).noquote() << what << "failed:" << withoutQueries(error.text());
}

} // namespace CastLogging

#include "Redaction.h"

#include <QRegularExpression>

namespace Redaction {

QString withoutQueries(const QString &text)
{
    // Scheme, host and path stay: they tell which TV or server failed.
    static const QRegularExpression query(QStringLiteral(R"(([a-zA-Z][a-zA-Z0-9+.-]*://[^\s?#"'<>]*)[?#][^\s"'<>]*)"));
    QString result = text;
    result.replace(query, QStringLiteral("\\1?…"));
    return result;
}

} // namespace Redaction

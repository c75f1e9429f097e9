#pragma once

#include <QJsonObject>
#include <QString>

// Members of the service's JSON objects. JSON null counts as absent; a
// present member of another type throws ParseError.
namespace JsonFields {

QString requiredText(const QJsonObject &object, QLatin1StringView key);
qint64 requiredInteger(const QJsonObject &object, QLatin1StringView key);
// The empty text when absent.
QString optionalText(const QJsonObject &object, QLatin1StringView key);
// 0 when absent.
qint64 optionalInteger(const QJsonObject &object, QLatin1StringView key);

} // namespace JsonFields

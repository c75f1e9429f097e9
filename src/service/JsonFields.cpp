/*
 * Reads typed members out of a JSON object. Two private readers, one for texts and one for
 * integers, return nothing for an absent member and throw for a wrong type. The public functions
 * call them and decide only what absence means: an error or a default.
 */
#include "JsonFields.h"

#include "base/AppError.h"

#include <QJsonValue>
#include <optional>

namespace {

// object.value() gives Undefined for a key that is not there and Null for an explicit null.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

[[noreturn]] void wrongType(QLatin1StringView key, const char *expected)
{
    throw ParseError(QStringLiteral("member \"%1\" is not %2").arg(key, QLatin1String(expected)));
}

[[noreturn]] void missing(QLatin1StringView key)
{
    throw ParseError(QStringLiteral("member \"%1\" is missing").arg(key));
}

std::optional<QString> text(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        wrongType(key, "a text");
    return value.toString();
}

std::optional<qint64> integer(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    // JSON has one number type; an id or a length with a fraction, or beyond
    // qint64 (which toInteger() reads as 0), is not ours.
    const qint64 whole = value.toInteger();
    // toInteger() gives 0 for 1.5, and 0 differs from 1.5, so it throws; a real 0 equals itself
    // and passes. isDouble() comes first because a text reads as 0 both ways.
    if (!value.isDouble() || double(whole) != value.toDouble())
        wrongType(key, "an integer");
    return whole;
}

} // namespace

namespace JsonFields {

QString requiredText(const QJsonObject &object, QLatin1StringView key)
{
    if (auto value = text(object, key))
        return *value;
    // missing() does not return, so this path needs no value.
    missing(key);
}

qint64 requiredInteger(const QJsonObject &object, QLatin1StringView key)
{
    if (auto value = integer(object, key))
        return *value;
    missing(key);
}

QString optionalText(const QJsonObject &object, QLatin1StringView key)
{
    return text(object, key).value_or(QString());
}

qint64 optionalInteger(const QJsonObject &object, QLatin1StringView key)
{
    return integer(object, key).value_or(0);
}

} // namespace JsonFields

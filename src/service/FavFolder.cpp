/*
 * Builds a folder from its JSON object, leaving type checks to JsonFields.
 */
#include "FavFolder.h"

#include "JsonFields.h"

FavFolder FavFolder::fromJson(const QJsonObject &json)
{
    return FavFolder(JsonFields::requiredInteger(json, QLatin1String("id")),
                     JsonFields::requiredText(json, QLatin1String("title")));
}

/*
 * Builds a video from a folder's media object: bvid and title must be there, cover and duration
 * fall back to empty and 0.
 */
#include "VideoItem.h"

#include "JsonFields.h"

VideoItem VideoItem::fromFavJson(const QJsonObject &json)
{
    return VideoItem(JsonFields::requiredText(json, QLatin1String("bvid")),
                     JsonFields::requiredText(json, QLatin1String("title")),
                     JsonFields::optionalText(json, QLatin1String("cover")),
                     JsonFields::optionalInteger(json, QLatin1String("duration")));
}

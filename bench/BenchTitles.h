#pragma once

#include "service/VideoItem.h"

#include <QList>

// Titles as children's favourites folders hold them: Chinese and Latin
// series names, bracketed tags, seasons and episodes. The same list on every
// run, so both sides of a row search the very same catalogue.
namespace BenchTitles {

QList<VideoItem> videos(int count);

} // namespace BenchTitles

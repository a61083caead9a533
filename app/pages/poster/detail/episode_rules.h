#pragma once

#include "nas_sdk/struct/sdk_media_records.h"

#include <QList>

// How the episode grid and the related films section lay out their lists.
namespace EpisodeRules {

constexpr int episodesPerRow = 14;
// The grid shows at most this many episodes (a list of 100,000 stays bounded).
constexpr int maxEpisodeTiles = 2000;
constexpr int relatedShown = 12;

// The number of tiles in each row of the episode grid.
QList<int> rowsOf(qsizetype episodes);
// The related films shown (the first 12) and whether the "All" link shows (more than 12).
QList<SdkFilmsDetailList> relatedTiles(const QList<SdkFilmsDetailList>& related);
bool showsAllRelated(const QList<SdkFilmsDetailList>& related);

} // namespace EpisodeRules

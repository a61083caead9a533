/*
 * Splits an episode count into grid rows and cuts the related films to what their section shows.
 */
#include "app/pages/poster/detail/episode_rules.h"

#include <algorithm>

QList<int> EpisodeRules::rowsOf(qsizetype episodes)
{
    QList<int> rows;
    // A negative count gives no rows; 30 gives 14, 14 and 2.
    qsizetype left = std::clamp<qsizetype>(episodes, 0, maxEpisodeTiles);
    while (left > 0) {
        const auto row = static_cast<int>(std::min<qsizetype>(left, episodesPerRow));
        rows.append(row);
        left -= row;
    }
    return rows;
}

QList<SdkFilmsDetailList> EpisodeRules::relatedTiles(const QList<SdkFilmsDetailList>& related)
{
    return related.mid(0, relatedShown);
}

bool EpisodeRules::showsAllRelated(const QList<SdkFilmsDetailList>& related)
{
    return related.size() > relatedShown;
}

/*
 * Maps positions in the flat grid to days and entries and back. The sorted header positions allow
 * a binary search, and the result holds row numbers into the shared photo list instead of copies
 * of entries.
 */
#include "app/pages/photo/photo_group.h"

#include <algorithm>

PhotoGroupList::PhotoGroupList(QList<SdkPhotoRemote> photos, PhotoDays days)
    : photos_(std::move(photos))
    , days_(std::move(days))
{
}

PhotoGroupList::Position PhotoGroupList::at(qsizetype position) const
{
    if (position < 0 || position >= size() || days_.headerAt.empty()) {
        return {};
    }
    const auto place = static_cast<std::uint32_t>(position);
    // The last header at or before the position.
    const auto after = std::upper_bound(days_.headerAt.begin(), days_.headerAt.end(), place);
    // With headers at 0 and 4, position 5 gives an iterator at index 2, hence group 1; its header
    // is at 4, so the position is that day's entry 0. Position 4 itself is the header.
    const auto group = static_cast<int>(after - days_.headerAt.begin()) - 1;
    if (group < 0) {
        return {};
    }
    const std::uint32_t header = days_.headerAt[static_cast<std::size_t>(group)];
    if (place == header) {
        return {group, -1};
    }
    const PhotoGroup& day = days_.groups[static_cast<std::size_t>(group)];
    const std::size_t inDay = place - header - 1;
    if (inDay >= day.rows.size()) {
        return {};
    }
    return {group, static_cast<int>(day.rows[inDay])};
}

qsizetype PhotoGroupList::headerPosition(int group) const
{
    if (group < 0 || static_cast<std::size_t>(group) >= days_.headerAt.size()) {
        return -1;
    }
    return days_.headerAt[static_cast<std::size_t>(group)];
}

QStringList PhotoGroupList::pathsOf(int group) const
{
    QStringList paths;
    if (group < 0 || static_cast<std::size_t>(group) >= days_.groups.size()) {
        return paths;
    }
    const PhotoGroup& day = days_.groups[static_cast<std::size_t>(group)];
    paths.reserve(static_cast<qsizetype>(day.rows.size()));
    for (const std::uint32_t row : day.rows) {
        // A row number beyond the photo list is skipped, so fewer paths than rows can come back.
        if (row < static_cast<std::uint32_t>(photos_.size())) {
            paths.append(photos_.at(row).absolutePath());
        }
    }
    return paths;
}

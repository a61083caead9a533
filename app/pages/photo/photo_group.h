#pragma once

#include "nas_sdk/struct/sdk_photo_remote.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The kind of one child of the grouped grid.
enum class SliverGridItemType : std::uint8_t { header, item };

// One day of the timeline: its date and the rows of its entries.
struct PhotoGroup {
    std::optional<QDate> day;        // none: the entries whose creation time does not read
    std::vector<std::uint32_t> rows; // rows of the grouped list's photos, in their order
};

// The days of a list of photos, as the grouping makes them (on any thread): the groups, where
// each group's header stands among the grid's children, and the kind of every child.
struct PhotoDays {
    std::vector<PhotoGroup> groups;
    std::vector<std::uint32_t> headerAt;    // child position of each group's header
    std::vector<SliverGridItemType> kinds;  // a header, then the group's entries, group by group
};

// What the timeline's grid shows: a header per day, each followed by that day's entries. It
// keeps the list it was made from (shared, not copied) and only row numbers and positions of
// its own, so that the grid and the list never disagree.
class PhotoGroupList {
public:
    // Where a child of the grid points: a group's header (row -1) or one of its entries.
    struct Position {
        int group = -1;
        int row = -1;
        bool isHeader() const { return group >= 0 && row < 0; }
    };

    PhotoGroupList() = default;
    PhotoGroupList(QList<SdkPhotoRemote> photos, PhotoDays days);

    const QList<SdkPhotoRemote>& photos() const { return photos_; }
    const std::vector<PhotoGroup>& groups() const { return days_.groups; }
    const std::vector<SliverGridItemType>& kinds() const { return days_.kinds; }
    // The number of children: headers and entries.
    qsizetype size() const { return static_cast<qsizetype>(days_.kinds.size()); }
    bool isEmpty() const { return days_.kinds.empty(); }

    // What child `position` is; group -1 for a position outside the list.
    Position at(qsizetype position) const;
    qsizetype headerPosition(int group) const;
    // The paths of a day's entries, in their order.
    QStringList pathsOf(int group) const;

private:
    QList<SdkPhotoRemote> photos_;
    PhotoDays days_;
};

#pragma once

#include "app/pages/photo/photo_group.h"
#include "nas_sdk/struct/photo_index_columns.h"
#include "nas_sdk/struct/sdk_photo_remote.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <optional>

// The day grouping of the timeline. Days come in the order of their first entry, entries keep
// the list's order within their day, and the entries whose creation time does not read make one
// last group without a day. A time without a zone is a local time; one with a zone is read in
// UTC; the day is that time's date.
namespace PhotoGrouping {

// The creation times of a list, in a form that a worker thread may read while the list lives
// on: the shared columns when every record views its own row of one index (the usual case),
// else the times as texts.
class Times {
public:
    static Times of(const QList<SdkPhotoRemote>& photos);

    std::size_t size() const;
    bool viewsColumns() const { return columns_ != nullptr; }

private:
    friend PhotoDays group(const Times& times);

    PhotoIndexColumns::Pointer columns_;
    QStringList texts_;
};

// The day of a creation time's text; none when it does not read.
std::optional<QDate> dayOfText(QStringView text);
std::optional<QDate> dayOf(const SdkPhotoRemote& photo);

// The days of the list. The times of one index share their day heads ("2024-05-01 "), so a
// day is read once per head and a time's own part is only checked.
PhotoDays group(const Times& times);
// The same on the calling thread, with the list attached.
PhotoGroupList groupList(const QList<SdkPhotoRemote>& photos);

} // namespace PhotoGrouping

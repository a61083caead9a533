#pragma once

#include "nas_sdk/struct/playable_item.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>

// One picture or video of the photo timeline. The device sends the whole collection as a single
// compact column-wise index (getPhotoListFromSlimAll); each record holds one item's JSON object:
// its absolute_path, file_type, file_size, duration, create_time and has_livp.
class SdkPhotoRemote : public PlayableItem {
public:
    using PlayableItem::PlayableItem;

    // Expands the compact index (the envelope's `data`) into one record per item, in answer
    // order. The index is a map of parallel lists: `absolute_pathL` and `create_timeL` are
    // front-coded texts (FrontCodedColumn), `file_typeL`, `has_livpL`, `durationL` and
    // `file_size` are taken element by element as they came; a missing key or a value that is
    // no list counts as an empty list, and the number of paths is the number of items. Data
    // that is no map gives no items.
    // All or nothing: throws SdkFormatError when another column is shorter than
    // `absolute_pathL`, or when a front-coded element does not decode.
    static QList<SdkPhotoRemote> getPhotoListFromSlimAll(const Json& data);

    QString absolutePath() const override { return getString("absolute_path"); }
    // The part of the path after its last "/" (the whole path when it has none).
    QString title() const;
    // The creation time, from its ISO 8601 text (parseIsoDateTime). Throws SdkFormatError when
    // the text does not parse, a missing one included.
    QDateTime createtime() const;
    // The length of a video (-1 s when missing).
    std::chrono::seconds duration() const { return std::chrono::seconds(getInt("duration")); }
    bool livp() const override { return getBool("has_livp"); }
    // pic for "PIC", video for "VIDEO", unknown otherwise.
    FileTypes fileType() const override { return fileTypeAt("file_type"); }
    // The index has no owner column: "" for the records it gives.
    QString uname() const override { return getString("uname"); }
};

#pragma once

#include "nas_sdk/struct/photo_index_columns.h"
#include "nas_sdk/struct/playable_item.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <string_view>

// A picture or video of the photo timeline, read from the device's compact index of the whole
// collection (getPhotoListFromSlimAll). Records are light: each one views
// a row of the shared, read-only columns of the decoded index (PhotoIndexColumns) and reads as
// the JSON object {absolute_path, create_time, has_livp, file_type, duration, file_size} of
// that item. The first write (set) or json() gives the record a map of its own, made from its
// row; its copies made before then keep viewing the row.
//
// The getters of SdkObject are answered here for rows too; a row record used through a bare
// SdkObject reference or copy reads as empty.
class SdkPhotoRemote : public PlayableItem {
public:
    using PlayableItem::PlayableItem;
    // The record of row `row` of `columns`.
    SdkPhotoRemote(PhotoIndexColumns::Pointer columns, std::uint32_t row);

    // Expands the compact index (the envelope's `data`) into one record per item, in answer
    // order. The index is a map of parallel lists: `absolute_pathL` and `create_timeL` are
    // front-coded texts (FrontCodedColumn), `file_typeL`, `has_livpL`, `durationL` and
    // `file_size` are taken element by element as they came; a missing key or a value that is
    // no list counts as an empty list, and the number of paths is the number of items. Data
    // that is no map gives no items.
    // All or nothing: throws SdkFormatError when another column is shorter than
    // `absolute_pathL`, when a front-coded element does not decode, or when the paths and times
    // decode to more than their limits (PhotoIndexAssembly).
    static QList<SdkPhotoRemote> getPhotoListFromSlimAll(const Json& data);
    // One record per row of `columns`, in order.
    static QList<SdkPhotoRemote> fromColumns(const PhotoIndexColumns::Pointer& columns);

    // SdkObject's getters, setter and forms, with the same rules, for rows as for maps.
    QString getString(std::string_view key) const;
    qint64 getInt(std::string_view key) const;
    bool getBool(std::string_view key) const;
    double getDouble(std::string_view key) const;
    Json getMap(std::string_view key) const;
    Json getList(std::string_view key) const;
    Json get(std::string_view key) const;
    Json set(std::string_view key, Json value);
    QString toString() const;
    const Json& json() const;

    // The shared columns the record views and its row in them; null once the record has a map
    // of its own (or for a record made from a map).
    const PhotoIndexColumns* columns() const { return viewsRow() ? columns_.data() : nullptr; }
    std::uint32_t row() const { return row_; }

    QString absolutePath() const override;
    // The part of the path after its last "/" (the whole path when it has none).
    QString title() const;
    // The creation time, from its ISO 8601 text (parseIsoDateTime). Throws SdkFormatError when
    // the text does not parse, a missing one included.
    QDateTime createtime() const;
    // The length of a video (-1 s when missing).
    std::chrono::seconds duration() const { return std::chrono::seconds(getInt("duration")); }
    bool livp() const override;
    // pic for "PIC", video for "VIDEO", unknown otherwise.
    FileTypes fileType() const override { return fileTypesFrom(getString("file_type")); }
    // The index has no owner column: "" for the records it gives.
    QString uname() const override { return getString("uname"); }

    // Only fromColumns() makes one: it counts the references of all its rows at once.
    class Counted {
        friend class SdkPhotoRemote;
        Counted() = default;
    };
    // The record of a row whose reference to `columns` its maker has counted already; public
    // only for the list to make it in place.
    SdkPhotoRemote(const PhotoIndexColumns* columns, std::uint32_t row, Counted counted) noexcept;

private:

    // True while the record answers from its row.
    bool viewsRow() const { return !hasMap() && columns_; }
    // The record as a map, for the rules of the getters that rows rarely meet.
    const SdkObject& asMap() const;

    PhotoIndexColumns::Pointer columns_;
    std::uint32_t row_ = 0;
};

#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <cstdint>
#include <optional>

// A folder of the fake device that holds many entries and no files (--big-folder N): its entries
// are made from their number when listed, pictures, videos and documents in turn with a few
// folders between them, so that a folder of 10,000 entries costs nothing on disk. Its pictures'
// thumbnails are drawn on request. Safe to read from any thread once made.
class SyntheticFolder {
public:
    // Every fifth entry a picture... see kindOf.
    enum class Kind { folder, picture, video, document };

    // `name`: the folder's name at the device's top level; `count` entries; `allPictures`: every
    // entry is a picture (for the grid's measurements).
    SyntheticFolder(QString name, std::int64_t count, bool allPictures, QString uname);

    const QString& name() const { return name_; }
    QString path() const { return QLatin1Char('/') + name_; }
    std::int64_t count() const { return count_; }

    // The folder's own entry in the top-level listing.
    nlohmann::ordered_json rootEntry() const;
    // Entry `index` (0-based) in listing order: folders first, then the files.
    nlohmann::ordered_json entry(std::int64_t index) const;
    // The index of an entry path inside the folder; none for any other path.
    std::optional<std::int64_t> indexOf(const QString& devicePath) const;
    Kind kindOf(std::int64_t index) const;

private:
    QString name_;
    std::int64_t count_;
    bool allPictures_;
    QString uname_;
};

#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <optional>

// The fake device's recycle bin: deleted entries wait in a folder of its own (outside the
// served folder, so no listing shows them) under an id, with where they came from. Not
// thread-safe: its owner serialises every call.
class RecycleBin {
public:
    RecycleBin();

    // Moves the local entry into the bin; answers its id, none when it could not be moved.
    std::optional<std::int64_t> take(const QString& localPath, const QString& devicePath, const QString& deletedAt);

    // One page of entries, newest first, as "/recycle/getAll" lists them: {total, list}.
    nlohmann::ordered_json page(std::int64_t page, std::int64_t size) const;

    // Moves an entry back to the local folder `intoFolder` (under a free name when its own is
    // taken); false for an unknown id or when the move failed.
    bool restore(std::int64_t id, const QString& intoFolder);
    // Deletes entries for good.
    void remove(std::int64_t id);
    void clear();
    // Adds `count` deleted files of a few bytes each, as if they had been deleted from "/seeded".
    void seed(int count, const QString& deletedAt);

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        QString name;
        QString originalPath; // on the device
        QString deletedAt;
        bool isFile = true;
        std::int64_t size = 0;
    };
    QString localPathOf(std::int64_t id) const;

    QTemporaryDir folder_;
    std::map<std::int64_t, Entry> entries_;
    std::int64_t lastId_ = 0;
};

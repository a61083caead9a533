#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// One selected cloud-drive entry, as the offline-download task of a cloud drive sends it in
// `pathInfoL`.
struct PathInfoL {
    QString fsId;       // the entry's cloud id
    qint64 isdir = 0;   // 1 for a folder, 0 for a file (a listing's own integer is copied as is)
    QString path;       // the entry's cloud path
    QString fileName;
    qint64 fileSize = 0;

    // {fs_id, isdir, path, file_name, file_size}, in that order.
    nlohmann::ordered_json toJson() const;
    // "PathInfoL(fsId: ..., isdir: ..., path: ..., fileName: ..., fileSize: ...)".
    QString toString() const;

    friend bool operator==(const PathInfoL&, const PathInfoL&) = default;
};

#pragma once

#include <QString>

#include <cstdint>

// File-system work of the fake device on local paths: copies and moves of whole trees, removal,
// free names for duplicates, sizes. Links are never followed out of a tree (a link is copied as
// the link itself).
namespace LocalEntries {

// Copies a file or a folder tree to `to`, which must not exist; false when any part failed.
bool copyTree(const QString& from, const QString& to);
// Moves by renaming, or by copying and removing when the two lie on different file systems.
bool moveTree(const QString& from, const QString& to);
// Removes a file, a link or a folder tree.
bool removeTree(const QString& path);
// Bytes of a file, or of every file below a folder.
std::int64_t sizeOf(const QString& path);
// `folder`/`name` when free, else "name(1).ext", "name(2).ext" ... (the first free one).
QString freeNameIn(const QString& folder, const QString& name);
// True when `inner` is `outer` or lies below it (compared by path parts).
bool isSameOrBelow(const QString& inner, const QString& outer);

} // namespace LocalEntries

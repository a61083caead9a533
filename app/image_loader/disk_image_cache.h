#pragma once

#include "app/image_loader/image_key.h"

#include <QImage>
#include <QString>

#include <optional>

// The decoded pictures on disk: one folder per account (made 0700, like every folder below it),
// then one folder per owner and per part of the device path, each named by a digest of its
// name, so that a folder's pictures go by removing one folder. A picture's file is named by a
// digest of its entry name followed by one of its quality, revision and size.
//
// Plain functions of the file system, safe on any thread; none of them throws. A file that is
// not a picture reads as no picture.
namespace DiskImageCache {

// The file of a key below `root` for `account`; "" for a key without a path.
QString fileOf(const QString& root, const ImageAccount& account, const ImageKey& key);

std::optional<QImage> read(const QString& file);
// Writes the picture whole or not at all (through a file that replaces the old one at the end).
bool write(const QString& file, const QImage& image);

// Removes the pictures of `owner` at `path` and below it. Returns the files and folders removed.
int evictPrefix(const QString& root, const ImageAccount& account, const QString& owner, const QString& path);

// The folders are made with owner-only rights.
bool makeFolders(const QString& folder);

} // namespace DiskImageCache

#pragma once

#include "nas_sdk/photo_library/photo_asset.h"

#include <QString>

#include <optional>

// Whether a file name is a picture or a video of the photo library, by its extension.
std::optional<PhotoAsset::Kind> mediaKindOf(const QString& fileName);
// The file's type carries EXIF in a form ExifDate reads.
bool hasReadableExif(const QString& fileName);

#pragma once

#include <nlohmann/json.hpp>

#include <QFileInfo>
#include <QString>

namespace FileEntryJson {
// One listing entry in the device's layout (the keys an `SdkFileItem` reads): paths on the
// device, name, extension, size (0 for folders), kind "PIC", "VIDEO", "OTHER" or "" for
// folders, the flags, the owner and the times as "yyyy-MM-dd HH:mm:ss".
nlohmann::ordered_json make(const QFileInfo& file, const QString& devicePath, const QString& uname);

// A live photo is a picture with its clip beside it, named as the picture with ".livp.mov"
// added ("a.jpg" and "a.jpg.livp.mov"); its entry carries `has_livp`.
QString liveClipSuffix();
bool isLivePicture(const QFileInfo& file);
// The clip of a live photo: part of its picture's entry, not an entry of its own.
bool isLiveClip(const QFileInfo& file);

// "PIC" for pictures, "VIDEO" for videos, "OTHER" for other files, by file extension.
QString kindOf(const QString& fileName);
} // namespace FileEntryJson

#pragma once

#include "nas_sdk/struct/sdk_file_records.h"

#include <QString>

// Small rules of the shared space that need no device.
namespace ShareRules {

// The chat assistant's folders and USB entries never show in the shared space's listings.
bool isHiddenEntry(const SdkFileItem& entry);

// Width of a cell's menu: own items have the shorter menu; Chinese texts are narrower.
int menuWidth(const QString& languageCode, bool own);

// The path a download of a folder entry asks for: a live photo's clip for a live photo.
QString downloadPathOf(const SdkFileItem& entry);

// A listing path may be opened only when it is absolute and climbs nowhere.
bool isOpenablePath(const QString& path);

} // namespace ShareRules

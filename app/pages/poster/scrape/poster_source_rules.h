#pragma once

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_media_records.h"

#include <QString>

// How the sources screen and the folder chooser read the device's records. Pure functions.
namespace PosterSourceRules {

inline constexpr qsizetype nameLimit = 50;

// What a source's row shows. Texts come from the current language.
struct Row {
    QString name;       // cut after nameLimit characters with "..."
    QString count;      // "index/total" while waiting, else "scrape_count/video_count"
    QString secondLine; // scanning texts, or where the source lies
    QString statusText; // "" for status 4 and unknown values
    bool showsBar = false;
    int progress = 0; // 0..100
};
Row rowOf(const SdkScrapeListData& source);

// `name` with bidi controls made visible and control characters replaced, cut after `limit` characters (never inside a surrogate
// pair) with "..." appended when cut.
QString shownName(const QString& name, qsizetype limit = nameLimit);
// Where the source lies: the 139 account and cloud, or the local path.
QString locationOf(const SdkScrapeListData& source);

// The content partner's folder "/m3u8" and what lies below "/m3u8/": never removable.
bool isPartnerFolder(const QString& absolutePath);

// A usable folder name: not empty, ".", "..", and holding no "/" or NUL.
bool isSafeName(const QString& name);
// The folder chooser lists folders that are neither system folders nor USB disks, and the four
// names "vdata", "Usb_Copy", "下载" and "Download" whatever their kind; unsafe names never.
bool isListedFolder(const SdkFileItem& entry);
// "/" + the non-empty segments of `current` + `name`.
QString childPath(const QString& current, const QString& name);
// One level up; "/" stays "/".
QString parentPath(const QString& current);

} // namespace PosterSourceRules

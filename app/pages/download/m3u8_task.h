#pragma once

#include "nas_sdk/struct/sdk_cloud_records.h"

#include <QString>

#include <optional>
#include <vector>

// One merge task of the device's m3u8 service as its lists keep it. `source` and `dest` name the
// task in every command and are sent back exactly as they came; `source` is only ever text.
struct M3u8Task {
    QString source;
    // The target file relative to the user's storage, percent-encoded ("Download/My%20Clip.mp4").
    QString dest;
    // "start", "stop", "pending" or "complete" in progress; "done" or "error" finished.
    QString status;
    qint64 hadcount = -1;
    qint64 totalcount = -1;
    qint64 duration = -1;
    // The first `bitrate` element, in bits per second, when it is a number.
    std::optional<double> bitrate;

    bool operator==(const M3u8Task&) const = default;

    // The key of the lists: source and dest.
    QString key() const { return source + QChar(0x1F) + dest; }

    static M3u8Task from(const SdkM3u8Item& item);
};

// The two lists of one answer, each the last answer item first.
struct M3u8Lists {
    std::vector<M3u8Task> active;
    std::vector<M3u8Task> completed;

    // Of tasks with the same source and dest the last stands; each list keeps at most `limit`,
    // the newest.
    static M3u8Lists of(const QList<SdkM3u8Item>& results, std::size_t limit);
};

#pragma once

#include "nas_sdk/api/aria2/nas_m3u8_error.h"
#include "nas_sdk/struct/sdk_cloud_records.h"

#include <QCoro/QCoroTask>
#include <QString>

// The device's m3u8 merge service, which fetches a video stream segment by segment and joins it
// into one file. Not part of the device API: every call goes through M3u8Client, and every
// call raises NasM3u8Error when no readable answer came back (callers that must go on catch
// it). A task is named by its `source` and `dest`, exactly as the list gave them.
class NasM3u8 {
public:
    NasM3u8() = delete;

    // The whole answer, the merge tasks in `results`. Its `status` is "success" when the
    // service performed the call. Also raises NasM3u8Error when an element of `results` is no
    // map.
    static QCoro::Task<SdkM3u8Data> getSdkM3u8List();
    // `action` is "start" (start or retry), "stop" (pause) or "close" (delete); true when the
    // service answers with `status` "success".
    static QCoro::Task<bool> setM3u8Status(const QString& action, const QString& source, const QString& dest);
    // Deletes every task in one state: "start", "stop", "pending", "complete", "done" or
    // "error"; true when the service answers with `status` "success".
    static QCoro::Task<bool> remove(const QString& status);
};

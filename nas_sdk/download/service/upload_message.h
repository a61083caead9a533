#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>
#include <vector>

// Upload one local file: `id` (the job id) goes as the part's Uniq, `dst` is the device path,
// `start` the byte offset to send from, `src` the local path.
struct UploadMessage {
    qint64 id = 0;
    QString dst;
    qint64 start = 0;
    QString src;
};

// Upload one photo-library asset (and its live-photo video): `id` is the backup row id, `src`
// the asset id.
struct UploadDCIMMessage {
    qint64 id = 0;
    QString dst;
    qint64 start = 0;
    QString src;
};

using UploadRequest = std::variant<UploadMessage, UploadDCIMMessage>;

// What the upload stream tells its owning service.
struct CompleteSubTasksMessage {
    std::vector<qint64> ids; // the uploads the device confirmed, in the order received
};
struct DiskWriteDisableMessage { };
struct FileNameTooLongMessage {
    qint64 uniq = 0;
};
using UploadStreamMessage = std::variant<CompleteSubTasksMessage, DiskWriteDisableMessage, FileNameTooLongMessage>;

// The files of one photo-library asset, as the photo library gives them.
struct PhotoAssetFiles {
    QString file;                    // the unedited file, else the current one; empty: none
    bool isLivePhoto = false;
    QString liveVideo;               // the paired video of a live photo; empty: none
    QDateTime createTime;            // local time
};

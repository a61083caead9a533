#pragma once

#include "nas_sdk/struct/path_info_l.h"
#include "nas_sdk/struct/sdk_object.h"

#include <QList>
#include <QString>

// The answers of the cloud-drive service ("/pan": Baidu Netdisk and the 139 cloud) and of the
// two offline-download services (the link and torrent downloader behind "/aria2" and the m3u8
// merge service). Every record reads its fields on demand; nothing here is written back to the
// device.

// ---- cloud drives -------------------------------------------------------------------------

// Task counters of one drive binding.
class SdkPlatformGlobalData : public SdkObject {
public:
    using SdkObject::SdkObject;
    static SdkPlatformGlobalData fromJson(const Json& map) { return SdkPlatformGlobalData(map); }

    SDK_INT(runningNum, "runningNum")
    SDK_INT(waitingNum, "waitingNum")
    SDK_INT(stoppedNum, "stoppedNum")
    SDK_INT(failedNum, "failedNum")
    SDK_INT(finishedNum, "finishedNum")
};

// The cloud-drive tasks of one device user; a drive that is not bound reads as empty counters.
class SdkPanGlobalData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_MAP_RECORD(baiduGlobalData, SdkPlatformGlobalData, "Baidu")
    SDK_MAP_RECORD(mobile139Data, SdkPlatformGlobalData, "Mobile139")
    // Tasks the device runs for all its users (it runs at most 3 at once).
    SDK_INT(panTaskNum, "panTaskNum")
};

// The account the device holds for one drive: Baidu fills `baidu_name`, the 139 cloud `msisdn`.
class SdkPanUserInfoData : public SdkObject {
public:
    using SdkObject::SdkObject;
    static SdkPanUserInfoData fromJson(const Json& map) { return SdkPanUserInfoData(map); }

    SDK_STRING(baiduName, "baidu_name")
    SDK_STRING(msisdn, "msisdn")
    SDK_STRING(avatarUrl, "avatar_url")
};

// The start of a binding: the drive's sign-in page and, for the 139 cloud, the sign-in's id.
class SdkLoginData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(loginUrl, "LoginUrl")
    SDK_STRING(uuid, "uuid")
};

// One entry of a cloud folder. The screens read `fs_id`, `file_name`, `file_size` and `path`
// by key.
class SdkPanListData : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of a listing, in order; other elements are skipped.
    static QList<SdkPanListData> getFileList(const Json& list);

    // Baidu marks a folder with the integer `isdir` 1, the 139 cloud with the boolean `isDir`.
    bool isFolder() const;
    SDK_STRING(thumbnail, "thumbnail")
    SDK_STRING(fileExtName, "file_ext_name")
    SDK_STRING(createTime, "create_time")

    // The entry as an offline-download task sends it. `isdir` is the listing's own integer
    // where the drive sends one (Baidu), else 1 or 0 from the boolean `isDir` (139 cloud).
    PathInfoL pathInfo() const;
};

// One page of a cloud folder.
class SdkPanData : public SdkObject {
public:
    using SdkObject::SdkObject;

    QList<SdkPanListData> list() const { return SdkPanListData::getFileList(getList("list")); }
};

// One 139-cloud file; `presentURL` is where the player streams it from.
class SdkPanFileInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(presentURL, "presentURL")
};

// One transfer task copying cloud entries into the device. The screens read `speed` by key.
class SdkPanTaskList : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of a task page, in order; other elements are skipped.
    static QList<SdkPanTaskList> getTaskList(const Json& list);

    SDK_INT(taskId, "task_id")
    // 10 and 13 mark tasks that may be started again (13 as a retry).
    SDK_INT(status, "status")
    SDK_INT(size, "size")
    SDK_INT(curSize, "cur_size")
    SDK_STRING(dstPath, "dst_path")
    SDK_STRING(updateTime, "update_time")

    // cur_size x 100 / size, within 0..100; 0 while the size is unknown (below 1).
    double progressPercent() const;
};

// One page of transfer tasks.
class SdkPanTaskData : public SdkObject {
public:
    using SdkObject::SdkObject;

    QList<SdkPanTaskList> list() const { return SdkPanTaskList::getTaskList(getList("list")); }
};

// ---- link and torrent downloader ------------------------------------------------------------

// One file of a download task.
class SdkAria2FileListItem : public SdkObject {
public:
    using SdkObject::SdkObject;

    // A record for each element, in order; elements that are not maps give empty records.
    static QList<SdkAria2FileListItem> getFilesList(const Json& list);

    SDK_STRING(path, "path")
};

class SdkAria2Info : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(name, "name")
};

// The torrent part of a task; empty for a plain link.
class SdkAria2Bittorrent : public SdkObject {
public:
    using SdkObject::SdkObject;

    // "single" for a one-file torrent.
    SDK_STRING(mode, "mode")
    SDK_MAP_RECORD(info, SdkAria2Info, "info")
};

// One task of the downloader. The numbers may come as JSON numbers or as decimal texts.
class SdkAria2ListItem : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(gid, "gid")
    // "active", "waiting", "paused", "error", "complete" or "removed".
    SDK_STRING(status, "status")
    SDK_STRING(dir, "dir")
    SDK_INT(totalLength, "totalLength")
    SDK_INT(completedLength, "completedLength")
    SDK_INT(downloadSpeed, "downloadSpeed")
    QList<SdkAria2FileListItem> files() const { return SdkAria2FileListItem::getFilesList(getList("files")); }
    SDK_MAP_RECORD(bittorrent, SdkAria2Bittorrent, "bittorrent")

    // The torrent's name, or when it has none the last part of the first file's path; "" when
    // there is neither.
    QString displayName() const;
};

class SdkAria2CreateErrorData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_INT(code, "code")
    SDK_STRING(message, "message")

    // Code 1 with a message: the link was refused as not downloadable.
    bool isRefusedLink() const { return code() == 1 && !message().isEmpty(); }
};

// The result of one link of a task creation; `error` is empty when the link was accepted.
class SdkAria2CreateTaskBackResultData : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of the answer, in order; other elements are skipped.
    static QList<SdkAria2CreateTaskBackResultData> getTaskResultList(const Json& list);

    SDK_STRING(id, "id")
    SDK_MAP_RECORD(error, SdkAria2CreateErrorData, "error")
};

class SdkAria2RetryDownloadTaskData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(taskId, "task_id")
};

// The answer of a PikPak task creation; callers read only the envelope.
class SdkPikpakCreateResultData : public SdkObject {
public:
    using SdkObject::SdkObject;
};

// ---- m3u8 merge service ---------------------------------------------------------------------

// One stream being fetched and merged into a file.
class SdkM3u8Item : public SdkObject {
public:
    using SdkObject::SdkObject;

    // One record per element, in order. Throws SdkFormatError for an element that is no map.
    static QList<SdkM3u8Item> getResultsList(const Json& list);

    SDK_STRING(source, "source")
    // The target file: a device path without its leading "/", percent-encoded.
    SDK_STRING(dest, "dest")
    // "start", "stop", "pending" or "complete" while in progress; "done" or "error" when finished.
    SDK_STRING(status, "status")
    SDK_INT(hadcount, "hadcount")
    SDK_INT(totalcount, "totalcount")
    // Element 0 is the current rate, in bits per second.
    SDK_LIST(bitrate, "bitrate")
    SDK_INT(duration, "duration")

    // "/" followed by the decoded `dest`.
    QString devicePath() const;
    // The decoded `dest` after its first "/" (the whole of it when it has none).
    QString taskName() const;
    // hadcount / totalcount if both are 1 or more, otherwise 0.
    double progress() const;
    // The first `bitrate` element divided by 8; 0 when it is no number or below 0, and while
    // the task is "stop" or "pending".
    double bytesPerSecond() const;
};

// The whole answer of a merge-service call (it has no envelope).
class SdkM3u8Data : public SdkObject {
public:
    using SdkObject::SdkObject;

    // "success" when the service performed the call; anything else is a failure.
    SDK_STRING(status, "status")
    bool isSuccess() const { return status() == QLatin1String("success"); }
    // Throws SdkFormatError when an element of `results` is no map.
    QList<SdkM3u8Item> results() const { return SdkM3u8Item::getResultsList(getList("results")); }
};

#pragma once

#include "nas_sdk/struct/path_info_l.h"
#include "nas_sdk/struct/sdk_cloud_records.h"
#include "nas_sdk/struct/sdk_media_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

// What completes a cloud-drive binding (NasCloud::panInit); only the values that are not empty
// are sent: the access token for Baidu Netdisk, the sign-in's uuid (from getLoginUrl) for the
// 139 cloud.
struct PanInitCredentials {
    QString accessToken;
    QString uuid;
};
// Bulk flags for NasCloud::startTasks, stopTasks and removeTasks: each set flag makes the device
// also apply the call to all of the drive's tasks in that state, besides the listed ids.
struct PanStartTasksFlags {
    bool allStoppedTasks = false;
    bool allFailedTasks = false;
};
struct PanStopTasksFlags {
    bool allWaitingTasks = false;
};
struct PanRemoveTasksFlags {
    bool allFailedTasks = false;
    bool allFinishedTasks = false;
    bool allRunningTasks = false;
    bool allStoppedTasks = false;
    bool allWaitingTasks = false;
};

// The device's cloud-drive service ("/pan"): it signs in to a public cloud drive for the user,
// lists the drive's folders and runs tasks that copy cloud files into the device. `panType`
// names the drive: "Baidu" (Baidu Netdisk) or "Mobile139" (the 139 cloud). Task ids are the
// `task_id` integers of SdkPanTaskList.
class NasCloud {
public:
    NasCloud() = delete;

    // Task counters of both drives for the device user `uname`.
    static QCoro::Task<SdkResponse<SdkPanGlobalData>> getGlobalInfo(const QString& uname);
    // The account bound to the drive, or "MSG_PAN_NEED_LOGIN" when none is.
    static QCoro::Task<SdkResponse<SdkPanUserInfoData>> getUserInfo(const QString& panType);
    // The drive's sign-in page (and, for the 139 cloud, the sign-in's uuid).
    static QCoro::Task<SdkResponse<SdkLoginData>> getLoginUrl(const QString& panType);
    static QCoro::Task<SdkDummyResponse> panInit(const QString& panType, const PanInitCredentials& credentials = {});
    // Unbinding is panLogout, then clearTakes.
    static QCoro::Task<SdkDummyResponse> panLogout(const QString& panType);
    static QCoro::Task<SdkDummyResponse> clearTakes(const QString& panType);
    // The drives bound to the device, as sources of the media library.
    static QCoro::Task<SdkResponse<QList<SdkPosterPanList>>> getBoundPanList();
    static QCoro::Task<SdkResponse<SdkPanData>> getDirList(
        const QString& dir, const QString& panType, int page, int size);
    // A 139-cloud file (always asked of "Mobile139"), with its playable address.
    static QCoro::Task<SdkResponse<SdkPanFileInfo>> getFileInfo(const QString& fsId);
    // Copies the selected entries into the device folder `dstDir`. "MSG_PAN_ERR" (and, for the
    // 139 cloud, "CLOUD_STORAGE_REQUEST_ERROR") mean the drive's transfer limit was reached.
    static QCoro::Task<SdkDummyResponse> createDownloadTask(const QString& dstDir, const QString& panType,
        const QList<PathInfoL>& pathInfoL);
    // One page of 100 tasks; `status` is "Active", "Stopped", "Failed" or "Finished".
    static QCoro::Task<SdkResponse<SdkPanTaskData>> getTaskList(
        int page, const QString& panType, const QString& status);
    static QCoro::Task<SdkDummyResponse> startTasks(const QString& panType, const QList<qint64>& taskIds,
        PanStartTasksFlags flags = {});
    static QCoro::Task<SdkDummyResponse> stopTasks(const QString& panType, const QList<qint64>& taskIds,
        PanStopTasksFlags flags = {});
    static QCoro::Task<SdkDummyResponse> removeTasks(const QString& panType, const QList<qint64>& taskIds,
        PanRemoveTasksFlags flags = {});
};

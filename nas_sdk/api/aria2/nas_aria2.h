#pragma once

#include "nas_sdk/struct/sdk_cloud_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Offline downloads on the device ("/aria2"). Plain links go to its aria2 downloader; magnet
// links and torrent files are handed to the PikPak service. A task id is an aria2 `gid`.
class NasAria2 {
public:
    NasAria2() = delete;

    // The source of a PikPak task: a magnet link, or a torrent file's bytes in standard Base64
    // with padding. `force` creates the task again when the device answers "task already
    // created" for the same source.
    struct PikpakTask {
        std::optional<QString> dlink;
        std::optional<QString> torrentsBase64;
        bool force = false;
    };

    // Every task of one list, "active", "waiting" or "stopped", with the counters of all three
    // in `result`; the answer is read off the worker's event loop.
    static QCoro::Task<SdkResponse<SdkTotalList<SdkAria2ListItem>>> getAria2List(const QString& type);
    // One result per link, in order; a link refused as not downloadable carries an `error`.
    static QCoro::Task<SdkResponse<QList<SdkAria2CreateTaskBackResultData>>> createTasks(const QString& uname,
        const QStringList& uris);
    // Callers read the envelope only: status true with msg "task already created" asks whether
    // to repeat the call with `force`.
    static QCoro::Task<SdkResponse<SdkPikpakCreateResultData>> createPikpakTask(const QString& uname,
        const PikpakTask& task);
    static QCoro::Task<SdkResponse<SdkAria2RetryDownloadTaskData>> retryDownloadTask(const QString& uname,
        const QString& gid);

    // The calls below answer nothing that callers read.
    static QCoro::Task<SdkDummyResponse> pause(const QString& gid);
    static QCoro::Task<SdkDummyResponse> unpause(const QString& gid);
    // Deletes an "active" or "waiting" task.
    static QCoro::Task<SdkDummyResponse> remove(const QString& gid);
    // Deletes a "stopped" task.
    static QCoro::Task<SdkDummyResponse> removeDownloadResult(const QString& gid);
    static QCoro::Task<SdkDummyResponse> pauseAll();
    static QCoro::Task<SdkDummyResponse> unpauseAll();
    // Deletes every "stopped" task.
    static QCoro::Task<SdkDummyResponse> purgeDownloadResult();
};

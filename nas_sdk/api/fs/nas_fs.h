#pragma once

#include "nas_sdk/api/fs/exclude_action.h"
#include "nas_sdk/api/fs/remote_file_probe.h"
#include "nas_sdk/network/nas_stream_get.h"
#include "nas_sdk/network/stream_result.h"
#include "nas_sdk/struct/sdk_account_records.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_storage_records.h"
#include "nas_sdk/transfer/file_operation.h"
#include "nas_sdk/util/result.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class NasCancelToken;

// The device's file endpoints ("/fs"): listing, details, folder changes, the variants for a
// whole folder except some entries, the existence check and length probe of the transfer
// services, and downloads. JSON calls answer an SdkResponse and never fail for transport
// reasons; the downloads report how they ended as a value.
//
// A caller's device path never leaves its endpoint: ".." parts cannot climb out of it (see
// FsPath), and "?", "#" and "%" are sent as part of the path.
//
// Calls that return a task start at once; await each task in a statement of its own:
//     auto task = NasFS::fileGet(path, 100); auto listing = co_await std::move(task);
class NasFS {
public:
    using Json = nlohmann::ordered_json;

    NasFS() = delete;

    // One page of a folder: GET "/fs/file/<uname>/" + path with a non-empty user name, else
    // "/fs/file/" + the path made relative; query page, size and ftype "ALL". Each map element
    // of the data becomes an item, in order; data that is no list gives an empty list.
    static QCoro::Task<SdkResponse<QList<SdkFileItem>>> fileGet(QString path, qint64 size, qint64 page = 0,
        std::optional<QString> uname = std::nullopt);
    // A file's details: GET "/fs/finfo/<uname>" + path with the query uname.
    static QCoro::Task<SdkResponse<SdkSearchFileItem>> fileInfo(QString path, std::optional<QString> uname);

    // POST "/fs/mkdir" {path}.
    static QCoro::Task<SdkDummyResponse> createDir(QString path);
    // POST "/fs/rename" {path, new_name}.
    static QCoro::Task<SdkDummyResponse> rename(QString path, QString newName);
    // POST "/fs/cp" with dst_dir and pathL; src_uname and duplication_op are added only when given.
    static QCoro::Task<SdkResponse<SdkMsgDetail>> copy(QString dstDir, QStringList pathL,
        std::optional<FileOperation> duplicationOp = std::nullopt, std::optional<QString> srcUname = std::nullopt);
    // POST "/fs/mv" with dst_dir and pathL, plus duplication_op when one is given.
    static QCoro::Task<SdkResponse<SdkMsgDetail>> move(QString dstDir, QStringList pathL,
        std::optional<FileOperation> duplicationOp = std::nullopt);
    // POST "/fs/rm" {pathL, force 0}.
    static QCoro::Task<SdkResponse<SdkMsgDetail>> remove(QStringList pathL);
    // Copies, moves or deletes all of `dir` but the entries in `excludeL`: POST
    // "/fs/handleDirWithExclude" with action, dir, excludeL and dst_dir (null when absent, as for
    // "del"), plus duplication_op when one is given.
    static QCoro::Task<SdkResponse<SdkHandleDirWithExclude>> handleDirWithExclude(ExcludeAction action, QString dir,
        QStringList excludeL, std::optional<QString> dstDir, std::optional<FileOperation> duplicationOp = std::nullopt);
    // Counts the entries of `dir` except those in `excludeL`: POST "/fs/getFileListWithExclude"
    // {dir, excludeL, count_only true}.
    static QCoro::Task<SdkResponse<SdkFileListWidthExclude>> getFileListWithExclude(QString dir, QStringList excludeL);
    // Unpacks an archive: POST "/fs/unzip" with path and dst_dir, plus passwd when one is given.
    static QCoro::Task<SdkResponse<SdkTaskCreate>> decompress(QString path, QString dstDir,
        std::optional<QString> pwd = std::nullopt);
    // Which of the paths exist: POST "/fs/fileListExist" {fileL}.
    static QCoro::Task<SdkResponse<SdkFileListExist>> fileListExist(QStringList fileL);

    // A file's length on the device: HEAD "/fs/file/<uname>" + path. 200 yields the Content-Length
    // (none without a usable header), 404 yields 0, and other statuses or transport failures yield
    // none.
    static QCoro::Task<std::optional<qint64>> getRemoteFileLength(QString path, std::optional<QString> uname);
    // The same HEAD, telling an empty file (200 with length 0) from a missing one (404) and from
    // no usable answer.
    static QCoro::Task<RemoteFileProbe> probeRemoteFile(QString path, std::optional<QString> uname);

    // Streams a device file: GET "/fs/download/<uname>" + path with the caller's query (the
    // resume offset `start`). The bytes of a 2xx answer go to `receiver` as they arrive; an
    // error status, a cancel through `cancelToken` and a transport failure end it as such (see
    // NasStreamGet).
    static QCoro::Task<StreamResult> download(QString path, std::shared_ptr<NasCancelToken> cancelToken, Json query,
        std::optional<QString> uname, NasStreamGet::ChunkReceiver receiver);

    // Downloads an address (a device API path, or a full address whose session is added when it
    // is one of the device's) into the file at `savePath`, logging the progress, and gives
    // `savePath`. The bytes go into a partial file of their own beside it (see DocTarget), moved
    // onto the name only once every byte arrived: a failed or cancelled download leaves no part
    // of it behind, and an earlier file at that path stays as it was. A final name that is not
    // one plain component is refused (receiverFailed); so is a 2xx answer that is the device's
    // failure envelope instead of the file (httpError, with the envelope as errorBody). A null
    // `cancelToken` is a download nobody cancels.
    static QCoro::Task<Result<QString, StreamResult>> downloadDocFile(std::shared_ptr<NasCancelToken> cancelToken,
        QString savePath, QString url);
};

#pragma once

#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_sync_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>

// The device's folder-sync service, whose local REST interface the device forwards under
// "/verysync/rest/localapi". A folder is shared with other devices through its read-only and
// read-write keys; the keys travel in bodies and answers, never in log lines.
class NasSync {
public:
    NasSync() = delete;

    static QCoro::Task<SdkResponse<QList<SdkVerySyncListItem>>> getVerySyncFolders();
    // One item per folder id.
    static QCoro::Task<SdkResponse<SdkVerySyncSummaryData>> getVerySyncSummary();
    // One item per folder id.
    static QCoro::Task<SdkResponse<SdkVerySyncProgressParentData>> getVerySyncProgressData();
    // The service may hold the events request for up to 30 s (its `timeout`) before it answers.
    static constexpr std::chrono::seconds eventsHold {30};
    // How long the events request may stay silent: the network settings' receive time-out, but
    // never less than the hold and a margin.
    static std::chrono::milliseconds eventsReceiveTimeout();
    // At most 30 events since the first one.
    static QCoro::Task<SdkResponse<QList<SdkVerySyncEventItemData>>> getGlobalEventsList();
    static QCoro::Task<SdkResponse<SdkVerySyncSystemConnectionsData>> getVerySyncSystemConnections();
    // One item per peer device of the folder.
    static QCoro::Task<SdkResponse<SdkVerySyncOtherSystemCompletionData>> getVerySyncOtherSystemConnections(
        const QString& folderId);

    // The two calls on one folder refuse, without sending anything, an id that is not a single
    // path segment (empty, ".", ".." or holding a "/"): it would address another endpoint. The
    // answer is then a failed envelope whose msg is the code of NasError::parameterInvalid.
    static QCoro::Task<SdkDummyResponse> updateSyncFolder(const QString& folderId, bool paused);
    static QCoro::Task<SdkDummyResponse> deleteSyncFolders(const QString& folderId);

    // Adds the folders; `fromto` is "from" for folders this device shares (keys from
    // createSecret) and "to" for folders it joins (keys from checkSecret).
    static QCoro::Task<SdkDummyResponse> createSyncFoldersList(const QList<SyncFolderItem>& folders,
        const QString& fromto);
    // A new folder id with its two keys.
    static QCoro::Task<SdkResponse<SdkQuicklySyncSecretData>> createSecret();
    // Whether a pasted key is valid, with its folder's id and keys.
    static QCoro::Task<SdkResponse<SdkQuicklySyncCheckSecretData>> checkSecret(const QString& key);
};

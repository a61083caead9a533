#pragma once

#include "nas_sdk/struct/playable_item.h"
#include "nas_sdk/struct/sdk_object.h"

#include <QList>
#include <QString>

// Answers of the folder-sync service and of the chat assistant, and the folder entries the
// client sends to the sync service. The sync page copies numbers between records of different
// answers via `set`; those keys belong to the client and are never sent back.
//
// Records that carry a synchronisation secret (readOnlySecret, readWriteSecret) print it
// masked, as every record's toString() does; json() still holds the full map for sending.

// ---- folders --------------------------------------------------------------------------------

// One device of a sync folder; `deviceID` is read by key.
class SdkVerySyncPeers : public SdkObject {
public:
    using SdkObject::SdkObject;

    // One record per element, in order (a non-map element gives an empty record); an empty
    // list for a value that is no list.
    static QList<SdkVerySyncPeers> getPeersList(const Json& value);

    SDK_STRING(name, "name")
    SDK_BOOL(connected, "connected")
};

// One sync folder as the folder list returns it. `peers` (every device of the folder, this one
// included), `state` and the other copied-in counters are read and written by key.
class SdkVerySyncListItem : public SdkObject {
public:
    using SdkObject::SdkObject;

    // One record per element, in order (a non-map element gives an empty record); an empty
    // list for a value that is no list.
    static QList<SdkVerySyncListItem> getVerySyncList(const Json& value);

    SDK_STRING(id, "id")
    SDK_STRING(path, "path")
    SDK_STRING(remarkName, "remarkName")
    SDK_SET_STRING(setRemarkName, "remarkName")
    SDK_BOOL(paused, "paused")
    SDK_SET_BOOL(setPaused, "paused")
    SDK_STRING(readOnlySecret, "readOnlySecret")
    // "folder path missing" when the folder is gone.
    SDK_STRING(error, "error")
    // Files that failed to sync; above 0 the folder is incomplete.
    SDK_INT(pullErrors, "pullErrors")
    SDK_INT(globalBytes, "globalBytes")
    SDK_INT(localBytes, "localBytes")
    SDK_INT(inSyncBytes, "inSyncBytes")
    // Files scanned so far and files to scan, from the newest scan event.
    SDK_INT(current, "current")
    SDK_SET_INT(setCurrent, "current")
    SDK_INT(total, "total")

    // inSyncBytes / globalBytes within 0..1; 0 while the folder's size is unknown (below 1).
    double syncProgress() const;

};

// The summary of one folder; `id` is the folder id the holder set from its key. The page reads
// `state`, `stateChanged`, `error`, `watchError` and the byte and file counters by key.
class SdkVerySyncSummaryItemData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(id, "id")
    SDK_SET_STRING(setId, "id")
};

// The cumulative transfer figures of one folder (`sending`, `totalOutgoing`, `totalIncoming`,
// read by key).
class SdkVerySyncProgressData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(id, "id")
};

// ---- events ---------------------------------------------------------------------------------

// The payload of a scan event; `current` and `total` are read by key.
class SdkVerySyncEventChildData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(folder, "folder")
};

// One event of the sync service; `type` is read by key (only "FolderScanProgress" is used).
class SdkVerySyncEventItemData : public SdkObject {
public:
    using SdkObject::SdkObject;

    // One record per element, in order (a non-map element gives an empty record); an empty
    // list for a value that is no list.
    static QList<SdkVerySyncEventItemData> getEventList(const Json& value);

    SDK_INT(id, "id")
    SDK_MAP_RECORD(data, SdkVerySyncEventChildData, "data")
};

// ---- connections ----------------------------------------------------------------------------

// One peer connection. `paused`, `isLocal`, `inBytesTotal`, `outBytesTotal`, `address`,
// `crypto`, `type`, `startedAt`, `clientVersion` and `at` are read by key.
class SdkVerySyncConnectionsSubData : public SdkObject {
public:
    using SdkObject::SdkObject;
    static SdkVerySyncConnectionsSubData fromJson(const Json& map) { return SdkVerySyncConnectionsSubData(map); }

    SDK_STRING(id, "id")
    SDK_BOOL(connected, "connected")
};

// A peer device of one folder; the devices dialog copies in the numbers of the matching
// connection and fills `inBytes` and `outBytes` with the rates it works out.
class SdkVerySyncOtherCompletionData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(id, "id")
    SDK_STRING(name, "name")
    SDK_BOOL(connected, "connected")
    SDK_STRING(type, "type")
};

// ---- keyed holders --------------------------------------------------------------------------
//
// Each holds the records of a JSON object whose keys are folder or device ids, in the object's
// order: each built from an entry's value, with `id` set to its key. A null or non-object value
// gives an empty list.

// Summaries keyed by folder id; an entry that is no object gives a record with only its `id`.
struct SdkVerySyncSummaryData {
    explicit SdkVerySyncSummaryData(const SdkObject::Json& value);
    QList<SdkVerySyncSummaryItemData> list;
};

// Transfer figures keyed by folder id; an entry that is no object gives a record with only its
// `id`.
struct SdkVerySyncProgressParentData {
    explicit SdkVerySyncProgressParentData(const SdkObject::Json& value);
    QList<SdkVerySyncProgressData> list;
};

// Peer devices keyed by device id; an entry that is no object gives a record with only its `id`.
struct SdkVerySyncOtherSystemCompletionData {
    explicit SdkVerySyncOtherSystemCompletionData(const SdkObject::Json& value);
    QList<SdkVerySyncOtherCompletionData> list;
};

// Peer connections keyed by device id. Throws SdkFormatError for an entry that is no object.
struct SdkVerySyncConnectionsData {
    explicit SdkVerySyncConnectionsData(const SdkObject::Json& value);
    QList<SdkVerySyncConnectionsSubData> list;
};

// The connection state of the sync service.
class SdkVerySyncSystemConnectionsData : public SdkObject {
public:
    using SdkObject::SdkObject;

    // Built anew on every read; throws SdkFormatError for an entry that is no object.
    SdkVerySyncConnectionsData connections() const { return SdkVerySyncConnectionsData(getMap("connections")); }
};

// ---- folders the client creates -------------------------------------------------------------

// A sync folder the client creates and sends to the sync service.
class SyncFolderItem : public SdkObject {
public:
    using SdkObject::SdkObject;

    // {id, path, paused: false, readOnlySecret, readWriteSecret, selectiveEnabled: false}, in
    // that order.
    static SyncFolderItem create(const QString& id, const QString& path, const QString& readOnlySecret,
                                 const QString& readWriteSecret);

    SDK_STRING(id, "id")

};

// A new shareable folder with its two keys.
class SdkQuicklySyncSecretData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(id, "id")
    SDK_STRING(readOnlySecret, "readOnlySecret")
    SDK_STRING(readWriteSecret, "readWriteSecret")

};

// The check of a pasted key; the folder's keys come back in `readOnlySecret` and
// `readWriteSecret`, read by key.
class SdkQuicklySyncCheckSecretData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(id, "id")
    SDK_BOOL(validate, "validate")

};

// ---- chat assistant -------------------------------------------------------------------------

// A chat message's body; the keys present vary with the message type. `absolute_path`,
// `file_name` and `address` are read by key.
class SdkWxMsgData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(content, "content")
    SDK_INT(file_size, "file_size")
    SDK_STRING(file_ext_name, "file_ext_name")
    // Seconds, for a video or voice message.
    SDK_INT(duration, "duration")
    SDK_STRING(title, "title")
    SDK_STRING(description, "description")
    SDK_STRING(image_url, "image_url")
    SDK_STRING(link_url, "link_url")
    // Throw SdkFormatError unless the value is null or a number.
    SDK_DOUBLE(latitude, "latitude")
    SDK_DOUBLE(longitude, "longitude")
};

// One message saved by the chat assistant; selectable and previewable like a file entry.
class SdkWxMsgListItem : public SelectableItem {
public:
    using SelectableItem::SelectableItem;

    SDK_INT(itemid, "itemid")
    // "text", "image", "video", "file", "emotion", "link", "voice" or "location".
    SDK_STRING(msgtype, "msgtype")
    // The object under `text` for text messages and under `image` for all other types.
    SdkWxMsgData data() const;
    // The body's `absolute_path`.
    QString absolutePath() const override;
    QString uname() const override { return getString("uname"); }
    // 1 when a file message's document is already in the local download folder.
    SDK_INT(downloadStatus, "status")
    SDK_SET_INT(setDownloadStatus, "status")
    // The full-size picture may be shown.
    SDK_BOOL(origin, "origin")
    SDK_SET_BOOL(setOrigin, "origin")
    FileTypes fileType() const override { return FileTypes::pic; }
    bool livp() const override { return false; }
};

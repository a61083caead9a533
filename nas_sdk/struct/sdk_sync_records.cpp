/*
 * Turns the sync service's answers into record lists, builds the folder entry sent to that
 * service, and picks the body of a chat message. Plain arrays go through SdkListReaders, while
 * objects keyed by folder or device id go through keyedRecords(), which moves the key into the
 * record. The holder constructors differ only in record type and in whether they tolerate entries
 * that are no objects.
 */
#include "nas_sdk/struct/sdk_sync_records.h"

#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_list_readers.h"

#include <algorithm>
#include <string>

using Json = SdkObject::Json;

namespace {

// Chooses what keyedRecords() does with an entry that is no object: anyValue still makes a record
// for it, objectsOnly throws.
enum class EntryValues { anyValue, objectsOnly };

// One record per entry of the object `value`, in order, with `id` set to the entry's key.
// JSON object keys are always texts, so no key can be rejected here.
template <class Record>
QList<Record> keyedRecords(const Json& value, EntryValues rule)
{
    QList<Record> records;
    if (!value.is_object()) {
        return records;
    }
    for (const auto& [key, entry] : value.items()) {
        // One bad entry ends the whole read: the exception discards the records gathered so far.
        if (rule == EntryValues::objectsOnly && !entry.is_object()) {
            throw SdkFormatError("sync entry " + key + " is no object: " + std::string(entry.type_name()));
        }
        Record record(entry);
        // Set after construction, so the key replaces an `id` inside the entry: {"a": {"id": "b"}}
        // gives a record whose id is "a".
        record.set("id", key);
        records.append(record);
    }
    return records;
}

} // namespace

QList<SdkVerySyncPeers> SdkVerySyncPeers::getPeersList(const Json& value)
{
    return SdkListReaders::everyElement<SdkVerySyncPeers>(value);
}

QList<SdkVerySyncListItem> SdkVerySyncListItem::getVerySyncList(const Json& value)
{
    return SdkListReaders::everyElement<SdkVerySyncListItem>(value);
}

double SdkVerySyncListItem::syncProgress() const
{
    const qint64 all = globalBytes();
    // Also keeps the division below from dividing by zero.
    if (all < 1) {
        return 0.0;
    }
    // The casts come before the division, since integers would truncate 750 / 1000 to 0 instead of
    // giving 0.75. The clamp turns 1200 of 1000 bytes into 1.0 and a negative count into 0.0.
    return std::clamp(static_cast<double>(inSyncBytes()) / static_cast<double>(all), 0.0, 1.0);
}

QList<SdkVerySyncEventItemData> SdkVerySyncEventItemData::getEventList(const Json& value)
{
    return SdkListReaders::everyElement<SdkVerySyncEventItemData>(value);
}

SdkVerySyncSummaryData::SdkVerySyncSummaryData(const Json& value)
    : list(keyedRecords<SdkVerySyncSummaryItemData>(value, EntryValues::anyValue))
{
}

SdkVerySyncProgressParentData::SdkVerySyncProgressParentData(const Json& value)
    : list(keyedRecords<SdkVerySyncProgressData>(value, EntryValues::anyValue))
{
}

SdkVerySyncOtherSystemCompletionData::SdkVerySyncOtherSystemCompletionData(const Json& value)
    : list(keyedRecords<SdkVerySyncOtherCompletionData>(value, EntryValues::anyValue))
{
}

// The only holder that uses objectsOnly, so its constructor can throw and then no holder exists.
SdkVerySyncConnectionsData::SdkVerySyncConnectionsData(const Json& value)
    : list(keyedRecords<SdkVerySyncConnectionsSubData>(value, EntryValues::objectsOnly))
{
}

SyncFolderItem SyncFolderItem::create(const QString& id, const QString& path, const QString& readOnlySecret,
                                      const QString& readWriteSecret)
{
    // Keys keep the order in which they are assigned, so moving these lines changes the order in
    // the folder entry.
    Json folder = Json::object();
    folder["id"] = id.toStdString();
    folder["path"] = path.toStdString();
    folder["paused"] = false;
    folder["readOnlySecret"] = readOnlySecret.toStdString();
    folder["readWriteSecret"] = readWriteSecret.toStdString();
    folder["selectiveEnabled"] = false;
    return SyncFolderItem(std::move(folder));
}

SdkWxMsgData SdkWxMsgListItem::data() const
{
    // Only an exact "text" selects `text`; a "voice" or "file" message, or one with an unknown
    // type, is read from `image`.
    return SdkWxMsgData(getMap(msgtype() == QLatin1String("text") ? "text" : "image"));
}

QString SdkWxMsgListItem::absolutePath() const
{
    return data().getString("absolute_path");
}

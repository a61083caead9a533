/*
 * Indexes the sync service's answers by id and folds them into the folder rows. The first
 * functions each turn one answer into a list or a lookup table, and the merge functions then write
 * one answer's share into a row in place, leaving it untouched when nothing matches. mergeSummary
 * has to run before mergeScan and mergeRates, because it writes the state that both of them test.
 * Rates also need the meters passed in by the caller, which carry samples from one refresh to the
 * next.
 */
#include "app/pages/sync/sync_merge.h"

#include "app/pages/sync/sync_time_stamp.h"

#include <QSet>

#include <array>

using Json = SdkObject::Json;

namespace {

// What a row takes from its folder's summary entry.
constexpr std::array summaryKeys {"pullErrors", "globalFiles", "globalDirectories", "localFiles", "localDirectories",
    "globalBytes", "localBytes", "needFiles", "needBytes", "state", "inSyncBytes", "stateChanged", "error", "watchError"};

const QString syncing = QStringLiteral("syncing");
const QString scanning = QStringLiteral("scanning");

} // namespace

namespace SyncMerge {

QList<SdkVerySyncListItem> keyedRows(const QList<SdkVerySyncListItem>& folders)
{
    QList<SdkVerySyncListItem> rows;
    rows.reserve(folders.size());
    QSet<QString> seen;
    for (const SdkVerySyncListItem& folder : folders) {
        const QString id = folder.id();
        // Ids serve as row keys, so each must be present and unique: a, b, a and an empty id give
        // the rows a and b, in that order.
        if (id.isEmpty() || seen.contains(id)) {
            continue;
        }
        seen.insert(id);
        rows.append(folder);
    }
    return rows;
}

QHash<QString, SdkVerySyncSummaryItemData> summariesById(const QList<SdkVerySyncSummaryItemData>& summaries)
{
    QHash<QString, SdkVerySyncSummaryItemData> byId;
    byId.reserve(summaries.size());
    for (const SdkVerySyncSummaryItemData& summary : summaries) {
        // For a repeated id the last entry wins, as insert replaces the earlier one.
        byId.insert(summary.id(), summary);
    }
    return byId;
}

QList<SdkVerySyncEventItemData> scanEvents(const QList<SdkVerySyncEventItemData>& events)
{
    QList<SdkVerySyncEventItemData> scans;
    for (const SdkVerySyncEventItemData& event : events) {
        // The order of the answer is kept, and mergeScan depends on it to find the latest event.
        if (event.getString("type") == QLatin1String("FolderScanProgress")) {
            scans.append(event);
        }
    }
    return scans;
}

QHash<QString, SdkVerySyncConnectionsSubData> connectionsById(const SdkVerySyncSystemConnectionsData& answer)
{
    QHash<QString, SdkVerySyncConnectionsSubData> byId;
    // Held in a named variable because items() only refers to the object; called on a temporary,
    // it would leave the loop reading destroyed data.
    const Json map = answer.getMap("connections");
    for (const auto& [key, entry] : map.items()) {
        if (!entry.is_object()) {
            continue;
        }
        SdkVerySyncConnectionsSubData connection(entry);
        // The map's key is the device id, so it is written into the record, which then can be
        // matched like an entry from a list.
        connection.set("id", key);
        byId.insert(QString::fromStdString(key), connection);
    }
    return byId;
}

QHash<QString, SdkVerySyncConnectionsSubData> connectionsById(const QList<SdkVerySyncConnectionsSubData>& list)
{
    QHash<QString, SdkVerySyncConnectionsSubData> byId;
    byId.reserve(list.size());
    for (const SdkVerySyncConnectionsSubData& connection : list) {
        // Here the first entry wins. The overload above needs no such check, since keys of a
        // parsed object are unique.
        if (!byId.contains(connection.id())) {
            byId.insert(connection.id(), connection);
        }
    }
    return byId;
}

QHash<QString, SdkVerySyncProgressData> progressById(const QList<SdkVerySyncProgressData>& list)
{
    QHash<QString, SdkVerySyncProgressData> byId;
    byId.reserve(list.size());
    for (const SdkVerySyncProgressData& progress : list) {
        byId.insert(progress.id(), progress);
    }
    return byId;
}

void mergeSummary(SdkVerySyncListItem& row, const QHash<QString, SdkVerySyncSummaryItemData>& summaries)
{
    const auto found = summaries.constFind(row.id());
    if (found == summaries.constEnd()) {
        return;
    }
    for (const char* key : summaryKeys) {
        const Json value = found->get(key);
        // A null value does not erase what the row already holds under that key.
        if (!value.is_null()) {
            row.set(key, value);
        }
    }
}

void mergeScan(SdkVerySyncListItem& row, const QList<SdkVerySyncEventItemData>& scans)
{
    // Progress is meaningful only while the row's state is scanning, so events left over from a
    // finished scan are ignored.
    if (scans.isEmpty() || row.getString("state") != scanning) {
        return;
    }
    const QString id = row.id();
    // Searched from the back, so the last event for this folder wins. With events for A at 10 of
    // 100, B at 5 of 50 and A at 40 of 100, row A gets 40 and 100.
    for (auto event = scans.crbegin(); event != scans.crend(); ++event) {
        const Json data = event->getMap("data");
        const auto folder = data.find("folder");
        // The type is tested first because get_ref throws when the value is not a string.
        if (folder == data.end() || !folder->is_string() || folder->get_ref<const std::string&>() != id.toStdString()) {
            continue;
        }
        // A missing figure is written as -1 instead of being skipped, so no number from an earlier
        // scan remains.
        row.set("current", data.value("current", Json(-1)));
        row.set("total", data.value("total", Json(-1)));
        return;
    }
}

void mergePeers(SdkVerySyncListItem& row, const QHash<QString, SdkVerySyncConnectionsSubData>& connections)
{
    Json peers = row.getList("peers");
    // A list with fewer than two peers is left exactly as it came.
    if (peers.size() < 2 || connections.isEmpty()) {
        return;
    }
    for (Json& peer : peers) {
        if (!peer.is_object()) {
            continue;
        }
        const auto device = peer.find("deviceID");
        if (device == peer.end() || !device->is_string()) {
            continue;
        }
        const auto connection = connections.constFind(QString::fromStdString(device->get<std::string>()));
        if (connection == connections.constEnd()) {
            continue;
        }
        // The new object is complete before it is assigned, so the name and id can still be read
        // from the peer it replaces. A matched peer keeps only these three fields; an unmatched
        // one keeps all of its own.
        peer = Json {{"connected", connection->connected()}, {"name", peer.value("name", Json(""))},
            {"deviceID", *device}};
    }
    row.set("peers", std::move(peers));
}

void mergeRates(SdkVerySyncListItem& row, const SdkVerySyncProgressData* progress, FolderRates& rates, qint64 arrivalMs)
{
    if (progress == nullptr) {
        return;
    }
    const QString id = row.id();
    const qint64 at = SyncTimeStamp::msOf(progress->getString("at")).value_or(arrivalMs);
    const qint64 outgoingTotal = progress->getInt("totalOutgoing");
    const qint64 incomingTotal = progress->getInt("totalIncoming");
    // Both totals are sampled whatever the conditions below say, so a folder that becomes active
    // later already has an earlier sample to compare with.
    const std::optional<qint64> outgoing = rates.outgoing.sample(id, outgoingTotal, at);
    const std::optional<qint64> incoming = rates.incoming.sample(id, incomingTotal, at);
    // The row's field receives the meter's result, not the running total of the same name. If
    // nothing is being sent, the field is left alone.
    if (outgoing.has_value() && progress->getInt("sending") > 0) {
        row.set("totalOutgoing", *outgoing);
    }
    // The incoming side depends on the row's state instead of a sending count, and also needs a
    // total above zero.
    if (incoming.has_value() && incomingTotal > 0 && row.getString("state") == syncing) {
        row.set("totalIncoming", *incoming);
    }
}

} // namespace SyncMerge

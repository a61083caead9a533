#pragma once

#include "app/pages/sync/sync_rate_meter.h"
#include "nas_sdk/struct/sdk_sync_records.h"

#include <QHash>
#include <QList>
#include <QString>

// How one refresh of the sync page turns the service's five answers into the rows of its table:
// each folder of "config/folders" gets the figures of its summary entry, its newest scan
// progress, its transfer rates and the live connection state of its peers. Plain functions over
// the records, UI thread.
namespace SyncMerge {

// The folders of the list that can be told apart: an entry without an id (no object, or no
// `id`) and an id met before are left out.
QList<SdkVerySyncListItem> keyedRows(const QList<SdkVerySyncListItem>& folders);

// The summaries by folder id.
QHash<QString, SdkVerySyncSummaryItemData> summariesById(const QList<SdkVerySyncSummaryItemData>& summaries);
// The scan progress events ("FolderScanProgress") in the answer's order.
QList<SdkVerySyncEventItemData> scanEvents(const QList<SdkVerySyncEventItemData>& events);
// The connection entries of the answer by device id; entries that are no object are left out.
QHash<QString, SdkVerySyncConnectionsSubData> connectionsById(const SdkVerySyncSystemConnectionsData& answer);
QHash<QString, SdkVerySyncConnectionsSubData> connectionsById(const QList<SdkVerySyncConnectionsSubData>& list);
QHash<QString, SdkVerySyncProgressData> progressById(const QList<SdkVerySyncProgressData>& list);

// The summary's figures and state copied onto the row. A folder the summary does not list keeps
// the row without them.
void mergeSummary(SdkVerySyncListItem& row, const QHash<QString, SdkVerySyncSummaryItemData>& summaries);
// While the row is "scanning": `current` and `total` of the newest scan event of its folder.
void mergeScan(SdkVerySyncListItem& row, const QList<SdkVerySyncEventItemData>& scans);
// With two peers or more: each peer that has a connection entry takes its `connected`.
void mergePeers(SdkVerySyncListItem& row, const QHash<QString, SdkVerySyncConnectionsSubData>& connections);

// The rate series of the folders, one per direction.
struct FolderRates {
    SyncRateMeter outgoing;
    SyncRateMeter incoming;
};
// Samples the folder's totals (stamped with the entry's `at`, else `arrivalMs`) and writes the
// rates the table shows: `totalOutgoing` while the folder sends, `totalIncoming` while it is
// "syncing" and has received; in bytes per second. Without a rate the keys stay unset.
void mergeRates(SdkVerySyncListItem& row, const SdkVerySyncProgressData* progress, FolderRates& rates,
    qint64 arrivalMs);

} // namespace SyncMerge

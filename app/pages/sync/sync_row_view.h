#pragma once

#include "app/pages/sync/sync_row_rules.h"
#include "nas_sdk/struct/sdk_sync_records.h"

#include <QString>

#include <optional>

namespace nas_file_manager {
class Translations;
} // namespace nas_file_manager

// What one row of the sync table shows, read once from its folder when the rows change, so that
// painting reads no JSON and a refresh that changes nothing visible changes no row.
struct SyncRowView {
    enum class Ring { none, sync, scan };

    QString id;
    QString name;   // the display name (also the row's remarkName)
    QString path;
    bool scanning = false;
    SyncRowRules::StatusCell status;
    SyncRowRules::TooltipText tooltip;
    Ring ring = Ring::none;
    SyncRowRules::Ring ringFill;
    QString devices;
    QString localSize;
    QString globalSize;
    std::optional<qint64> receiveRate;
    std::optional<qint64> sendRate;
    bool paused = false;
    std::optional<QString> target; // where the name opens the file manager

    friend bool operator==(const SyncRowView&, const SyncRowView&) = default;

    static SyncRowView of(const SdkVerySyncListItem& folder, const QString& uname,
        const nas_file_manager::Translations& texts);
};

/*
 * Turns one folder record into the values its table row shows, with SyncRowRules doing the wording
 * and the arithmetic.
 */
#include "app/pages/sync/sync_row_view.h"

SyncRowView SyncRowView::of(const SdkVerySyncListItem& folder, const QString& uname,
    const nas_file_manager::Translations& texts)
{
    SyncRowView view;
    view.id = folder.id();
    view.path = folder.path();
    // Uses view.path, so the path must be set first; nameTarget() below relies on it too.
    view.name = SyncRowRules::displayName(view.path, texts);
    view.scanning = folder.getString("state") == QLatin1String("scanning");
    view.status = SyncRowRules::statusOf(folder);
    view.tooltip = SyncRowRules::tooltipOf(folder);
    // The sync ring fills by bytes in sync against global bytes, the scan ring by current against
    // total; other statuses keep Ring::none.
    if (view.status.status == SyncRowRules::Status::synchronizing) {
        view.ring = Ring::sync;
        view.ringFill = SyncRowRules::ringOf(folder.inSyncBytes(), folder.globalBytes());
    } else if (view.status.status == SyncRowRules::Status::scanning) {
        view.ring = Ring::scan;
        view.ringFill = SyncRowRules::ringOf(folder.current(), folder.total());
    }
    view.devices = SyncRowRules::devicesText(folder);
    view.localSize = SyncRowRules::sizeText(folder.localBytes());
    view.globalSize = SyncRowRules::sizeText(folder.globalBytes());
    view.receiveRate = SyncRowRules::receiveRate(folder);
    view.sendRate = SyncRowRules::sendRate(folder);
    view.paused = folder.paused();
    view.target = SyncRowRules::nameTarget(view.path, uname);
    return view;
}

/*
 * Runs the user's changes to sync folders as coroutines that ask the device, adjust the
 * controller's rows and report through prompts. Clearing and removing drop a row only after the
 * device agrees, whereas pausing changes the row first and takes it back on refusal. Each action
 * copies the controller pointer and the prompts into its own frame and checks a guard after
 * awaiting, because the page can close during a request.
 */
#include "app/pages/sync/sync_folder_actions.h"

#include "app/pages/sync/sync_prompts.h"
#include "app/pages/sync/sync_refresh_event.h"
#include "app/pages/sync/sync_sdk.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/sync/nas_sync.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

#include <QStringList>

SyncFolderActions::SyncFolderActions(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

QCoro::Task<SyncFolderActions::ClearOutcome> SyncFolderActions::clearAll()
{
    const QPointer<SyncSdk> sdk = services_.sdk;
    const std::shared_ptr<SyncPrompts> prompts = services_.prompts;
    if (sdk == nullptr) {
        co_return ClearOutcome::cancelled;
    }
    // Watches the controller as well as this object, as the code after each await uses both.
    const PageGuard alive {this, sdk.data()};
    const auto& texts = nas_file_manager::t();
    // The ids are copied out because removeRow changes the rows while the deletion loop is still
    // running.
    QStringList ids;
    for (const SdkVerySyncListItem& row : sdk->rows) {
        ids.append(row.id());
    }
    if (ids.isEmpty()) {
        prompts->toast(texts.mine().noFilesAvailableForDeletion());
        co_return ClearOutcome::nothingToClear;
    }
    auto asking = prompts->confirm(texts.mine().confirmToDelete(), texts.mine().removeAllCurrentSyncTasks());
    const std::optional<bool> agreed = co_await std::move(asking);
    // A dialog closed without an answer gives an empty optional, which also differs from true, so
    // only an explicit yes goes on.
    if (!alive || agreed != true) {
        co_return ClearOutcome::cancelled;
    }
    // The folders listed when the user agreed; the poll waits, so no refresh puts a removed one
    // back while the rest go.
    const bool polled = sdk->isPolling();
    // The polling state was read just before, so the poll resumes at the end only if it ran.
    sdk->stopPolling();
    prompts->showLoading(texts.mine().deletingSyncFiles() + QStringLiteral("..."));
    ClearOutcome outcome = ClearOutcome::cleared;
    for (const QString& id : std::as_const(ids)) {
        // Folders go one at a time. If the second of three is refused, the first is gone, the
        // other two stay and the outcome is stopped.
        auto deleting = NasSync::deleteSyncFolders(id);
        const SdkDummyResponse deleted = co_await std::move(deleting);
        // The loading box is closed even now, through the local prompts, since it could not be
        // dismissed by hand.
        if (!alive) {
            prompts->closeLoading();
            co_return ClearOutcome::stopped;
        }
        if (!deleted.status) {
            Log::e(QStringLiteral("sync: folder ") + id + QStringLiteral(" not removed: ") + deleted.msg);
            prompts->toast(texts.mine().deletionFailure());
            outcome = ClearOutcome::stopped;
            break;
        }
        sdk->removeRow(id);
    }
    prompts->closeLoading();
    if (outcome == ClearOutcome::cleared) {
        prompts->toast(texts.lately().successfullyDeleted());
    }
    // A refresh that was under way may have published rows that are gone now.
    auto refreshing = sdk->refreshSoon();
    // Awaited before polling resumes, and run after a refusal too, so the rows match the device
    // again.
    co_await std::move(refreshing);
    if (!alive) {
        co_return outcome;
    }
    // The service state is asked after the refresh, so a service that stopped during the clearing
    // is not polled again.
    if (polled && !sdk->isServiceStopped()) {
        sdk->startPolling();
    }
    co_return outcome;
}

QCoro::Task<bool> SyncFolderActions::stopOrStartSync(QString id)
{
    const QPointer<SyncSdk> sdk = services_.sdk;
    const std::shared_ptr<SyncPrompts> prompts = services_.prompts;
    if (sdk == nullptr) {
        co_return false;
    }
    // An unknown id ends here, before the device is asked.
    const std::optional<SdkVerySyncListItem> row = sdk->row(id);
    if (!row.has_value()) {
        co_return false;
    }
    const PageGuard alive {this, sdk.data()};
    // The old state is kept for the way back. For a running folder it is false: the row and the
    // request get true, and a refusal restores false.
    const bool was = row->paused();
    sdk->setRowPaused(id, !was);
    auto updating = NasSync::updateSyncFolder(id, !was);
    const SdkDummyResponse updated = co_await std::move(updating);
    if (!alive) {
        co_return updated.status;
    }
    if (updated.status) {
        co_return true;
    }
    Log::e(QStringLiteral("sync: folder ") + id + QStringLiteral(" kept its state: ") + updated.msg);
    prompts->toast(ErrorExtension::getErrorCode(updated.msg));
    // Back to what the device still has, unless a refresh has shown that already.
    const std::optional<SdkVerySyncListItem> now = sdk->row(id);
    if (now.has_value() && now->paused() != was) {
        sdk->setRowPaused(id, was);
    }
    co_return false;
}

QCoro::Task<bool> SyncFolderActions::removeFolder(QString id)
{
    const QPointer<SyncSdk> sdk = services_.sdk;
    const std::shared_ptr<SyncPrompts> prompts = services_.prompts;
    // Guards only this object, so the folder can be removed without a controller; hence the
    // separate null check before removeRow.
    const PageGuard alive {this};
    const auto& texts = nas_file_manager::t();
    auto deleting = NasSync::deleteSyncFolders(id);
    const SdkDummyResponse deleted = co_await std::move(deleting);
    if (!alive) {
        co_return deleted.status;
    }
    if (!deleted.status) {
        Log::e(QStringLiteral("sync: folder ") + id + QStringLiteral(" not removed: ") + deleted.msg);
        prompts->toast(ErrorExtension::getErrorCode(deleted.msg));
        co_return false;
    }
    if (sdk != nullptr) {
        sdk->removeRow(id);
    }
    // Fired after the row is gone, so a listener that reads the rows does not find the folder
    // there.
    NasEventBus::fire(SyncRefreshEvent());
    prompts->toast(texts.mine().deletedDirSuccess());
    co_return true;
}

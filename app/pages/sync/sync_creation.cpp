/*
 * Runs the send and receive flows as coroutines that alternate between user prompts and calls to
 * the sync service. A typed key passes through checkSecretKey into fileSyncReceive, while
 * fileSyncSend starts from the folder chooser. Both flows build SyncFolderItem values, hand them
 * over in one createSyncFoldersList call and fire SyncRefreshEvent only once that call has
 * succeeded. The object can be destroyed during a wait, so the flows hold their own reference to
 * the prompts and test a PageGuard after resuming, before they touch members or report anything.
 */
#include "app/pages/sync/sync_creation.h"

#include "app/pages/sync/sync_key_rules.h"
#include "app/pages/sync/sync_prompts.h"
#include "app/pages/sync/sync_refresh_event.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/sync/nas_sync.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

#include <QList>

namespace {

// This and the next value are compared exactly with the msg of a failed response, so a reply that
// differs in one character takes the general error path.
const QString diskWriteDisabled = QStringLiteral("MSG_DISK_WRITE_DISABLE");
const QString alreadyListed = QStringLiteral("MSG_OUTER_SERVICE_ERR");
const QString stopped = QStringLiteral("stop");
const QString rootFolder = QStringLiteral("/");
const QString chooserTitle = QStringLiteral("mine.createNewSync");

// Keeps the loading box open for as long as it lives.
class LoadingScope {
public:
    // Takes the pointer by value, so the prompts outlive the scope even if SyncCreation is
    // destroyed while the coroutine waits. The body uses prompts_ because the parameter has
    // already been moved from.
    LoadingScope(std::shared_ptr<SyncPrompts> prompts, const QString& message)
        : prompts_(std::move(prompts))
    {
        prompts_->showLoading(message);
    }
    // A copy would close the box a second time, possibly while the flow still needs it.
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
    ~LoadingScope() { prompts_->closeLoading(); }

private:
    std::shared_ptr<SyncPrompts> prompts_;
};

QString loadingText()
{
    return nas_file_manager::t().mine().createdSyncDir() + QStringLiteral("...");
}

} // namespace

SyncCreation::SyncCreation(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

// Without a callback the result is an empty string, which differs from "stop", so the flows then
// go on as if the service were running.
QString SyncCreation::syncStatus() const
{
    return services_.syncStatus ? services_.syncStatus() : QString();
}

QCoro::Task<SyncCreation::Outcome> SyncCreation::fileSyncSend()
{
    const PageGuard alive {this};
    const std::shared_ptr<SyncPrompts> prompts = services_.prompts;
    const auto& texts = nas_file_manager::t();
    auto choosing = prompts->chooseFolder(chooserTitle);
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!alive || !chosen.has_value()) {
        // A vanished page and a closed chooser end alike, without a toast. The guard is tested
        // first because the code below reads services_.
        co_return Outcome::cancelled;
    }
    const QString path = *chosen;
    // The root is refused outright for sending, whereas fileSyncReceive accepts it after a
    // confirmation.
    if (path == rootFolder) {
        prompts->toast(texts.mine().selectFoldersToSync());
        co_return Outcome::refused;
    }
    if (syncStatus() == stopped) {
        prompts->notify(texts.smart().warning(), texts.file().insufficientSpace());
        co_return Outcome::refused;
    }
    const int disks = services_.validDiskCount ? services_.validDiskCount() : 0;
    // The count is capped at two: 0 or 1 disks give one folder, 2 or 5 disks give two.
    const int wanted = disks >= 2 ? 2 : 1;
    const LoadingScope loading(prompts, loadingText());
    QList<SyncFolderItem> folders;
    // Each pass asks for a fresh id and key pair but keeps the same path. Nothing is added until
    // the loop is through, so if the second key fails, the first folder is not added either.
    for (int made = 0; made < wanted; ++made) {
        auto asking = NasSync::createSecret();
        const SdkResponse<SdkQuicklySyncSecretData> secret = co_await std::move(asking);
        if (!alive) {
            co_return Outcome::cancelled;
        }
        if (!secret.status) {
            Log::e(QStringLiteral("sync: no new folder key: ") + secret.msg);
            if (secret.msg == diskWriteDisabled) {
                // The blocking box goes away before the notice appears. The scope still calls
                // closeLoading again on return, so that call has to tolerate a repeat.
                prompts->closeLoading();
                prompts->notify(texts.common().warning(), texts.common().diskIsFullReplaceDisk());
            } else {
                prompts->toast(ErrorExtension::getErrorCode(secret.msg));
            }
            co_return Outcome::failed;
        }
        folders.append(SyncFolderItem::create(secret.data.id(), path, secret.data.readOnlySecret(),
            secret.data.readWriteSecret()));
    }
    auto adding = NasSync::createSyncFoldersList(folders, QStringLiteral("from"));
    const SdkDummyResponse added = co_await std::move(adding);
    if (!alive) {
        co_return Outcome::cancelled;
    }
    if (!added.status) {
        Log::e(QStringLiteral("sync: the folder was not added: ") + added.msg);
        prompts->toast(ErrorExtension::getErrorCode(added.msg));
        co_return Outcome::failed;
    }
    // Reached only after the device accepted the whole list, so listeners that refresh now ask a
    // device that already has the folders.
    NasEventBus::fire(SyncRefreshEvent());
    co_return Outcome::created;
}

QCoro::Task<SyncCreation::Outcome> SyncCreation::checkSecretKey(QString typed)
{
    const auto& mine = nas_file_manager::t().mine();
    const SyncKeyRules::Checked checked = SyncKeyRules::check(typed);
    // The order decides what the user is told: an empty field asks for a key even when the service
    // is stopped, while an overlong key on a stopped service gets the space notice, not the wrong
    // key toast.
    if (checked.refusal == SyncKeyRules::Refusal::empty) {
        services_.prompts->toast(mine.inputKey());
        co_return Outcome::refused;
    }
    if (syncStatus() == stopped) {
        services_.prompts->notify(nas_file_manager::t().smart().warning(), nas_file_manager::t().file().insufficientSpace());
        co_return Outcome::refused;
    }
    if (checked.refusal.has_value()) {
        services_.prompts->toast(mine.incorrectKey());
        co_return Outcome::refused;
    }
    // Passes on the key that SyncKeyRules returned, not the raw text. No member is used after the
    // wait, so this method needs no guard of its own.
    auto receiving = fileSyncReceive(checked.key);
    const Outcome outcome = co_await std::move(receiving);
    co_return outcome;
}

QCoro::Task<SyncCreation::Outcome> SyncCreation::fileSyncReceive(QString key)
{
    if (key.isEmpty()) {
        co_return Outcome::refused;
    }
    const PageGuard alive {this};
    const std::shared_ptr<SyncPrompts> prompts = services_.prompts;
    const auto& texts = nas_file_manager::t();
    auto checking = NasSync::checkSecret(key);
    const SdkResponse<SdkQuicklySyncCheckSecretData> check = co_await std::move(checking);
    if (!alive) {
        co_return Outcome::cancelled;
    }
    if (!check.status) {
        Log::e(QStringLiteral("sync: the key was not checked: ") + check.msg);
        if (check.msg == diskWriteDisabled) {
            prompts->notify(texts.common().warning(), texts.common().diskIsFullReplaceDisk());
        } else {
            prompts->toast(texts.mine().incorrectKey());
        }
        co_return Outcome::failed;
    }
    // A successful status is not enough: the returned data must also validate before its id and
    // keys are used.
    if (!check.data.validate()) {
        prompts->toast(texts.mine().incorrectKey());
        co_return Outcome::failed;
    }
    // The paste dialog closes only now, so after a rejected key this flow leaves it open for
    // another try.
    prompts->closePasteKey();
    auto choosing = prompts->chooseFolder(chooserTitle);
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!alive || !chosen.has_value()) {
        co_return Outcome::cancelled;
    }
    const QString path = *chosen;
    if (path == rootFolder) {
        // Everything the folder changes, deletions too, would reach every file of the user.
        auto asking = prompts->confirm(texts.common().warning(), texts.mine().receiveIntoRootWarning());
        const std::optional<bool> agreed = co_await std::move(asking);
        // The comparison covers both false and an empty optional, so closing the question without
        // an answer counts as a no.
        if (!alive || agreed != true) {
            co_return Outcome::cancelled;
        }
    }
    // The read-write key only goes along when it is the key that was pasted: a read-only key
    // never becomes more by what the check happens to return.
    const QString readWrite = check.data.getString("readWriteSecret");
    // If the check returns read-write key "B", pasting "B" grants "B", but pasting read-only key
    // "A" leaves this empty and the folder is added without write rights.
    const QString granted = !readWrite.isEmpty() && readWrite == key ? readWrite : QString();
    // Opened after the last dialog, so the blocking box never covers the chooser or the root
    // question.
    const LoadingScope loading(prompts, loadingText());
    const QList<SyncFolderItem> folders {
        SyncFolderItem::create(check.data.id(), path, check.data.getString("readOnlySecret"), granted)};
    auto adding = NasSync::createSyncFoldersList(folders, QStringLiteral("to"));
    const SdkDummyResponse added = co_await std::move(adding);
    if (!alive) {
        co_return Outcome::cancelled;
    }
    if (!added.status) {
        Log::e(QStringLiteral("sync: the received folder was not added: ") + added.msg);
        // Only this flow reads that message as a key already in the list; fileSyncSend shows its
        // general error text.
        prompts->toast(added.msg == alreadyListed ? texts.mine().passwordAlreadyExistsInTheList()
                                                  : ErrorExtension::getErrorCode(added.msg));
        co_return Outcome::failed;
    }
    NasEventBus::fire(SyncRefreshEvent());
    prompts->toast(texts.mine().createdSuccessfully());
    co_return Outcome::created;
}

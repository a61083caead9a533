/*
 * Runs the page requests of one folder, keeps their results in a shared FileState and reloads it
 * when a bus event may have changed the folder. open() publishes the state in FileSdk and loads
 * the first page, and loadMore() appends further ones. The coroutines can outlast the controller,
 * so open(), loadMore() and headerClicked() take a ticket from guard_ at the start and test it
 * after their await. close() ends the event subscription and the state.
 */
#include "app/pages/file/file_explorer_controller.h"

#include "app/pages/file/file_events.h"
#include "app/pages/file/file_path_rules.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/share_events.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/notification/usb_changed_event.h"

#include <exception>

namespace {

// The parameters are taken by value because the coroutine outlives the call that starts it. A
// failed request gives nullopt, which keeps it apart from a folder that holds 0 entries.
QCoro::Task<std::optional<qint64>> countOnDevice(QString dir, QStringList exclude)
{
    auto counting = NasFS::getFileListWithExclude(dir, exclude);
    const auto counted = co_await std::move(counting);
    if (!counted.status) {
        co_return std::nullopt;
    }
    co_return counted.data.count();
}

} // namespace

FileExplorerController::FileExplorerController(QString path, bool isUsb, Services services, QObject* parent)
    : QObject(parent)
    , path_(std::move(path))
    , services_(std::move(services))
    , state_([this] {
        // Works on a copy of the listing services, whose sdk is replaced by the controller's own.
        // path_ and services_ must be initialised before state_, and state_ before selection_,
        // which refers to it.
        FileState::Services listing = services_.listing;
        listing.sdk = services_.sdk;
        return std::make_shared<FileState>(path_, pageSize, std::move(listing));
    }())
    , selection_(*state_)
{
    if (!services_.count) {
        services_.count = countOnDevice;
    }
    state_->isUsb = isUsb;
    Log::i(QStringLiteral("FileExplorer %1: opened, isUsb %2").arg(path_).arg(isUsb));
    subscription_ = NasEventBus::on([this](const NasEvent& event) { react(event); });
}

FileExplorerController::~FileExplorerController()
{
    close();
}

QCoro::Task<> FileExplorerController::open()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (FileSdk* sdk = services_.sdk.data()) {
        sdk->fileStates.insert(path_, state_);
    }
    // Set before the request starts, so that loadMore() turns away calls while the first page is
    // on its way.
    isLoading.set(true);
    try {
        auto loading = state_->reload(0);
        // A failure is caught and logged, so isLoading still falls and the view does not stay on
        // its spinner.
        co_await std::move(loading);
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("FileExplorer %1: first page: %2").arg(path_, QString::fromUtf8(error.what())));
    }
    if (alive) {
        isLoading.set(false);
    }
}

QCoro::Task<> FileExplorerController::loadMore()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // The view may report its near end repeatedly; these flags let one further page run at a time
    // and none after the last.
    if (isLoading.value() || isLoadingMore.value() || state_->noMore.value()) {
        co_return;
    }
    isLoadingMore.set(true);
    try {
        auto loading = state_->loadMore();
        co_await std::move(loading);
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("FileExplorer %1: further page: %2").arg(path_, QString::fromUtf8(error.what())));
    }
    if (!alive) {
        co_return;
    }
    // The selection takes in the new page before the flag allows another request. This also runs
    // after a failed one.
    selection_.afterLoadMore();
    isLoadingMore.set(false);
}

QCoro::Task<> FileExplorerController::headerClicked()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // No entry means that this click needs no count.
    const std::optional<SdkFileItem> first = selection_.headerClicked();
    if (!first) {
        co_return;
    }
    QString dir = first->absolutePathParent();
    if (dir.isEmpty()) {
        dir = first->fileName();
    }
    auto counting = services_.count(dir, state_->excludeFileName.value().values());
    const std::optional<qint64> count = co_await std::move(counting);
    if (!alive) {
        co_return;
    }
    Log::i(QStringLiteral("FileExplorer %1: the folder holds %2 entries less the exclusions")
               .arg(path_, count ? QString::number(*count) : QStringLiteral("?")));
    // A failed count emits nothing; listeners get no signal rather than a wrong number.
    if (count) {
        Q_EMIT selectAllCounted(*count);
    }
}

void FileExplorerController::reloadAll()
{
    auto reloading = state_->reloadAll();
    Q_UNUSED(reloading)
}

void FileExplorerController::react(const NasEvent& event)
{
    // These events reload whatever folder they concern; moves and renames below are compared with
    // path_ first.
    if (dynamic_cast<const FolderCreateEvent*>(&event) != nullptr || dynamic_cast<const FileRemoveEvent*>(&event) != nullptr
        || dynamic_cast<const FileUnzipEvent*>(&event) != nullptr || dynamic_cast<const FileRemoveShare*>(&event) != nullptr
        || dynamic_cast<const AddToShareSuccessEvent*>(&event) != nullptr || dynamic_cast<const FileCopyEvent*>(&event) != nullptr) {
        reloadAll();
        return;
    }
    if (const auto* move = dynamic_cast<const FileMoveEvent*>(&event)) {
        // The first source stands for all, and the emptiness test must precede constFirst().
        // Moving /a/x to /b reloads the views of /a and /b but not that of /c.
        const bool fromHere = !move->sources.isEmpty() && FilePathRules::parentPath(move->sources.constFirst()) == path_;
        if (move->target == path_ || fromHere) {
            reloadAll();
        }
        return;
    }
    if (const auto* rename = dynamic_cast<const FileRenameEvent*>(&event)) {
        if (!rename->sources.isEmpty() && FilePathRules::parentPath(rename->sources.constFirst()) == path_) {
            reloadAll();
        }
        return;
    }
    if (const auto* usb = dynamic_cast<const push::UsbChangedEvent*>(&event)) {
        Log::i(QStringLiteral("FileExplorer %1: USB change \"%2\", removals %3").arg(path_, usb->data).arg(usbRemovedCount_));
        if (usb->data.startsWith(QLatin1String("remove_/dev/"))) {
            // Only the root reacts, and only to the first removal until a disk is added: two
            // removal messages in a row give one usbRemoved() and one reload.
            if (path_ == QLatin1String("/") && usbRemovedCount_ == 0) {
                ++usbRemovedCount_;
                Q_EMIT usbRemoved();
                // The exclusions are reset before the reload, so that the new listing is requested
                // without the old ones.
                state_->resetExclude();
                reloadAll();
            }
        } else if (usb->data.startsWith(QLatin1String("add_/dev"))) {
            // Every folder's controller reloads here, not just the root's, and the next removal
            // counts as the first again.
            reloadAll();
            usbRemovedCount_ = 0;
        }
    }
}

void FileExplorerController::close()
{
    // The subscription goes first, so no event can start a reload on a closed state. The view's
    // destructor and this class's own both call close(), so each step must bear repetition.
    subscription_ = NasEventSubscription();
    state_->close();
    usbRemovedCount_ = 0;
}

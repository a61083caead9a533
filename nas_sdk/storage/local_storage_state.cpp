/*
 * Gives each worker one settings store handle, opened once from the event loop. The first request
 * creates the completer and posts the opening; open() then keeps the store or passes on the error,
 * and later requests share that outcome, failures included.
 */
#include "nas_sdk/storage/local_storage_state.h"

#include "nas_sdk/util/worker_context.h"

#include <QTimer>

std::shared_ptr<LocalStorageState> LocalStorageState::current()
{
    return WorkerContext::current().instances().findOrCreate<LocalStorageState>();
}

StorageResult<std::unique_ptr<SettingsStore>> LocalStorageState::openUserSettings()
{
    return SettingsStore::open(SettingsStore::defaultFilePath());
}

LocalStorageState::LocalStorageState(Opener opener)
    : opener_(std::move(opener))
{
}

LocalStorageState::~LocalStorageState()
{
    // Releases callers still waiting when the opening never ran.
    if (initialized_ && !initialized_->isCompleted()) {
        initialized_->complete(StorageResult<void>(StorageError(QStringLiteral("the worker ended before the settings store opened"))));
    }
}

QFuture<StorageResult<void>> LocalStorageState::ensureInitialized()
{
    if (!initialized_) {
        initialized_.emplace();
        QTimer::singleShot(0, &eventLoopContext_, [this] { open(); });
    }
    return initialized_->future();
}

void LocalStorageState::open()
{
    // A null opener counts as a failed opening.
    auto opened = opener_ ? opener_() : StorageResult<std::unique_ptr<SettingsStore>>(StorageError(QStringLiteral("no settings store")));
    if (!opened) {
        initialized_->complete(StorageResult<void>(std::move(opened).error()));
        return;
    }
    // Kept before completing, because waiters may use the store as soon as the future succeeds.
    store_ = std::move(opened).value();
    initialized_->complete(StorageResult<void>());
}

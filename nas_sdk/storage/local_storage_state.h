#pragma once

#include "nas_sdk/storage/settings_store.h"
#include "nas_sdk/storage/storage_result.h"
#include "nas_sdk/util/completer.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// What LocalStorage keeps per worker: the settings store handle, set once, and the one-shot
// outcome of opening it. The opening runs from the worker's event loop after the first
// ensureInitialized(); every later call gets the same outcome, a failure included.
class LocalStorageState {
public:
    using Opener = std::function<StorageResult<std::unique_ptr<SettingsStore>>()>;

    // The state of the calling worker, made with the user's settings file on first use. Tests
    // put their own (with another opener) into the worker's context before.
    static std::shared_ptr<LocalStorageState> current();
    // Opens SettingsStore::defaultFilePath().
    static StorageResult<std::unique_ptr<SettingsStore>> openUserSettings();

    explicit LocalStorageState(Opener opener = openUserSettings);
    LocalStorageState(const LocalStorageState&) = delete;
    LocalStorageState& operator=(const LocalStorageState&) = delete;
    ~LocalStorageState();

    // The outcome of opening the store; starts the opening on the first call.
    QFuture<StorageResult<void>> ensureInitialized();
    // The store once opened, else null.
    SettingsStore* store() const { return store_.get(); }

private:
    void open();

    Opener opener_;
    std::unique_ptr<SettingsStore> store_;
    std::optional<Completer<StorageResult<void>>> initialized_;
    QObject eventLoopContext_; // receives the posted opening; its destruction cancels it
};

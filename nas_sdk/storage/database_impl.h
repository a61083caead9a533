#pragma once

#include "nas_sdk/storage/database_exception.h"
#include "nas_sdk/storage/object_store.h"
#include "nas_sdk/storage/storage_result.h"
#include "nas_sdk/util/completer.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

using ObjectStoreOutcome = StorageResult<std::shared_ptr<ObjectStore>, DatabaseException>;

// Opens the object store of one worker, once. The UI worker opens it during start-up; the
// service workers that open it later attach to the store already open in the process.
//
// A store that fails to open is removed with its folder and recreated, once (nothing reads its
// contents, so nothing of value is lost).
class DatabaseImpl {
public:
    // The application group the store is opened for.
    static inline const QString applicationGroupId = QStringLiteral("group.com.tarvelo.obrix");

    // The instance of the calling worker, on the default folder. Tests put their own (on a
    // temporary folder) into the worker's context before.
    static std::shared_ptr<DatabaseImpl> instance();
    // "objectbox" in the user's documents folder; "" when there is no documents folder.
    static QString defaultFolder();

    explicit DatabaseImpl(QString folder = defaultFolder());
    DatabaseImpl(const DatabaseImpl&) = delete;
    DatabaseImpl& operator=(const DatabaseImpl&) = delete;
    ~DatabaseImpl();

    const QString& folder() const { return folder_; }

    // The store, once opened; the first call starts the opening from the worker's event loop,
    // later calls get the same future.
    QFuture<ObjectStoreOutcome> ensureInitialized();

private:
    void open();
    ObjectStoreOutcome openOrRecreate() const;

    QString folder_;
    std::optional<Completer<ObjectStoreOutcome>> initialized_;
    QObject eventLoopContext_; // receives the posted opening; its destruction cancels it
};

#pragma once

#include "nas_sdk/storage/database_exception.h"
#include "nas_sdk/storage/object_store.h"
#include "nas_sdk/storage/storage_result.h"

#include <QCoro/QCoroTask>

#include <memory>

// Holds the object store of one worker for the rest of its life. Each worker that uses the
// store calls init() once when it starts.
class TaskOpt {
public:
    // The instance of the calling worker.
    static std::shared_ptr<TaskOpt> instance();

    // Sets this worker's store to the one DatabaseImpl opens (or attaches to). Fails with the
    // opening's error, or when the store of this worker is already set.
    static QCoro::Task<StorageResult<void, DatabaseException>> init();

    // The store, or null before init() succeeded.
    std::shared_ptr<ObjectStore> store() const { return store_; }
    // Sets the store once; false (and nothing changes) when it is already set.
    bool setStore(std::shared_ptr<ObjectStore> store);

private:
    std::shared_ptr<ObjectStore> store_;
};

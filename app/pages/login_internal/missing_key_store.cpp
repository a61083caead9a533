/*
 * Each operation of the fallback store fails with the same storage error, and keyStoreOfWorker()
 * hands that store out only when the current worker's registry holds none.
 */
#include "app/pages/login_internal/missing_key_store.h"

#include "nas_sdk/util/worker_context.h"

namespace {
StorageError missing()
{
    return StorageError(QStringLiteral("no secure key store on this computer"));
}
} // namespace

QCoro::Task<StorageResult<std::optional<QString>>> MissingKeyStore::read(QString)
{
    co_return missing();
}

QCoro::Task<StorageResult<void>> MissingKeyStore::write(QString, QString)
{
    co_return missing();
}

QCoro::Task<StorageResult<void>> MissingKeyStore::remove(QString)
{
    co_return missing();
}

std::shared_ptr<SecureKeyStore> keyStoreOfWorker()
{
    // The registry is asked on each call, and a fallback made below is not put into it.
    if (auto store = WorkerContext::current().instances().find<SecureKeyStore>()) {
        return store;
    }
    return std::make_shared<MissingKeyStore>();
}

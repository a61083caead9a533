/*
 * Serves secrets from a hash in memory: read, write and remove first test the availability flag
 * and return an error before touching the hash.
 */
#include "nas_sdk/storage/memory_secure_key_store.h"

namespace {

StorageError unavailable()
{
    return StorageError(QStringLiteral("the secure key store is unavailable"));
}

} // namespace

QCoro::Task<StorageResult<std::optional<QString>>> MemorySecureKeyStore::read(QString account)
{
    if (!available_) {
        co_return unavailable();
    }
    // An account without a secret is a success holding an empty optional, so a caller can tell it
    // from the error above.
    const auto found = secrets_.constFind(account);
    co_return found == secrets_.cend() ? std::optional<QString>() : std::optional<QString>(*found);
}

QCoro::Task<StorageResult<void>> MemorySecureKeyStore::write(QString account, QString secret)
{
    if (!available_) {
        co_return unavailable();
    }
    secrets_.insert(account, secret);
    co_return StorageResult<void>();
}

QCoro::Task<StorageResult<void>> MemorySecureKeyStore::remove(QString account)
{
    if (!available_) {
        co_return unavailable();
    }
    secrets_.remove(account);
    co_return StorageResult<void>();
}


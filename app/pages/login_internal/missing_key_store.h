#pragma once

#include "nas_sdk/storage/secure_key_store.h"

#include <memory>

// Stands in where the computer has no secure key store: every call fails, so no password is
// ever kept, and never in clear.
class MissingKeyStore : public SecureKeyStore {
public:
    QCoro::Task<StorageResult<std::optional<QString>>> read(QString account) override;
    QCoro::Task<StorageResult<void>> write(QString account, QString secret) override;
    QCoro::Task<StorageResult<void>> remove(QString account) override;
};

// The key store put into the worker's registry at start-up, else a MissingKeyStore.
std::shared_ptr<SecureKeyStore> keyStoreOfWorker();

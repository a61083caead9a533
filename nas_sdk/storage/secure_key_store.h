#pragma once

#include "nas_sdk/storage/storage_result.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <optional>

// The system's store of secrets (the passwords of remembered local-network sign-ins), one
// secret text per account key. Implementations never fall back to keeping a secret in plain
// text: where no secure store is available every operation fails with an error value.
// Errors never carry the secret.
class SecureKeyStore {
public:
    virtual ~SecureKeyStore() = default;

    // The secret kept under `account`, or nothing when there is none.
    virtual QCoro::Task<StorageResult<std::optional<QString>>> read(QString account) = 0;
    // Keeps `secret` under `account`, replacing an earlier one.
    virtual QCoro::Task<StorageResult<void>> write(QString account, QString secret) = 0;
    // Forgets the secret under `account`; succeeds also when there was none.
    virtual QCoro::Task<StorageResult<void>> remove(QString account) = 0;

protected:
    SecureKeyStore() = default;
    SecureKeyStore(const SecureKeyStore&) = default;
    SecureKeyStore& operator=(const SecureKeyStore&) = default;
};

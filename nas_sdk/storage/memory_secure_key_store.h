#pragma once

#include "nas_sdk/storage/secure_key_store.h"

#include <QHash>

// A secure key store in memory, for tests: the secrets live as long as the object. It can be
// made unavailable, as a desktop without a secret service is, to exercise the failure paths.
class MemorySecureKeyStore final : public SecureKeyStore {
public:
    QCoro::Task<StorageResult<std::optional<QString>>> read(QString account) override;
    QCoro::Task<StorageResult<void>> write(QString account, QString secret) override;
    QCoro::Task<StorageResult<void>> remove(QString account) override;

    // While unavailable, every operation fails and nothing changes.
    void setAvailable(bool available) { available_ = available; }

    // What is kept, without going through the asynchronous interface.
    const QHash<QString, QString>& secrets() const { return secrets_; }

private:
    QHash<QString, QString> secrets_;
    bool available_ = true;
};

#pragma once

#include "nas_sdk/storage/secure_key_store.h"

#include <QString>

// The desktop's secret service (through QtKeychain: the freedesktop Secret Service or KWallet).
// Secrets are kept under the service name and the account key. Where no secret service runs
// (a headless session, CI) every operation fails with the service's error; there is no
// plain-text fallback. Use it from a thread with an event loop.
class KeychainSecureKeyStore final : public SecureKeyStore {
public:
    // The service name under which the application's secrets are kept.
    static inline const QString defaultService = QStringLiteral("TarveloObrix");

    explicit KeychainSecureKeyStore(QString service = defaultService);

    QCoro::Task<StorageResult<std::optional<QString>>> read(QString account) override;
    QCoro::Task<StorageResult<void>> write(QString account, QString secret) override;
    QCoro::Task<StorageResult<void>> remove(QString account) override;

private:
    QString service_;
};

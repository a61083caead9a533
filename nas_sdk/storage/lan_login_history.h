#pragma once

#include "nas_sdk/storage/secure_key_store.h"
#include "nas_sdk/storage/storage_result.h"
#include "nas_sdk/struct/sdk_login_info.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <memory>
#include <vector>

// One remembered local-network sign-in as listed: the key it is stored under and the record,
// its password filled in.
struct RememberedLogin {
    QString key;
    SdkLoginInfo info;

    bool operator==(const RememberedLogin&) const = default;
};

// The local-network sign-ins remembered for the sign-in pages: entries sit in the JSON map
// "_internalLoginInfo" of LocalStorage (key SdkLoginInfo::digest(), value toJson(), which has no
// password), passwords in the secure key store under passwordItem(key).
//
// Entries written by older versions still carry a `password` key. Listing moves such a
// password into the key store and rewrites the entry without it; when the key store refuses,
// the entry is kept as it is (so nothing is lost) and the failure is logged, without the
// password.
//
// Keep the object alive while awaiting one of its operations.
class LanLoginHistory {
public:
    static inline const QString passwordPrefix = QStringLiteral("internalLoginPassword_");

    explicit LanLoginHistory(std::shared_ptr<SecureKeyStore> keyStore);

    // The key store item of the password of the entry stored under `key`.
    static QString passwordItem(const QString& key) { return passwordPrefix + key; }

    // Remembers a successful sign-in, replacing the entry and password of the same address and
    // name. When the key store refuses the password the entry is remembered without it and the
    // key store's error is the result.
    QCoro::Task<StorageResult<void>> remember(SdkLoginInfo info);
    // Every remembered sign-in, newest first, with its password (from a legacy `password` key,
    // else from the key store; "" when neither has one). Entries that cannot be read are left
    // out.
    QCoro::Task<StorageResult<std::vector<RememberedLogin>>> list();
    // Forgets the entry stored under `key` and its password. The entry is removed even when the
    // key store fails; that failure is then the result.
    QCoro::Task<StorageResult<void>> forget(QString key);

private:
    std::shared_ptr<SecureKeyStore> keyStore_;
};

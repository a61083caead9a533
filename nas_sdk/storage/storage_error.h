#pragma once

#include <QString>

// Why a storage operation failed (settings store, secure key store): a text for logs and for
// the caller. It never carries a stored secret.
struct StorageError {
    explicit StorageError(QString text) : message(std::move(text)) {}

    QString message;

    QString toString() const { return QStringLiteral("StorageError(") + message + QLatin1Char(')'); }
    bool operator==(const StorageError&) const = default;
};

#pragma once

#include "nas_sdk/network/transport_failure.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The log blocks of the shared client's requests, answers and failures. Every value that may
// carry a secret goes through LogForm, so the blocks never hold a session id, a password
// digest or a verification code.
namespace RequestLog {

// A line of "=" signs that closes each block.
QString closingLine();

// "==='", "=== REQUEST [id] ===", "URL: METHOD address", "Query Parameters: ...", "Body: ...",
// "Content-Type: ...", "Extra: ...", closing line.
QString requestBlock(qint64 requestId, const QByteArray& method, const QString& address,
    const nlohmann::ordered_json& query, const std::optional<nlohmann::ordered_json>& body,
    const QByteArray& contentType, const nlohmann::ordered_json& extra);

// "=== RESPONSE [id] <elapsed>ms ===", "URL: ...", "Status Code: ...", "Cookies: ",
// "  - Session ID: ...", "  - NAS SN: ...", "Data: ...", closing line.
QString responseBlock(qint64 requestId, qint64 elapsedMs, const QUrl& url, std::optional<int> status,
    const QList<QByteArray>& setCookieValues, const nlohmann::ordered_json& body);

// "=== ERROR [id] ===", " ===", "URL: ...", "Error Type: ...", "Message: ...", "Response: ...",
// "Stack Trace: ...", closing line.
QString errorBlock(qint64 requestId, const QUrl& url, const TransportFailure& failure);

} // namespace RequestLog

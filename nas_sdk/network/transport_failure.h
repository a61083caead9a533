#pragma once

#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/network/network_connectivity.h"

#include <nlohmann/json.hpp>

#include <QNetworkReply>
#include <QString>

#include <optional>

// The kinds of transport failure the shared client reports.
enum class TransportFailureKind {
    cancel,            // the caller cancelled the request
    connectionTimeout, // no connection within the connect time-out
    receiveTimeout,    // the answer stopped arriving for longer than the request allows
    badCertificate,    // the server's certificate was not accepted
    connectionError,   // refused, reset, unknown host, no route ...
    unknown,           // anything else
};

// "cancel", "connectionTimeout" ...
QString toString(TransportFailureKind kind);

// A request that failed on the way.
struct TransportFailure {
    TransportFailureKind kind = TransportFailureKind::unknown;
    // For `unknown`: the cause lies in HTTP, the socket or TLS (not in the client itself).
    bool networkCause = false;
    QNetworkReply::NetworkError networkError = QNetworkReply::UnknownNetworkError;
    QString message;
    // The HTTP status and body of the failed answer, when part of one arrived.
    std::optional<int> httpStatus;
    std::optional<nlohmann::ordered_json> responseBody;
};

// Why the caller's own action stopped a request, besides what Qt reports.
// tooLarge: the answer outgrew the client's limit (a network failure; nothing more is read).
enum class StopReason { none, cancelled, connectTimedOut, receiveTimedOut, tooLarge };

// The failure of a reply that ended with `error` (not an HTTP status of an answer).
TransportFailure classifyFailure(QNetworkReply::NetworkError error, StopReason reason, QString message);

// True for the errors with which Qt reports an answer's HTTP status (404, 500 ...): such an
// answer is the device's, read as an envelope like any other.
bool isHttpStatusError(QNetworkReply::NetworkError error);

// A failure's client error code: cancelByUser for a cancelled request; else networkDisconnect
// without connectivity; no value for an unknown failure not caused by HTTP, the socket or TLS;
// networkError for everything else.
std::optional<NasError> nasErrorOf(const TransportFailure& failure, NetworkConnectivity connectivity);

// The made-up answer body of a failure: {"status": false, "data": {}, "msg": the value's code,
// or the code of unknown when there is none}.
nlohmann::ordered_json failedEnvelope(std::optional<NasError> error);

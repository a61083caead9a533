#pragma once

#include "nas_sdk/network/transport_failure.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QNetworkReply>
#include <QString>

#include <optional>

// How a streamed GET ended.
enum class StreamEnd {
    done,            // the device answered 2xx and every byte of the body reached the receiver
    cancelled,       // the cancel token stopped it (before sending or part-way)
    httpError,       // the device answered a status other than 2xx; its body never reached the receiver
    transportFailed, // no answer, or the body broke off (connection lost, shorter than declared)
    receiverFailed,  // the receiver could not take the bytes (a local write failed)
};

// "done", "cancelled" ...
QString toString(StreamEnd end);

// The outcome of a streamed GET: never thrown, always returned.
struct StreamResult {
    StreamEnd end = StreamEnd::transportFailed;
    // The HTTP status of the answer; none when no answer arrived.
    std::optional<int> httpStatus;
    // The answer's headers, in order.
    QList<QNetworkReply::RawHeaderPair> headers;
    // The bytes handed to the receiver.
    qint64 received = 0;
    // httpError: the device's answer (an envelope as a rule), decoded as JSON answers are.
    nlohmann::ordered_json errorBody;
    // cancelled and transportFailed: what the HTTP client reported.
    std::optional<TransportFailure> failure;
    // receiverFailed: why the receiver refused; otherwise empty.
    QString message;

    bool ok() const { return end == StreamEnd::done; }
    // For logs: the end, the status, the byte count and the failure, secrets masked.
    QString toString() const;
};

#pragma once

#include "nas_sdk/network/nas_interceptor.h"
#include "nas_sdk/network/transport_failure.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// What one exchange with the device gave, whichever way it was sent.
struct ReplyOutcome {
    std::optional<int> httpStatus;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray contentType;
    QByteArray bytes;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    // Our own reason for stopping the exchange, when we stopped it.
    StopReason stoppedBy = StopReason::none;
};

// The bounds of one exchange: how long nothing may move either way (connecting included), how
// long it may take in all, and how big its answer may grow.
struct CallLimits {
    std::chrono::milliseconds silence;
    std::chrono::milliseconds deadline;
    qint64 maxBytes = 0;
};

// Requests whose path holds "." segments. Qt's HTTP client removes such segments from the
// request line, so the device's root folder "/fs/file/." would arrive as "/fs/file/". These
// requests go over a socket of their own and reach the device exactly as built: HTTP/1.1, one
// request per connection, redirects not followed (the answer is read as it is), and TLS
// verified against the client's configuration.
namespace RawPathTransfer {

// True for an http or https address with a "." path segment and no ".." segment.
bool needed(const QUrl& url);

// Sends the request; fails once nothing has moved either way for the limits' silence
// (connecting included), or the exchange took the limits' deadline in all, or connecting took
// the client's connect time-out, or the option's token is cancelled, or the answer grew past
// the limits' maxBytes (StopReason::tooLarge).
QCoro::Task<ReplyOutcome> send(PreparedRequest prepared, CallLimits limits);

} // namespace RawPathTransfer

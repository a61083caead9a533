#pragma once

#include "nas_sdk/network/nas_interceptor.h"
#include "nas_sdk/network/nas_stream_get.h"
#include "nas_sdk/network/transport_failure.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkReply>
#include <QString>

#include <optional>

// A streamed GET read on the calling worker's own thread, straight from its socket: HTTP/1.1,
// connections kept open per origin between answers, redirects followed to the same origin only,
// TLS verified against the client's configuration. The body goes to the receiver in pieces of
// the hand-off size (less only at the end) from one buffer used again for every piece.
namespace SocketStream {

struct Sizes {
    // How much Qt may hold decrypted and unread.
    qint64 readAheadBytes = 0;
    // How much is gathered before a piece is handed over.
    qint64 handOffBytes = 0;
};

// What came of the exchange, for the stream's own rules on how it ended.
struct Outcome {
    std::optional<int> httpStatus;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray contentType;
    // The body length the answer declares.
    std::optional<qint64> declaredLength;
    // The bytes handed to the receiver.
    qint64 received = 0;
    // The body of an answer other than 2xx, up to a bound.
    QByteArray errorBytes;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    StopReason stoppedBy = StopReason::none;
    bool receiverRefused = false;
};

// The receiver sees only the body of a 2xx answer; the cancel token of the prepared request
// stops the exchange; connecting and the wait for the first answer byte are bounded by the
// client's connect time-out.
QCoro::Task<Outcome> fetch(PreparedRequest prepared, NasStreamGet::ChunkReceiver receiver, Sizes sizes);

} // namespace SocketStream

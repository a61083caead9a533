#pragma once

#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/network/stream_result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <functional>

// A GET whose body is handed to the caller piece by piece as it arrives, for downloads that
// go straight into a file: nothing is kept in memory beyond the piece being handed over. The
// request takes the shared client's road: the interceptor sets the address, encodes the path,
// adds the session and logs it; the client's TLS configuration and connect time-out apply; a
// transport failure or a cancel asks for a re-probe of the device's addresses. The body is read
// on the calling worker's own thread straight from its socket (socket_stream.h), over
// connections kept open per device between answers.
//
//     auto receiver = [&file](const StreamChunk& chunk) { return file.write(chunk.bytes) == chunk.bytes.size(); };
//     auto task = NasStreamGet::get(std::move(request), receiver);
//     const StreamResult result = co_await std::move(task);
//
// The receiver is called on the calling worker's thread, only for a 2xx answer, in order, and
// never after the stream was stopped; it returns false to stop the transfer (receiverFailed).
// Cancelling the request's cancel token aborts it promptly; no chunk is handed over afterwards.
// The calling thread is never blocked.
// One piece of a streamed body.
struct StreamChunk {
    QByteArray bytes;
    // The number of body bytes handed over before this piece.
    qint64 offset = 0;
    // The body length the answer declares; -1 when it declares none.
    qint64 total = -1;
    // The answer's HTTP status (a 2xx one).
    int httpStatus = 0;
    // The answer's Content-Range header; empty when it has none.
    QByteArray contentRange;
};

namespace NasStreamGet {

using ChunkReceiver = std::function<bool(const StreamChunk& chunk)>;

// How a stream takes its body from its connection: how much the connection may hold unread
// while the receiver is busy, and how much is gathered before it is handed over (less only at
// the end). Bigger pieces save a receiver call each. Settable for measurements; applies to the
// streams started after.
struct Tuning {
    qint64 readAheadBytes = 4 * 1024 * 1024;
    qint64 handOffBytes = 256 * 1024;
};
void setTuning(Tuning tuning);
Tuning tuning();

// The request's method and body are ignored: it is always a GET without a body. A full
// address that is not http or https is not fetched (transportFailed).
QCoro::Task<StreamResult> get(NasRequest request, ChunkReceiver receiver);

} // namespace NasStreamGet

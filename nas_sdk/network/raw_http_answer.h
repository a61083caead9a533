#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>

#include <optional>

// Reads an HTTP/1.1 answer from the bytes received so far on a connection that carries only
// that answer.
namespace RawHttpAnswer {

struct Answer {
    int status = 0;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray contentType;
    QByteArray body;
    // False when the connection ended before the body did (the body holds what arrived).
    bool whole = true;
};

enum class State {
    incomplete, // more bytes are needed
    complete,   // the answer is whole (or, after the close, as whole as it will be)
    malformed,  // not an HTTP answer
};

struct Reading {
    State state = State::incomplete;
    std::optional<Answer> answer; // set when complete
};

// Reads `bytes`; `closed`: the peer has closed the connection, so nothing more will come.
// The body is framed by Content-Length, by chunks, or by the close; the answer of a HEAD
// request has none.
Reading read(const QByteArray& bytes, bool closed, bool headRequest);

} // namespace RawHttpAnswer

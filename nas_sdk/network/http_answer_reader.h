#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>

#include <optional>

class QIODevice;

// Reads one HTTP/1.1 answer from a connection as its bytes arrive: the head line by line, then
// the body, framed by Content-Length, by chunks or by the close. Body bytes go straight from the
// connection into the caller's buffer, so a long body is copied once on its way.
class HttpAnswerReader {
public:
    enum class Phase {
        head,      // the status line and the headers are still arriving
        body,      // the head is whole; body bytes are arriving
        done,      // the answer is whole; the connection carries nothing more of it
        malformed, // not an HTTP answer, or its framing is broken
    };

    // Reads what `device` holds: head lines, then body bytes appended to `body` while it is
    // shorter than `bodyLimit`. Returns true when it took anything.
    bool read(QIODevice& device, QByteArray& body, qsizetype bodyLimit);
    // The peer closed the connection: a body framed by the close is whole.
    void peerClosed();

    Phase phase() const { return phase_; }
    bool headDone() const { return phase_ == Phase::body || phase_ == Phase::done; }
    // Set once the head is whole.
    int status() const { return status_; }
    const QList<QNetworkReply::RawHeaderPair>& headers() const { return headers_; }
    QByteArray header(const QByteArray& lowerName) const;
    // The body length the head declares (Content-Length, and no chunks).
    std::optional<qint64> declaredLength() const { return chunked_ ? std::nullopt : declared_; }
    // True when the connection may carry another request after this answer.
    bool reusable() const { return phase_ == Phase::done && keepAlive_ && framed_; }

private:
    bool readHeadLine(QIODevice& device);
    void headEnded();
    bool readChunkLine(QIODevice& device);
    bool readBody(QIODevice& device, QByteArray& body, qsizetype bodyLimit);

    enum class Chunk { size, data, dataEnd, trailers };

    Phase phase_ = Phase::head;
    bool statusRead_ = false;
    qsizetype headBytes_ = 0;
    int status_ = 0;
    QList<QNetworkReply::RawHeaderPair> headers_;
    std::optional<qint64> declared_;
    bool chunked_ = false;
    bool keepAlive_ = true;
    // The body ends by its length or its last chunk, not by the close.
    bool framed_ = true;
    Chunk chunk_ = Chunk::size;
    // Body bytes still to come in the body (by length) or the present chunk.
    qint64 left_ = 0;
};

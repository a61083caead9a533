/*
 * Parses an answer afresh from the whole buffer at every call, so nothing is remembered between
 * calls and the caller passes the accumulated bytes each time. The head is read first: status
 * line, then headers, of which the content type, the length and the transfer encoding are also
 * picked out. The body's framing is then chosen in a fixed order: no body at all, chunks, declared
 * length, and last the close of the connection. Until that framing is satisfied the result is
 * incomplete, unless the peer has closed.
 */
#include "nas_sdk/network/raw_http_answer.h"

#include <algorithm>

namespace {

using RawHttpAnswer::Answer;
using RawHttpAnswer::Reading;
using RawHttpAnswer::State;

// Larger headers are no device's answer.
constexpr qsizetype headerLimit = 64 * 1024;

Reading malformed()
{
    return Reading {State::malformed, std::nullopt};
}

Reading incomplete()
{
    return Reading {State::incomplete, std::nullopt};
}

// The status of "HTTP/1.1 200 OK"; none for another line.
std::optional<int> statusOf(const QByteArray& line)
{
    if (!line.startsWith("HTTP/1.")) {
        return std::nullopt;
    }
    const QList<QByteArray> parts = line.split(' ');
    bool parsed = false;
    const int status = parts.size() >= 2 ? parts.at(1).toInt(&parsed) : 0;
    // A number that does not parse leaves `parsed` false, as does a line without a second word, so
    // both are refused together with anything outside 100 to 999.
    if (!parsed || status < 100 || status > 999) {
        return std::nullopt;
    }
    return status;
}

// The body of chunked bytes; none while the last chunk has not arrived, or when the chunks
// are not well formed (`broken` set).
std::optional<QByteArray> unchunked(const QByteArray& bytes, bool& broken)
{
    QByteArray body;
    qsizetype at = 0;
    // Each round reads one size line and its data. With "5;x=1\r\nhello\r\n0\r\n\r\n" the first
    // size line ends at 5, the data starts at 7, the next round starts at 14, and the size 0 found
    // there returns "hello".
    while (true) {
        const qsizetype lineEnd = bytes.indexOf("\r\n", at);
        if (lineEnd < 0) {
            return std::nullopt;
        }
        QByteArray sizeText = bytes.mid(at, lineEnd - at);
        // Chunk extensions after ";" are not part of the hexadecimal size and would make the
        // number fail to parse.
        if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0) {
            sizeText.truncate(extension);
        }
        bool parsed = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&parsed, 16);
        if (!parsed || size < 0) {
            broken = true;
            return std::nullopt;
        }
        at = lineEnd + 2;
        if (size == 0) {
            // Trailers, if any, end with an empty line.
            return bytes.indexOf("\r\n", at) >= 0 ? std::optional<QByteArray>(body) : std::nullopt;
        }
        // The 2 counts the line break that closes the chunk's data; a chunk is taken only once
        // both have arrived.
        if (bytes.size() - at < size + 2) {
            return std::nullopt;
        }
        body += bytes.mid(at, size);
        at += size + 2;
    }
}

} // namespace

namespace RawHttpAnswer {

Reading read(const QByteArray& bytes, bool closed, bool headRequest)
{
    const qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        // The limit applies only while the blank line that ends the head has not been found;
        // without it, a peer that never sends that line would keep the answer incomplete for as
        // long as it stays connected.
        return closed || bytes.size() > headerLimit ? malformed() : incomplete();
    }
    // Splitting at "\n" leaves a "\r" at the line ends, which trimmed() removes below.
    const QList<QByteArray> lines = bytes.left(headerEnd).split('\n');
    const std::optional<int> status = statusOf(lines.front().trimmed());
    if (!status) {
        return malformed();
    }

    Answer answer;
    answer.status = *status;
    std::optional<qlonglong> declaredLength;
    bool chunked = false;
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArray line = lines.at(index).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Zero is refused too: a line that starts with the colon has no header name.
        if (colon <= 0) {
            return malformed();
        }
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        answer.headers.append({name, value});
        const QByteArray lower = name.toLower();
        if (lower == "content-type") {
            answer.contentType = value;
        } else if (lower == "content-length") {
            bool parsed = false;
            const qlonglong length = value.toLongLong(&parsed);
            if (!parsed || length < 0) {
                return malformed();
            }
            declaredLength = length;
        } else if (lower == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        }
    }

    // The body is only copied out once it is whole: a big answer arrives in many pieces.
    const qsizetype bodyStart = headerEnd + 4;
    const qsizetype arrived = bytes.size() - bodyStart;
    const bool bodyless = headRequest || answer.status == 204 || answer.status == 304 || answer.status < 200;
    if (bodyless) {
        return Reading {State::complete, std::move(answer)};
    }
    // Chunks are tested before Content-Length, so they win when an answer declares both.
    if (chunked) {
        // The last chunk and any trailers end with an empty line.
        if (!closed && !bytes.endsWith("\r\n\r\n")) {
            // This cheap look at the tail spares decoding all chunks again at every piece. Chunk
            // data may happen to end the same way; unchunked() then finds no last chunk and the
            // answer stays incomplete.
            return incomplete();
        }
        bool broken = false;
        std::optional<QByteArray> body = unchunked(bytes.mid(bodyStart), broken);
        if (broken) {
            return malformed();
        }
        if (!body && !closed) {
            return incomplete();
        }
        // When the close cuts the chunks short, the chunks already decoded are dropped: the body
        // is empty and `whole` is false.
        answer.whole = body.has_value();
        answer.body = body ? std::move(*body) : QByteArray();
        return Reading {State::complete, std::move(answer)};
    }
    if (declaredLength) {
        if (arrived < *declaredLength && !closed) {
            return incomplete();
        }
        answer.whole = arrived >= *declaredLength;
        // Bytes beyond the declared length are left out. With a length of 10, 12 arrived bytes
        // give a body of 10; 7 bytes and a close give those 7 with `whole` false.
        answer.body = bytes.mid(bodyStart, static_cast<qsizetype>(std::min<qlonglong>(arrived, *declaredLength)));
        return Reading {State::complete, std::move(answer)};
    }
    if (!closed) {
        return incomplete();
    }
    // Without a declared length the close is the only end mark, so a body cut short cannot be told
    // apart and `whole` stays true.
    answer.body = bytes.mid(bodyStart);
    return Reading {State::complete, std::move(answer)};
}

} // namespace RawHttpAnswer

/*
 * Runs a state machine that takes an HTTP/1.x answer off a QIODevice in as many calls as its bytes
 * need. read() repeats single steps: head lines first, then headEnded() settles how the body is
 * bounded, then readBody() runs, taking turns with readChunkLine() when the body is chunked. The
 * position is kept in the members, so a call may stop between steps and the next one goes on from
 * there. Broken framing leaves the reader in the malformed phase for good.
 */
#include "nas_sdk/network/http_answer_reader.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Larger heads are no device's answer.
constexpr qsizetype headLimit = 64 * 1024;
// A chunk-size line or a trailer is short.
constexpr qsizetype chunkLineLimit = 4 * 1024;

QByteArray lineWithoutBreak(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
    return line;
}

} // namespace

QByteArray HttpAnswerReader::header(const QByteArray& lowerName) const
{
    for (const auto& [name, value] : headers_) {
        if (name.compare(lowerName, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

// The result tells only whether some step moved on. A step that finds the answer malformed returns
// false, so callers must look at phase() as well.
bool HttpAnswerReader::read(QIODevice& device, QByteArray& body, qsizetype bodyLimit)
{
    bool took = false;
    while (true) {
        bool step = false;
        switch (phase_) {
        case Phase::head:
            step = readHeadLine(device);
            break;
        case Phase::body:
            step = (chunked_ && chunk_ != Chunk::data) ? readChunkLine(device) : readBody(device, body, bodyLimit);
            break;
        case Phase::done:
        case Phase::malformed:
            return took;
        }
        if (!step) {
            return took;
        }
        took = true;
    }
}

void HttpAnswerReader::peerClosed()
{
    // A body with a declared length or chunks stays in the body phase here, which shows that it
    // was cut short.
    if (phase_ == Phase::body && !chunked_ && !declared_) {
        phase_ = Phase::done;
    }
}

bool HttpAnswerReader::readHeadLine(QIODevice& device)
{
    if (!device.canReadLine()) {
        if (headBytes_ + device.bytesAvailable() > headLimit) {
            phase_ = Phase::malformed;
        }
        return false;
    }
    // The + 1 keeps the maximum above zero when the head has used exactly its limit:
    // QIODevice::readLine takes zero as no limit.
    const QByteArray raw = device.readLine(headLimit - headBytes_ + 1);
    headBytes_ += raw.size();
    if (headBytes_ > headLimit || !raw.endsWith('\n')) {
        phase_ = Phase::malformed;
        return false;
    }
    const QByteArray line = lineWithoutBreak(raw);
    if (!statusRead_) {
        // The count starts again after a bare line break, so several of them may come before the
        // status line.
        if (line.isEmpty() && headBytes_ <= 2) {
            headBytes_ = 0;
            return true; // a stray line break before the answer
        }
        const QList<QByteArray> parts = line.split(' ');
        bool parsed = false;
        const int status = parts.size() >= 2 && line.startsWith("HTTP/1.") ? parts.at(1).toInt(&parsed) : 0;
        if (!parsed || status < 100 || status > 999) {
            phase_ = Phase::malformed;
            return false;
        }
        status_ = status;
        // HTTP/1.1 keeps the connection open by default and HTTP/1.0 does not; a Connection header
        // further down overrides this.
        keepAlive_ = line.startsWith("HTTP/1.1");
        statusRead_ = true;
        return true;
    }
    if (line.isEmpty()) {
        headEnded();
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) {
        phase_ = Phase::malformed;
        return false;
    }
    const QByteArray name = line.left(colon).trimmed();
    const QByteArray value = line.mid(colon + 1).trimmed();
    headers_.append({name, value});
    if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
        bool parsed = false;
        const qlonglong length = value.toLongLong(&parsed);
        // A repeated Content-Length must agree with the first: 10 and 10 pass, 10 and 12 are
        // malformed.
        if (!parsed || length < 0 || (declared_ && *declared_ != length)) {
            phase_ = Phase::malformed;
            return false;
        }
        declared_ = length;
    } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
        chunked_ = value.toLower().contains("chunked");
    } else if (name.compare("connection", Qt::CaseInsensitive) == 0) {
        const QByteArray lower = value.toLower();
        if (lower.contains("close")) {
            keepAlive_ = false;
        } else if (lower.contains("keep-alive")) {
            keepAlive_ = true;
        }
    }
    return true;
}

void HttpAnswerReader::headEnded()
{
    if (status_ < 200 && status_ != 101) {
        // An interim answer (100 Continue ...): the real one follows.
        *this = HttpAnswerReader();
        return;
    }
    // Only 101 can still be below 200 here. These answers end with their head, whatever length it
    // declares.
    if (status_ == 204 || status_ == 304 || status_ < 200) {
        phase_ = Phase::done;
        return;
    }
    phase_ = Phase::body;
    // Chunks win over a Content-Length when the head has both.
    if (chunked_) {
        chunk_ = Chunk::size;
    } else if (declared_) {
        left_ = *declared_;
        if (left_ == 0) {
            phase_ = Phase::done;
        }
    } else {
        framed_ = false;
    }
}

bool HttpAnswerReader::readChunkLine(QIODevice& device)
{
    if (!device.canReadLine()) {
        if (device.bytesAvailable() > chunkLineLimit) {
            phase_ = Phase::malformed;
        }
        return false;
    }
    const QByteArray line = lineWithoutBreak(device.readLine(chunkLineLimit + 1));
    switch (chunk_) {
    case Chunk::size: {
        QByteArray sizeText = line;
        if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0) {
            sizeText.truncate(extension);
        }
        bool parsed = false;
        // The size is hexadecimal: "1A;name=x" is cut to "1A" and gives 26 bytes in left_.
        const qlonglong size = sizeText.trimmed().toLongLong(&parsed, 16);
        if (!parsed || size < 0) {
            phase_ = Phase::malformed;
            return false;
        }
        left_ = size;
        // Size zero marks the last chunk and must skip the data state, where readBody() would have
        // nothing to take and never move on.
        chunk_ = size == 0 ? Chunk::trailers : Chunk::data;
        return true;
    }
    case Chunk::dataEnd:
        if (!line.isEmpty()) {
            phase_ = Phase::malformed;
            return false;
        }
        chunk_ = Chunk::size;
        return true;
    case Chunk::trailers:
        if (line.isEmpty()) {
            phase_ = Phase::done;
        }
        return true;
    case Chunk::data:
        break;
    }
    return false;
}

bool HttpAnswerReader::readBody(QIODevice& device, QByteArray& body, qsizetype bodyLimit)
{
    // At bodyLimit nothing is taken and the bytes stay in the device. With a limit of 100, 90
    // bytes in body and 50 available, take is 10, or 4 if left_ is 4.
    qint64 take = std::min<qint64>(device.bytesAvailable(), bodyLimit - body.size());
    if (framed_) {
        take = std::min(take, left_);
    }
    if (take <= 0) {
        return false;
    }
    const qsizetype before = body.size();
    body.resize(before + static_cast<qsizetype>(take));
    const qint64 got = device.read(body.data() + before, take);
    // Trims the buffer to what really arrived; a failed read restores its earlier size.
    body.resize(before + static_cast<qsizetype>(std::max<qint64>(got, 0)));
    if (got <= 0) {
        return false;
    }
    if (framed_) {
        left_ -= got;
        if (left_ == 0) {
            if (chunked_) {
                chunk_ = Chunk::dataEnd;
            } else {
                phase_ = Phase::done;
            }
        }
    }
    return true;
}

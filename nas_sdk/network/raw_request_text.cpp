/*
 * Turns a prepared request's headers into text lines and maps socket errors to the reply errors
 * that QNetworkAccessManager users know. Names and values go out as given, so one that holds a
 * line break is refused; it would otherwise begin a header line of its own.
 */
#include "nas_sdk/network/raw_request_text.h"

#include "nas_sdk/network/nas_interceptor.h"

namespace RawRequestText {
namespace {

bool hasLineBreak(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n');
}

} // namespace

bool appendHeaders(QByteArray& bytes, const PreparedRequest& prepared)
{
    // Collected apart and appended at the end, so that a refusal halfway leaves the caller's bytes
    // untouched.
    QByteArray lines;
    for (const auto& [name, value] : prepared.option.headers) {
        // An empty name is refused too, as its line would start with the colon.
        if (name.isEmpty() || hasLineBreak(name) || hasLineBreak(value)) {
            return false;
        }
        lines += name + ": " + value + "\r\n";
    }
    if (!prepared.contentType.isEmpty()) {
        if (hasLineBreak(prepared.contentType)) {
            return false;
        }
        lines += "Content-Type: " + prepared.contentType + "\r\n";
    }
    bytes += lines;
    return true;
}

QNetworkReply::NetworkError networkErrorOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::NetworkError:
        return QNetworkReply::TemporaryNetworkFailureError;
    // Socket errors without a counterpart above share one general network error.
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

} // namespace RawRequestText

/*
 * Builds the text that surrounds the file bytes on the upload stream: request() opens it, part()
 * precedes a file's bytes and endMarker() closes the body. The three share one boundary, which
 * request() announces and the others write between dashes. A caller must handle an empty result,
 * which means that nothing may be sent.
 */
#include "nas_sdk/download/service/upload_head.h"

namespace UploadHead {

bool isHeaderSafe(const QString& value)
{
    // A line break inside a value would end its header early, and the rest would be read as
    // another header or as the body.
    for (const QChar c : value) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) {
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> request(qint64 uuidMs, const QString& sessionId, const QString& serial, const QString& host)
{
    // The host goes in as it is and must be checked; the session id and serial are
    // percent-encoded, which turns a CR into %0D.
    if (!isHeaderSafe(host) || host.isEmpty()) {
        return std::nullopt;
    }
    QByteArray head = QByteArrayLiteral("POST /orvanas/fs/uploadMulti?uuid=") + QByteArray::number(uuidMs)
        + QByteArrayLiteral("&sid=") + QUrl::toPercentEncoding(sessionId) + QByteArrayLiteral("&nas=")
        + QUrl::toPercentEncoding(serial) + QByteArrayLiteral(" HTTP/1.1\r\n");
    head += QByteArrayLiteral("Host: ") + host.toUtf8() + QByteArrayLiteral("\r\n");
    head += QByteArrayLiteral("Content-Type: multipart/form-data; boundary=") + QByteArray(boundary) + QByteArrayLiteral("\r\n");
    head += QByteArrayLiteral("\r\n");
    return head;
}

std::optional<QByteArray> part(const QString& fullPath, qint64 startPos, qint64 fileSize, qint64 uniq,
    const std::optional<QDateTime>& createTime)
{
    QString posix = fullPath;
    posix.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!isHeaderSafe(posix)) {
        return std::nullopt;
    }
    QByteArray head = QByteArrayLiteral("--") + QByteArray(boundary) + QByteArrayLiteral("\r\n");
    head += QByteArrayLiteral("Content-Disposition: form-data; name=\"file\"\r\n");
    if (createTime) {
        head += QByteArrayLiteral("CreateTime: ") + createTime->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
            + QByteArrayLiteral("\r\n");
    }
    head += QByteArrayLiteral("FullPath: ") + posix.toUtf8() + QByteArrayLiteral("\r\n");
    head += QByteArrayLiteral("StartPos: ") + QByteArray::number(startPos) + QByteArrayLiteral("\r\n");
    head += QByteArrayLiteral("FileSize: ") + QByteArray::number(fileSize) + QByteArrayLiteral("\r\n");
    // The second line break makes the blank line that ends the head; the file bytes follow
    // directly.
    head += QByteArrayLiteral("Uniq: ") + QByteArray::number(uniq) + QByteArrayLiteral("\r\n\r\n");
    return head;
}

QByteArray endMarker()
{
    return QByteArrayLiteral("--") + QByteArray(boundary) + QByteArrayLiteral("--\r\n");
}

QString hostOf(const QUrl& address)
{
    const int defaultPort = address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    if (address.port() < 0 || address.port() == defaultPort) {
        return address.host();
    }
    return address.host() + QLatin1Char(':') + QString::number(address.port());
}

} // namespace UploadHead

/*
 * Builds the page address in two steps: a base is chosen first, then path, fragment and query are
 * replaced on it, so none of the base's own survive. An https base gives way to plain http only
 * when the reported address passes the same local network test that other callers can use.
 */
#include "app/util/office_document_url.h"

#include <QHostAddress>
#include <QStringList>

namespace {
QUrl pageBase(const OfficeDocumentParts& parts)
{
    QUrl base = parts.base;
    if (base.scheme() == QLatin1String("https") && !parts.webRemoteAddr.isEmpty()) {
        const QUrl remote = QUrl::fromUserInput(QStringLiteral("http://") + parts.webRemoteAddr);
        if (remote.isValid() && isLocalNetworkHost(remote.host())) {
            QUrl local;
            local.setScheme(QStringLiteral("http"));
            local.setHost(remote.host());
            if (remote.port() != -1) {
                local.setPort(remote.port());
            }
            base = local;
        }
    }
    return base;
}

// A value with every reserved character encoded, so "&", "+", "#" and "=" stay inside it.
QString componentOf(const QString& value)
{
    // Percent-encoding yields plain ASCII, so Latin-1 loses nothing: "a&b" becomes "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
} // namespace

bool isLocalNetworkHost(const QString& host)
{
    QHostAddress address;
    // Only literal addresses parse; a host name, even "localhost", counts as not local because it
    // is never looked up.
    if (!address.setAddress(host)) {
        return false;
    }
    if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast()) {
        return true;
    }
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        return address.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8)
            || address.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12)
            || address.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16);
    }
    return false;
}

QUrl officeDocumentUrl(const OfficeDocumentParts& parts)
{
    QUrl url = pageBase(parts);
    url.setPath(QStringLiteral("/onlyoffice.html"));
    url.setFragment(QString());
    const QString lang = parts.domestic ? QStringLiteral("zh") : QStringLiteral("en");
    const QString mode = parts.owner == parts.currentUname ? QStringLiteral("edit") : QStringLiteral("view");
    const QString query = QStringList {
        QStringLiteral("filePath=") + componentOf(parts.filePath),
        QStringLiteral("sid=") + componentOf(parts.sid),
        QStringLiteral("nas=") + componentOf(parts.nas),
        QStringLiteral("lang=") + lang,
        QStringLiteral("uname=") + componentOf(parts.owner),
        QStringLiteral("mode=") + mode,
    }.join(QLatin1Char('&'));
    // The values are already encoded, so strict mode takes the query without repairing it.
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

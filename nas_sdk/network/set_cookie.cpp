/*
 * Collects the Set-Cookie lines of an answer and picks cookie values from them; sid and nas are
 * valueOf with fixed cookie names.
 */
#include "nas_sdk/network/set_cookie.h"

#include <QNetworkCookie>

namespace SetCookie {

QList<QByteArray> headerValues(const QList<QNetworkReply::RawHeaderPair>& headers)
{
    QList<QByteArray> values;
    for (const auto& [name, value] : headers) {
        if (name.compare("set-cookie", Qt::CaseInsensitive) != 0) {
            continue;
        }
        // Qt joins repeated Set-Cookie headers with line feeds.
        for (const QByteArray& line : value.split('\n')) {
            // A blank piece, such as the one after a trailing line feed, holds no cookie.
            if (!line.trimmed().isEmpty()) {
                values.append(line);
            }
        }
    }
    return values;
}

std::optional<QString> valueOf(const QList<QByteArray>& setCookieValues, QByteArrayView name)
{
    for (const QByteArray& header : setCookieValues) {
        for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(header)) {
            // An empty value does not end the search: "serial=" followed by "serial=A1" gives
            // "A1". Names compare with letter case.
            if (cookie.name() == name && !cookie.value().isEmpty()) {
                return QString::fromUtf8(cookie.value());
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> sid(const QList<QByteArray>& setCookieValues)
{
    return valueOf(setCookieValues, "sessionid");
}

std::optional<QString> nas(const QList<QByteArray>& setCookieValues)
{
    return valueOf(setCookieValues, "serial");
}

} // namespace SetCookie

/*
 * Validates a typed host by parsing it as a URL, then appends the sign-in path.
 */
#include "nas_sdk/api/user/lan_address.h"

#include "nas_sdk/network/request_url.h"

#include <QUrl>

namespace LanAddress {

std::optional<QString> loginAddress(const QString& server)
{
    const QUrl origin(QStringLiteral("http://") + server.trimmed(), QUrl::StrictMode);
    // "nas:8080" passes, but "nas/" is refused, since its path is "/" and not empty.
    if (!origin.isValid() || origin.host().isEmpty() || !origin.path().isEmpty() || !origin.userInfo().isEmpty()
        || origin.hasQuery() || origin.hasFragment()) {
        return std::nullopt;
    }
    return origin.toString(QUrl::FullyEncoded) + RequestUrl::apiBasePath + QStringLiteral("/user/login");
}

} // namespace LanAddress

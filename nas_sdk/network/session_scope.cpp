/*
 * Builds the list of host and port pairs that belong to one request's session and tests addresses
 * against it. Device, portal, cloud and user addresses all pass through allow, which shares
 * originOf with contains, so stored and tested addresses are normalised alike.
 */
#include "nas_sdk/network/session_scope.h"

#include "nas_sdk/network/nas_endpoints.h"

namespace {

int defaultPortOf(const QString& scheme)
{
    const QString lower = scheme.toLower();
    if (lower == u"https" || lower == u"wss") {
        return 443;
    }
    return 80;
}

std::optional<QPair<QString, int>> originOf(const QUrl& url)
{
    // An address without a host has no origin: allow then adds nothing and contains answers false.
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return QPair<QString, int>(url.host().toLower(), url.port(defaultPortOf(url.scheme())));
}

} // namespace

SessionScope SessionScope::of(const QUrl& deviceAddress, const NasEndpoints& endpoints, const std::optional<SdkUserInfo>& user)
{
    SessionScope scope;
    scope.allow(deviceAddress);
    scope.allow(endpoints.originServerUri());
    scope.allow(endpoints.portalUri());
    scope.allow(endpoints.cloudServiceUri());
    if (user) {
        scope.allowHost(user->portalDomain, QStringLiteral("https"));
        scope.allowHost(user->flowSvr, QStringLiteral("https"));
        for (const SdkNetworkInfo& network : user->network) {
            scope.allowHost(network.ipv4Addr, QStringLiteral("http"));
        }
    }
    return scope;
}

void SessionScope::allow(const QUrl& address)
{
    if (const auto origin = originOf(address)) {
        origins_.append(*origin);
    }
}

void SessionScope::allowHost(const QString& hostAndPort, const QString& scheme)
{
    const QString trimmed = hostAndPort.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    // StrictMode turns malformed text into an invalid address, which allow drops, instead of a
    // repaired one.
    allow(QUrl(scheme + QStringLiteral("://") + trimmed, QUrl::StrictMode));
}

bool SessionScope::contains(const QUrl& url) const
{
    const auto origin = originOf(url);
    return origin && origins_.contains(*origin);
}

/*
 * Builds the probe list of a user record: of() turns each host text into an address through
 * addressOn(), wraps it in a Server type matching its kind, and appends it in probing order. Bad
 * text does not drop a candidate; it yields an address without a host, which isUsable() rejects
 * later.
 */
#include "nas_sdk/server/server_candidates.h"

namespace ServerCandidates {

QUrl addressOn(const QString& scheme, const QString& hostText)
{
    QUrl address(scheme + QStringLiteral("://") + hostText.trimmed(), QUrl::StrictMode);
    // Only scheme, host and port may be present, because Server::start() appends a path to the
    // address's text: "nas:8080" passes, while "nas/x" is refused for its path.
    if (!address.isValid() || address.host().isEmpty() || !address.path().isEmpty() || address.hasQuery()
        || address.hasFragment() || !address.userInfo().isEmpty()) {
        QUrl unusable;
        unusable.setScheme(scheme);
        return unusable;
    }
    return address;
}

bool isUsable(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

std::vector<std::shared_ptr<Server>> of(const SdkUserInfo& user, const QString& originServer)
{
    std::vector<std::shared_ptr<Server>> servers;
    const QString portal = user.portalDomain.isEmpty() ? originServer : user.portalDomain;
    servers.push_back(std::make_shared<RemoteServer>(addressOn(QStringLiteral("https"), portal)));
    if (!user.flowSvr.isEmpty()) {
        servers.push_back(std::make_shared<FlowServer>(addressOn(QStringLiteral("https"), user.flowSvr)));
    }
    const QString http = QStringLiteral("http");
    for (const SdkNetworkInfo& network : user.network) {
        const QUrl address = addressOn(http, network.ipv4Addr);
        // The user's serial goes into each direct candidate, so that an answer from another device
        // can be told apart; the portal and relay candidates carry none.
        switch (network.networkType()) {
        case NetworkType::tun:
            servers.push_back(std::make_shared<TunServer>(address, user.nasSN));
            break;
        case NetworkType::wlan:
            servers.push_back(std::make_shared<WLANServer>(address, user.nasSN));
            break;
        case NetworkType::eth:
        case NetworkType::bond:
            servers.push_back(std::make_shared<LANServer>(address, user.nasSN));
            break;
        }
    }
    return servers;
}

} // namespace ServerCandidates

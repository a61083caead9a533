/*
 * Runs one set of probes side by side and picks an address from the results. start() launches the
 * candidates and fires an event after each probe. The query methods compute from the servers'
 * state at the time of the call, so they can be asked while probes are still running and may
 * answer differently later.
 */
#include "nas_sdk/server/server_config.h"

#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QStringList>

#include <array>

namespace {

// A direct address counts only when its probe ended with a good answer.
bool answeredWell(const Server& server)
{
    return server.ended() && server.data().has_value() && server.connective();
}

} // namespace

QCoro::Task<> ServerConfig::start(std::shared_ptr<ServerConfig> config)
{
    std::vector<QCoro::Task<bool>> probes;
    probes.reserve(config->servers_.size());
    for (const std::shared_ptr<Server>& server : config->servers_) {
        // The candidate is a parameter, not a capture: the lambda object is a temporary whose
        // captures would be gone when the coroutine resumes, whereas parameters are copied into
        // the coroutine frame.
        probes.push_back([](std::shared_ptr<Server> candidate) -> QCoro::Task<bool> {
            QCoro::Task<bool> probing = candidate->start();
            const bool reachable = co_await std::move(probing);
            NasEventBus::fire(ServerStateChangeEvent());
            co_return reachable;
        }(server));
    }
    // The probes are already under way, since a QCoro task starts when it is called; awaiting them
    // in turn takes only as long as the slowest.
    for (QCoro::Task<bool>& probe : probes) {
        co_await std::move(probe);
    }
    NasEventBus::fire(ServerStateChangeEvent());
}

std::shared_ptr<Server> ServerConfig::current() const
{
    static constexpr std::array directKinds {Server::Kind::tun, Server::Kind::lan, Server::Kind::wlan};
    for (const Server::Kind kind : directKinds) {
        for (const std::shared_ptr<Server>& server : servers_) {
            if (server->kind() == kind && answeredWell(*server)) {
                return server;
            }
        }
    }
    // Relay and portal are taken once ended, even if unreachable, so that serverDisconnectType()
    // has a failed candidate to explain. After a failed wired probe and an ended relay probe, the
    // relay is returned.
    for (const Server::Kind kind : {Server::Kind::flow, Server::Kind::remote}) {
        for (const std::shared_ptr<Server>& server : servers_) {
            if (server->kind() == kind && server->ended()) {
                return server;
            }
        }
    }
    return nullptr;
}

bool ServerConfig::finished() const
{
    for (const std::shared_ptr<Server>& server : servers_) {
        if (server->ended() && server->connective()) {
            return true;
        }
    }
    return false;
}

bool ServerConfig::ended() const
{
    // An empty set counts as ended, while finished() is false for it.
    for (const std::shared_ptr<Server>& server : servers_) {
        if (!server->ended()) {
            return false;
        }
    }
    return true;
}

ServerConnectivity ServerConfig::serverConnectivity() const
{
    if (const std::shared_ptr<Server> chosen = current()) {
        return chosen->isLocal() ? ServerConnectivity::lan : ServerConnectivity::wan;
    }
    return finished() ? ServerConnectivity::none : ServerConnectivity::wan;
}

ServerDisconnectType ServerConfig::serverDisconnectType() const
{
    const std::shared_ptr<Server> chosen = current();
    if (!chosen) {
        return ServerDisconnectType::none;
    }
    if (chosen->isLocal()) {
        return chosen->connective() ? ServerDisconnectType::none : ServerDisconnectType::localToNas;
    }
    if (chosen->connective()) {
        return ServerDisconnectType::none;
    }
    // Reached only for a relay or portal whose probe ended without a good answer; the error in its
    // envelope decides which leg is reported broken.
    const NasError error = chosen->resp().err();
    if (error == NasError::isInitError || error == NasError::systemStatusError || error == NasError::nasConnectionLost) {
        return ServerDisconnectType::portalToNas;
    }
    return ServerDisconnectType::localToPortal;
}

QString ServerConfig::toString() const
{
    QStringList addresses;
    for (const std::shared_ptr<Server>& server : servers_) {
        addresses.append(server->uri().toString());
    }
    return QString::number(userId_) + QLatin1Char(' ') + ::toString(connectivity_) + QLatin1Char(' ')
           + addresses.join(QStringLiteral("，"));
}

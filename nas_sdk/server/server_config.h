#pragma once

#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/event_bus/nas_event.h"
#include "nas_sdk/server/server.h"
#include "nas_sdk/server/server_status.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// Posted on the server manager worker's event bus each time a probe or a probe set finishes;
// the worker replies to each with a status update.
class ServerStateChangeEvent final : public NasEvent {};

// One probe set: the candidate addresses of one user row under one computer connectivity, and
// the choice among them.
class ServerConfig {
public:
    ServerConfig(NetworkConnectivity connectivity, std::vector<std::shared_ptr<Server>> servers, qint64 userId)
        : connectivity_(connectivity)
        , servers_(std::move(servers))
        , userId_(userId)
    {
    }

    NetworkConnectivity connectivity() const { return connectivity_; }
    const std::vector<std::shared_ptr<Server>>& servers() const { return servers_; }
    qint64 userId() const { return userId_; }

    // Probes every candidate at once and completes when all have ended; each ended probe, and
    // then the whole set, publishes a ServerStateChangeEvent on the worker's bus. The set stays
    // alive while it probes.
    static QCoro::Task<> start(std::shared_ptr<ServerConfig> config);

    // The chosen candidate: a direct address that answered well (tunnel, then wired, then
    // wireless), else the relay, else the portal once their probe ended; ties go to the earlier
    // candidate. None when none qualifies.
    std::shared_ptr<Server> current() const;
    // Some candidate has ended its probe and is reachable.
    bool finished() const;
    // Every probe has ended.
    bool ended() const;
    ServerConnectivity serverConnectivity() const;
    ServerDisconnectType serverDisconnectType() const;

    // userId, the connectivity and the addresses joined by "，".
    QString toString() const;

private:
    NetworkConnectivity connectivity_;
    std::vector<std::shared_ptr<Server>> servers_;
    qint64 userId_;
};

#pragma once

#include "nas_sdk/server/server_config.h"
#include "nas_sdk/server/server_status.h"
#include "nas_sdk/util/activity_counter.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

// The address choice of the server manager worker: the probe sets built for the signed-in user,
// and the current status derived from the one that counts. Runs on one worker.
class ServerManagerBaseImpl {
public:
    ServerManagerBaseImpl() = default;
    ServerManagerBaseImpl(const ServerManagerBaseImpl&) = delete;
    ServerManagerBaseImpl& operator=(const ServerManagerBaseImpl&) = delete;
    virtual ~ServerManagerBaseImpl() = default;

    // Builds a probe set for the current user row under the computer's connectivity now,
    // appends it to configs() and completes when it has been probed. Nobody signed in (or the
    // row unreadable, which is logged): nothing.
    QCoro::Task<> start();

    // The probe set that counts: the newest finished one of the current row under the
    // computer's connectivity now. The other finished ones of that row and connectivity are
    // dropped, and so are sets whose probes have all ended without reaching the device (they
    // can never count). None when nobody is signed in or no such set exists.
    QCoro::Task<std::shared_ptr<ServerConfig>> getCurrentConfig();

    const std::vector<std::shared_ptr<ServerConfig>>& configs() const { return configs_; }
    const std::optional<QUrl>& direct() const { return direct_; }
    // No probe set, choice or status update is running.
    bool isIdle() const { return activity_.isIdle(); }
    ServerConnectivity connectivity() const { return connectivity_; }
    ServerDisconnectType disconnectType() const { return disconnectType_; }

protected:
    std::vector<std::shared_ptr<ServerConfig>> configs_;
    std::optional<QUrl> direct_;
    ServerConnectivity connectivity_ = ServerConnectivity::wan;
    ServerDisconnectType disconnectType_ = ServerDisconnectType::none;
    // Coroutines of this object check it after each suspension: the object may be gone.
    LifeGuard guard_;
    ActivityCounter activity_;
};

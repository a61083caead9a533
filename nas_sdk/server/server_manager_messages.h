#pragma once

#include "nas_sdk/server/server_status.h"
#include "nas_sdk/worker/worker_messages.h"

#include <QString>
#include <QUrl>

#include <optional>

// The messages between the server manager worker and its clients (plain values).

// Client to worker, inside a WorkerTask: run a probe set; the reply, empty, comes once it is done.
struct CheckServerConfigMessage : Message {};

// Client to worker, inside a WorkerTask: recompute the status; answered with the current
// address (std::optional<QUrl>).
struct GetDirect : Message {};

// Worker to every listener: the current status.
struct CheckServerResultMessage {
    std::optional<QUrl> direct;
    ServerConnectivity connectivity = ServerConnectivity::wan;
    ServerDisconnectType disconnectType = ServerDisconnectType::none;
};

namespace ServerManagerPorts {
// The worker's port in the PortRegistry.
inline const QString serverManager = QStringLiteral("_ServerManagerSendPort");
// The UI worker's connectivity manager's port in the PortRegistry.
inline const QString networkManager = QStringLiteral("_NetworkManagerSendPort");
} // namespace ServerManagerPorts

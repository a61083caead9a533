#pragma once

#include "nas_sdk/server/server_status.h"
#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/worker_messages.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// The messages between the server manager worker and its clients (plain values).

// Client to worker: probe the candidates again; the empty reply comes when the set is done.
struct CheckServerConfigMessage {
    using Reply = Nothing;
};

// Client to worker, inside a WorkerTask: recompute the status; answered with the current
// address, none when no address is known.
struct GetDirect {
    using Reply = std::optional<QUrl>;
};

// The requests the server manager worker answers, and their replies.
using ServerManagerRequests = std::variant<CheckServerConfigMessage, GetDirect>;
using ServerManagerReplies = ReplySet<ServerManagerRequests>;

// Worker to every listener: the current status.
struct CheckServerResultMessage {
    std::optional<QUrl> direct;
    ServerConnectivity connectivity = ServerConnectivity::wan;
    ServerDisconnectType disconnectType = ServerDisconnectType::none;
};

// What the worker's port receives: a client joining, and the clients' tasks.
using ServerManagerWorkerMessage = std::variant<IsolateRegisterListener, WorkerTask<ServerManagerRequests>>;

// What every client's port receives: the worker's port (first, from a new worker), the status,
// and the answers to the tasks of every client (each keeps the ones it is waiting for).
using ServerManagerClientMessage = std::variant<SendPort, CheckServerResultMessage,
                                                WorkerTaskSuccess<ServerManagerReplies>, WorkerTaskError>;

namespace ServerManagerPorts {
// The worker's port in the PortRegistry.
inline const QString serverManager = QStringLiteral("_ServerManagerSendPort");
// The UI worker's connectivity manager's port in the PortRegistry.
inline const QString networkManager = QStringLiteral("_NetworkManagerSendPort");
} // namespace ServerManagerPorts

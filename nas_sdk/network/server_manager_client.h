#pragma once

#include "nas_sdk/util/process_default.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// What the shared HTTP client asks of the server manager in its worker: the device's current
// address, and a new probe of the device's addresses. Every worker has one client
// (ServerManagerClient::current()); the server manager (server/) implements it for real and
// installs it at start-up, FixedServerManagerClient serves a configured address.
class ServerManagerClient {
public:
    ServerManagerClient() = default;
    ServerManagerClient(const ServerManagerClient&) = delete;
    ServerManagerClient& operator=(const ServerManagerClient&) = delete;
    virtual ~ServerManagerClient() = default;

    // The device's current address (scheme, host and port, no path), or none when none is
    // known; callers then use the default origin.
    virtual QCoro::Task<std::optional<QUrl>> currentAddress() = 0;
    // Starts a new probe of the device's addresses; completes when that probe has ended.
    virtual QCoro::Task<> reprobe() = 0;

    using Factory = std::function<std::shared_ptr<ServerManagerClient>()>;

    // The calling worker's client: the installed one, else one made by the default factory (the
    // server manager sets it for every worker at start-up), else a FixedServerManagerClient
    // without an address.
    static std::shared_ptr<ServerManagerClient> current();
    // The factory of the clients of workers that have none installed; process-wide. An empty
    // factory restores the fixed client.
    static void setDefaultFactory(Factory factory) { ProcessDefault<ServerManagerClient>::set(std::move(factory)); }
    // Makes `client` the calling worker's client.
    static void install(std::shared_ptr<ServerManagerClient> client)
    {
        WorkerContext::current().instances().put<ServerManagerClient>(std::move(client));
    }
};

// A client that serves a configured address and whose probes end at once.
class FixedServerManagerClient final : public ServerManagerClient {
public:
    explicit FixedServerManagerClient(std::optional<QUrl> address = std::nullopt)
        : address_(std::move(address))
    {
    }

    QCoro::Task<std::optional<QUrl>> currentAddress() override
    {
        // A copy: g++ 12 moves from a member named in co_return.
        std::optional<QUrl> address = address_;
        co_return address;
    }
    QCoro::Task<> reprobe() override { co_return; }

private:
    std::optional<QUrl> address_;
};

inline std::shared_ptr<ServerManagerClient> ServerManagerClient::current()
{
    return WorkerContext::current().instances().findOrCreate<ServerManagerClient>([]() -> std::shared_ptr<ServerManagerClient> {
        if (auto made = ProcessDefault<ServerManagerClient>::make()) {
            return made;
        }
        return std::make_shared<FixedServerManagerClient>();
    });
}

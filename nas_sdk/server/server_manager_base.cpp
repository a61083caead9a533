/*
 * Builds the probe sets of the signed-in user and chooses the one whose result counts. start()
 * reads the user row, the connectivity and the endpoints, appends a set to configs_ and probes it.
 * getCurrentConfig() matches the sets against the row and connectivity of its own moment and drops
 * those of no more use. Both suspend during these reads, so they check that the object still lives
 * before they touch configs_.
 */
#include "nas_sdk/server/server_manager_base.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/server/server_candidates.h"

#include <algorithm>

namespace {

QCoro::Task<UserDao::CurrentUser> currentRow()
{
    QCoro::Task<DbResult<UserDao::CurrentUser>> reading = database().userDao().getUserInfo();
    const DbResult<UserDao::CurrentUser> row = co_await std::move(reading);
    if (!row) {
        // To the callers a failed read looks like nobody signed in, and they do nothing.
        Log::e(QStringLiteral("server manager: cannot read the current user: ") + row.error().toString());
        co_return std::nullopt;
    }
    co_return row.value();
}

QCoro::Task<NetworkConnectivity> computerConnectivity()
{
    const std::shared_ptr<NetworkConnectivitySource> source = NetworkConnectivitySource::current();
    QCoro::Task<NetworkConnectivity> checking = source->checkConnectivity();
    co_return co_await std::move(checking);
}

} // namespace

QCoro::Task<> ServerManagerBaseImpl::start()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const ActivityCounter::Ticket busy = activity_.enter();
    QCoro::Task<UserDao::CurrentUser> reading = currentRow();
    const UserDao::CurrentUser row = co_await std::move(reading);
    if (!row || !alive) {
        co_return;
    }
    QCoro::Task<NetworkConnectivity> checking = computerConnectivity();
    const NetworkConnectivity connectivity = co_await std::move(checking);
    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
    // One check covers both waits above, since no member is used between them.
    if (!alive) {
        co_return;
    }

    auto config = std::make_shared<ServerConfig>(
        connectivity, ServerCandidates::of(row->userInfo, endpoints->originServer()), row->id);
    // Appended before it is probed, so that getCurrentConfig() can already choose the set while
    // start() is still waiting for it.
    configs_.push_back(config);
    Log::i(QStringLiteral("server manager probe set ") + config->toString());
    QCoro::Task<> probing = ServerConfig::start(std::move(config));
    co_await std::move(probing);
}

QCoro::Task<std::shared_ptr<ServerConfig>> ServerManagerBaseImpl::getCurrentConfig()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const ActivityCounter::Ticket busy = activity_.enter();
    QCoro::Task<UserDao::CurrentUser> reading = currentRow();
    const UserDao::CurrentUser row = co_await std::move(reading);
    if (!row || !alive) {
        co_return std::shared_ptr<ServerConfig>();
    }
    QCoro::Task<NetworkConnectivity> checking = computerConnectivity();
    const NetworkConnectivity connectivity = co_await std::move(checking);
    if (!alive) {
        co_return std::shared_ptr<ServerConfig>();
    }

    std::shared_ptr<ServerConfig> newest;
    // Sets are appended as they are built, so the last match is the newest. With finished sets A
    // and B and a running C, all of this row and connectivity, B is chosen, A is dropped below and
    // C stays.
    for (const std::shared_ptr<ServerConfig>& config : configs_) {
        if (config->finished() && config->connectivity() == connectivity && config->userId() == row->id) {
            newest = config;
        }
    }
    // A finished set of another connectivity stays, and can count again when that connectivity
    // returns for the same row.
    std::erase_if(configs_, [&](const std::shared_ptr<ServerConfig>& config) {
        const bool replaced = config != newest && config->finished() && config->connectivity() == connectivity
                              && config->userId() == row->id;
        const bool deadEnd = config->ended() && !config->finished();
        return replaced || deadEnd;
    });
    co_return newest;
}

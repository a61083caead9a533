/*
 * Brings the stored record of the current user up to date in one pass: read the user, pick an
 * address, ask the device there, store its answer. Each step needs the one before it to succeed,
 * so the database row changes last or not at all. The public function wraps that chain and turns
 * exceptions into a log line.
 */
#include "nas_sdk/server/server_user_refresh.h"

#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_endpoints.h"

#include <exception>

namespace ServerUserRefresh {

namespace {

QCoro::Task<> refresh(std::optional<QUrl> direct)
{
    QCoro::Task<DbResult<UserDao::CurrentUser>> reading = database().userDao().getUserInfo();
    const DbResult<UserDao::CurrentUser> row = co_await std::move(reading);
    if (!row) {
        Log::i(QStringLiteral("update user info error ") + row.error().toString() + QStringLiteral(", at ServerUserRefresh::run"));
        co_return;
    }
    // A read that succeeds with no user is the normal signed-out state, hence no log line.
    if (!row.value()) {
        co_return;
    }
    QUrl server = direct.value_or(QUrl());
    // An empty URL counts like nullopt, so both load the default origin.
    if (server.isEmpty()) {
        QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
        const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
        server = endpoints->originServerUri();
    }
    // setPath replaces whatever path the address had, rather than adding to it.
    server.setPath(QStringLiteral("/orvanas"));
    QCoro::Task<SdkResponse<SdkUserInfo>> asking = NasUser::getInfo(server.toString());
    const SdkResponse<SdkUserInfo> answer = co_await std::move(asking);
    if (!answer.status) {
        co_return;
    }
    QCoro::Task<DbResult<void>> storing = database().userDao().updateUserInfo(answer.data);
    const DbResult<void> stored = co_await std::move(storing);
    if (!stored) {
        Log::i(QStringLiteral("update user info error ") + stored.error().toString() + QStringLiteral(", at ServerUserRefresh::run"));
    }
}

} // namespace

QCoro::Task<> run(std::optional<QUrl> direct)
{
    // The coroutine's exceptions resurface at its co_await, which is why that stands inside the
    // try.
    try {
        QCoro::Task<> refreshing = refresh(std::move(direct));
        co_await std::move(refreshing);
    } catch (const std::exception& error) {
        Log::i(QStringLiteral("update user info error ") + QString::fromUtf8(error.what())
               + QStringLiteral(", at ServerUserRefresh::run"));
    }
}

} // namespace ServerUserRefresh

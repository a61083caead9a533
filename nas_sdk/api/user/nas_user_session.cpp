// Sign-out, the reachability probe and the signed-in user's record.
#include "nas_sdk/api/user/nas_user.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <optional>

using Json = nlohmann::ordered_json;

namespace {

// The session of the current user row, as the query entries that end it on the device; none
// when nobody is signed in or the row cannot be read.
QCoro::Task<std::optional<Json>> currentSession()
{
    QCoro::Task<DbResult<UserDao::CurrentUser>> reading = database().userDao().getUserInfo();
    const DbResult<UserDao::CurrentUser> row = co_await std::move(reading);
    if (!row) {
        Log::e(QStringLiteral("logout: cannot read the current user: ") + row.error().toString());
        co_return std::nullopt;
    }
    if (!row.value()) {
        co_return std::nullopt;
    }
    const SdkUserInfo& user = row.value()->userInfo;
    co_return Json {{"sid", user.sessionId.toStdString()}, {"nas", user.nasSN.toStdString()}};
}

} // namespace

QCoro::Task<SdkDummyResponse> NasUser::logout()
{
    // The session is taken before the rows change, so that the device still learns which one
    // ends; the local sign-out does not wait for the device, which may never answer.
    QCoro::Task<std::optional<Json>> capturing = currentSession();
    const std::optional<Json> session = co_await std::move(capturing);

    QCoro::Task<DbResult<qint64>> signingOut = database().userDao().logout();
    const DbResult<qint64> signedOut = co_await std::move(signingOut);
    if (!signedOut) {
        Log::e(QStringLiteral("logout: the local sign-out failed: ") + signedOut.error().toString());
    }

    NasOption option;
    option.receiveTimeout = logoutTimeout;
    if (session) {
        option.extra[NasOption::authKey] = *session;
    }
    QCoro::Task<SdkDummyResponse> sending
        = NasHttp::get(QStringLiteral("/user/logout"), Json::object(), SdkMappers::text, std::move(option));
    SdkDummyResponse response = co_await std::move(sending);
    co_return response;
}

QCoro::Task<NasAnswer> NasUser::isHomeNas(QString server, NasOption option)
{
    const qint64 nowMicroseconds = WorkerContext::current().clock().nowMs() * 1000;
    NasRequest request;
    request.path = server + QStringLiteral("/user/isHomeNas");
    request.query = Json {{"t", QString::number(nowMicroseconds).toStdString()}};
    request.option = std::move(option);
    return NasHttp::send(std::move(request));
}

QCoro::Task<SdkResponse<SdkUserInfo>> NasUser::getInfo(QString server)
{
    return NasHttp::get(server + QStringLiteral("/user/getInfo"), Json::object(), [](const Json& data) {
        return SdkUserInfo::fromJson(data.is_object() ? data : Json::object());
    });
}

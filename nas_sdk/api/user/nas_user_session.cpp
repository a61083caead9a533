// Sign-out, the reachability probe and the signed-in user's record.
#include "nas_sdk/api/user/nas_user.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <optional>

using Json = nlohmann::ordered_json;

namespace {

// The session of the signed-in user, as the query entries that end it on the device; none when
// nobody is signed in or the record cannot be read.
QCoro::Task<std::optional<Json>> currentSession(std::shared_ptr<SessionSource> source)
{
    QCoro::Task<Result<SessionSource::CurrentUser, QString>> reading = source->currentUser();
    const Result<SessionSource::CurrentUser, QString> user = co_await std::move(reading);
    if (!user) {
        Log::e(QStringLiteral("logout: cannot read the current user: ") + user.error());
        co_return std::nullopt;
    }
    if (!user.value()) {
        co_return std::nullopt;
    }
    co_return Json {{"sid", user.value()->sessionId.toStdString()}, {"nas", user.value()->nasSN.toStdString()}};
}

} // namespace

QCoro::Task<SdkDummyResponse> NasUser::logout()
{
    // The session is taken before the rows change, so that the device still learns which one
    // ends; the local sign-out does not wait for the device, which may never answer.
    const std::shared_ptr<SessionSource> source = SessionSource::current();
    QCoro::Task<std::optional<Json>> capturing = currentSession(source);
    const std::optional<Json> session = co_await std::move(capturing);
    // So is the device's address: once no user is current, the server manager knows none.
    const std::shared_ptr<ServerManagerClient> servers = ServerManagerClient::current();
    QCoro::Task<std::optional<QUrl>> locating = servers->currentAddress();
    const std::optional<QUrl> device = co_await std::move(locating);

    QCoro::Task<Result<void, QString>> signingOut = source->signOut();
    const Result<void, QString> signedOut = co_await std::move(signingOut);
    if (!signedOut) {
        Log::e(QStringLiteral("logout: the local sign-out failed: ") + signedOut.error());
    }

    NasOption option = device ? NasOption::customServer(*device) : NasOption {};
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

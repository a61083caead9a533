// Sign-out, the reachability probe and the signed-in user's record.
#include "nas_sdk/api/user/nas_user.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

using Json = nlohmann::ordered_json;

QCoro::Task<SdkDummyResponse> NasUser::logout()
{
    // The device is told first, while the user row is still current, so that the request
    // carries the session it ends; the local sign-out follows whatever the device answered.
    QCoro::Task<SdkDummyResponse> sending = NasHttp::get(QStringLiteral("/user/logout"), Json::object(), SdkMappers::text);
    SdkDummyResponse response = co_await std::move(sending);

    const std::shared_ptr<SessionSource> source = SessionSource::current();
    QCoro::Task<Result<void, QString>> signingOut = source->signOut();
    const Result<void, QString> signedOut = co_await std::move(signingOut);
    if (!signedOut) {
        Log::e(QStringLiteral("logout: the local sign-out failed: ") + signedOut.error());
    }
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

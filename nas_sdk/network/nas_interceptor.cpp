/*
 * Turns a request into one that is ready to send, and handles its outcome. onRequest() encodes the
 * body, picks the device address (the option's own, else the server manager's current one, else
 * the default origin) and adds the session to the query where the target may have it. Afterwards
 * either onResponse() logs the answer or onError() turns the transport failure into a failed
 * envelope; both may ask the reprobe runner for a new probe. The request id links the log blocks
 * of one request.
 */
#include "nas_sdk/network/nas_interceptor.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/cookie_manager.h"
#include "nas_sdk/network/log_form.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/request_log.h"
#include "nas_sdk/network/request_url.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_scope.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/network/set_cookie.h"
#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <memory>
#include <optional>

using Json = nlohmann::ordered_json;

namespace {

// A read error is logged and treated as no user, so the request goes on; addSession() then falls
// back to the cookies unless the option brings its own session.
QCoro::Task<std::optional<SdkUserInfo>> storedUser()
{
    const std::shared_ptr<SessionSource> source = SessionSource::current();
    QCoro::Task<Result<SessionSource::CurrentUser, QString>> reading = source->currentUser();
    Result<SessionSource::CurrentUser, QString> user = co_await std::move(reading);
    if (!user) {
        Log::e(QStringLiteral("request: cannot read the stored user: ") + user.error());
        co_return std::nullopt;
    }
    co_return std::move(user).value();
}

// The encoded body and its content type: a map or list as JSON, a text as plain text, any
// other value as its JSON text.
std::pair<QByteArray, QByteArray> encodedBody(const std::optional<Json>& body)
{
    if (!body) {
        return {};
    }
    if (body->is_string()) {
        return {QByteArray::fromStdString(body->get_ref<const std::string&>()), QByteArrayLiteral("text/plain; charset=utf-8")};
    }
    // Invalid UTF-8 in a text is replaced, because dump() in its default strict mode would throw
    // on it.
    return {QByteArray::fromStdString(body->dump(-1, ' ', false, Json::error_handler_t::replace)),
        QByteArrayLiteral("application/json")};
}

// The session entries of a request: the option's own, else the stored user's, else the stored
// cookies; they replace entries of the same names.
QCoro::Task<> addSession(Json& query, const NasOption& option, const std::optional<SdkUserInfo>& user)
{
    // An empty map from the option still counts as its own session: nothing of the user or the
    // cookies is added.
    if (const std::optional<Json> custom = option.authQuery()) {
        for (const auto& [key, value] : custom->items()) {
            query[key] = value;
        }
        co_return;
    }
    if (user) {
        query["sid"] = user->sessionId.toStdString();
        query["nas"] = user->nasSN.toStdString();
        co_return;
    }
    const Json cookies = co_await CookieManager::cookies();
    for (const auto& [key, value] : cookies.items()) {
        query[key] = value;
    }
}

qint64 nowMs()
{
    return WorkerContext::current().clock().nowMs();
}

} // namespace

QCoro::Task<PreparedRequest> NasInterceptor::onRequest(NasRequest request)
{
    PreparedRequest prepared;
    // The id is also the start time from which onResponse() takes the elapsed time. Two requests
    // begun in the same millisecond share an id.
    prepared.requestId = nowMs();
    prepared.method = request.method.toUpper();
    prepared.option = std::move(request.option);
    // Access by a text key throws on a list or a number, so such an extra is replaced before the
    // id is written.
    if (!prepared.option.extra.is_object()) {
        prepared.option.extra = Json::object();
    }
    prepared.option.extra[NasOption::requestIdKey] = prepared.requestId;
    std::tie(prepared.body, prepared.contentType) = encodedBody(request.body);

    // Logged with the caller's own path and query, before addSession() adds its entries. The extra
    // comes from the prepared option, since the request's option has been moved from.
    Log::i(RequestLog::requestBlock(prepared.requestId, prepared.method, request.path, request.query, request.body,
        prepared.contentType, prepared.option.extra));

    // NasHttpClient::fetch() relies on this load: it takes its limits from the current instance's
    // settings afterwards.
    const std::shared_ptr<NasEndpoints> endpoints = co_await NasEndpoints::load();
    const std::optional<SdkUserInfo> user = co_await storedUser();

    std::optional<QUrl> address = prepared.option.server();
    if (!address) {
        const std::shared_ptr<ServerManagerClient> serverManager = ServerManagerClient::current();
        QCoro::Task<std::optional<QUrl>> asking = serverManager->currentAddress();
        std::optional<QUrl> current = co_await std::move(asking);
        address = std::move(current);
    }
    const QUrl deviceAddress = address.value_or(endpoints->originServerUri());

    QUrl url = RequestUrl::resolve(RequestUrl::apiBase(deviceAddress), request.path);
    const bool relative = !RequestUrl::isAbsolute(request.path);
    Json query = request.query.is_object() ? std::move(request.query) : Json::object();
    // A relative path goes to the device address and gets the session. An absolute one gets it
    // only if the session scope contains its address, so that the session is not added for other
    // targets.
    if (relative || SessionScope::of(deviceAddress, *endpoints, user).contains(url)) {
        co_await addSession(query, prepared.option, user);
    }
    // An empty address stays empty, by which fetch() knows to fail the request without sending it.
    prepared.url = url.isEmpty() ? url : RequestUrl::withQuery(std::move(url), query);
    co_return prepared;
}

void NasInterceptor::onResponse(const PreparedRequest& request, const NasAnswer& answer)
{
    // A request begun at 1000 and answered at 1250 gives 250 ms.
    const qint64 elapsed = nowMs() - request.requestId;
    const Json* logged = &answer.body;
    Json withoutData;
    // With logData off, a copy without the top-level "data" is logged: {"status":true,"data":[1]}
    // becomes {"status":true}. A body that is not an object is logged as an empty one.
    if (!request.option.logData) {
        withoutData = Json::object();
        if (answer.body.is_object()) {
            for (const auto& [key, value] : answer.body.items()) {
                if (key != "data") {
                    withoutData[key] = value;
                }
            }
        }
        logged = &withoutData;
    }
    Log::e(RequestLog::responseBlock(request.requestId, elapsed, answer.url, answer.httpStatus,
        SetCookie::headerValues(answer.headers), *logged));
    // Only the envelope's status and msg are read: the data may be a listing of any size.
    const Json* status = JsonText::find(answer.body, "status");
    const Json* msg = JsonText::find(answer.body, "msg");
    // Without a boolean status and a text msg the body is no envelope: it is logged again with its
    // address and cannot trigger a probe.
    if (status == nullptr || !status->is_boolean() || msg == nullptr || !msg->is_string()) {
        Log::e(LogForm::address(answer.url) + QLatin1Char(' ') + LogForm::body(*logged));
        return;
    }
    // Here the probe depends on the answer's msg and on being the UI worker; onError() goes by the
    // request's reprobeOnFailure instead.
    if (nasErrorFrom(QString::fromStdString(msg->get_ref<const std::string&>())) == NasError::nasConnectionLost
        && WorkerContext::current().isUiWorker()) {
        reprobeRunner_.request();
    }
}

QCoro::Task<NasAnswer> NasInterceptor::onError(const PreparedRequest& request, TransportFailure failure)
{
    // fetch() clears this flag once the client is closed, so a worker that is ending asks for no
    // probe here.
    if (request.option.reprobeOnFailure) {
        reprobeRunner_.request();
    }
    Log::e(RequestLog::errorBlock(request.requestId, request.url, failure));
    Log::e(LogForm::address(request.url));
    Log::e(QStringLiteral("TransportFailure(") + toString(failure.kind) + QStringLiteral(", ")
           + Redaction::redactText(failure.message) + QLatin1Char(')'));

    NasAnswer answer;
    // The status can be set even for a failure, such as an answer stopped as too large after its
    // headers came; transportFailed tells such an answer from a device's own.
    answer.httpStatus = failure.httpStatus;
    answer.url = request.url;
    answer.transportFailed = true;

    const std::shared_ptr<NetworkConnectivitySource> connectivitySource = NetworkConnectivitySource::current();
    // Checked after the failure, so the envelope's error reflects the connectivity found now, not
    // that at sending.
    const NetworkConnectivity connectivity = co_await connectivitySource->checkConnectivity();
    answer.body = failedEnvelope(nasErrorOf(failure, connectivity));
    co_return answer;
}

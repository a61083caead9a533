#pragma once

#include "nas_sdk/api/app_center/app_center_call.h"
#include "nas_sdk/api/app_center/app_center_client.h"
#include "nas_sdk/api/app_center/app_center_log.h"
#include "nas_sdk/api/app_center/nas_response.h"
#include "nas_sdk/error/auth_errors.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/struct/sdk_value_traits.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>

// One call of the device's app centre ("/thirdApp"), with the type T of its data. A subclass
// names its path, method, query and body and how its data is read; request() sends it on the
// worker's AppCenterClient, logs every step, and always completes with a NasResponse: the
// answer's envelope, or an error of the AuthErrors family for a failure (never an exception).
// A ConnectionLostError in an answer and every failure start a new probe of the device's
// addresses (in the UI worker only, through the worker's re-probe runner, so that bursts fold
// into at most two probes 3 s apart).
//
// Make and use a request on one worker; the task of request() keeps what it needs, so the
// request object may go before the task ends.
template <class T>
class Request {
public:
    using Json = nlohmann::ordered_json;
    // The data of an envelope (null when it has none), or the whole body when it is none.
    using DataReader = std::function<T(const Json&)>;

    QCoro::Task<NasResponse<T>> request() const { return run(state_); }

    const AppCenterCall& call() const { return state_->call; }

protected:
    Request(AppCenterCall call, DataReader onData)
        : state_(std::make_shared<State>(std::move(call), std::move(onData)))
    {
    }

private:
    struct State {
        State(AppCenterCall appCall, DataReader dataReader)
            : call(std::move(appCall))
            , onData(std::move(dataReader))
        {
        }

        AppCenterCall call;
        DataReader onData;

        // Probes are started from the UI worker only, by the worker's re-probe runner, which
        // outlives every request: a runner of the request's own would go with the request
        // object while its probe still runs.
        static void requestReprobe()
        {
            if (WorkerContext::current().isUiWorker()) {
                NasHttpClient::current()->interceptor().reprobeRunner().request();
            }
        }
        NasResponse<T> read(const Json& body) const
        {
            return NasResponse<T>::fromJson(body, onData, onError);
        }
        NasResponse<T> errorAnswer(const QString& code, const QString& message) const
        {
            Log::i(message);
            return NasResponse<T>::errorAnswer(code, onData, onError);
        }
    };

    // The error reader of every app-centre request.
    static std::shared_ptr<const AuthErrors> onError(const QString& msg) { return AuthErrors::fromString(msg); }

    static QCoro::Task<NasResponse<T>> run(std::shared_ptr<State> state);
    static NasResponse<T> answered(State& state, const AppCenterReply& reply, const QUrl& url, qint64 elapsedMs);
    static NasResponse<T> failed(State& state, const AppCenterReply& reply);

    std::shared_ptr<State> state_;
};

template <class T>
QCoro::Task<NasResponse<T>> Request<T>::run(std::shared_ptr<State> state)
{
    Clock& clock = WorkerContext::current().clock();
    const qint64 startMs = clock.nowMs();
    const QString& className = state->call.className;
    std::optional<QUrl> url;
    try {
        QCoro::Task<PreparedRequest> preparing = AppCenterClient::prepare(state->call);
        PreparedRequest prepared = co_await std::move(preparing);
        url = prepared.url;
        Log::i(AppCenterLog::requestBlock(state->call, prepared.url, clock.now()));

        QCoro::Task<AppCenterReply> sending = AppCenterClient::send(AppCenterClient::current(), std::move(prepared));
        const AppCenterReply reply = co_await std::move(sending);
        const qint64 elapsedMs = clock.nowMs() - startMs;
        if (!reply.failure) {
            co_return answered(*state, reply, *url, elapsedMs);
        }
        Log::i(QStringLiteral("❌ 请求失败，耗时: %1ms  REQUEST_ERROR").arg(elapsedMs));
        const std::optional<Json> answerBody = reply.httpStatus && !reply.body.is_null() ? std::optional(reply.body) : std::nullopt;
        Log::e(AppCenterLog::networkErrorBlock(className, clock.now(), *url, elapsedMs, *reply.failure, reply.httpStatus,
            answerBody));
        co_return failed(*state, reply);
    } catch (const std::exception& error) {
        const qint64 elapsedMs = clock.nowMs() - startMs;
        const QString errorText = QString::fromUtf8(error.what());
        Log::e(QStringLiteral("请求未处理异常: ") + errorText);
        Log::i(QStringLiteral("❌ 请求未处理异常，耗时: %1ms  REQUEST_ERROR").arg(elapsedMs));
        Log::e(AppCenterLog::unhandledErrorBlock(className, clock.now(), url, elapsedMs,
            SdkValues::demangledName(typeid(error)), errorText));
        co_return state->errorAnswer(QStringLiteral("Local_Msg_Network_Error"), QStringLiteral("未处理的请求异常"));
    }
}

// An answer with a status of 200 to 299. Reading it may throw (a `logid` that is no text): the
// caller then treats it as an unexpected error.
template <class T>
NasResponse<T> Request<T>::answered(State& state, const AppCenterReply& reply, const QUrl& url, qint64 elapsedMs)
{
    const AppCenterCall& call = state.call;
    Log::i(QStringLiteral("✅ ") + AppCenterLog::address(url) + QStringLiteral(" 请求成功完成，耗时: %1ms  REQUEST_SUCCESS").arg(elapsedMs));
    try {
        Log::i(AppCenterLog::responseBlock(call.className, WorkerContext::current().clock().now(), url, elapsedMs,
            reply.httpStatus, reply.headers, reply.body));
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("_logResponseDetails error :") + QString::fromUtf8(error.what()));
    }
    NasResponse<T> response = state.read(reply.body);
    if (std::dynamic_pointer_cast<const ConnectionLostError>(response.error)) {
        state.requestReprobe();
    }
    Log::i(AppCenterLog::businessOutcome(call.method, url, response.status, *response.error, response.rawData,
        response.logId));
    return response;
}

// A failure on the way, or an answer with a status outside 200 to 299.
template <class T>
NasResponse<T> Request<T>::failed(State& state, const AppCenterReply& reply)
{
    const AppCenterCall& call = state.call;
    const AppCenterFailure& failure = *reply.failure;
    const std::optional<Json> answerBody = reply.httpStatus && !reply.body.is_null() ? std::optional(reply.body) : std::nullopt;
    Log::e(AppCenterLog::businessErrorBlock(call.className, call.path, failure, reply.httpStatus, answerBody));
    state.requestReprobe();

    if (answerBody) {
        try {
            NasResponse<T> response = state.read(*answerBody);
            Log::e(AppCenterLog::errorResponseBlock(call.className, response.status, *response.error, response.logId,
                response.rawData));
            return response;
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("错误响应解析失败: ") + QString::fromUtf8(error.what()) + QStringLiteral(", 原始数据: ")
                   + AppCenterLog::compact(*answerBody) + QStringLiteral("  PARSE_ERROR"));
        }
    } else if (failure.badStatus) {
        // An error status without a body reads as an answer that is no envelope.
        return state.read(Json());
    }
    const AppCenterErrorText text = errorTextOf(failure);
    return state.errorAnswer(text.code, text.message);
}

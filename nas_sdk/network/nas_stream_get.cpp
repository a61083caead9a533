#include "nas_sdk/network/nas_stream_get.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/answer_body.h"
#include "nas_sdk/network/log_form.h"
#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/network/nas_interceptor.h"
#include "nas_sdk/network/request_log.h"
#include "nas_sdk/network/socket_stream.h"
#include "nas_sdk/util/worker_context.h"

#include <QNetworkReply>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

std::atomic<qint64> readAheadBytes = NasStreamGet::Tuning {}.readAheadBytes;
std::atomic<qint64> handOffBytes = NasStreamGet::Tuning {}.handOffBytes;

bool isSuccess(std::optional<int> status)
{
    return status && *status >= 200 && *status < 300;
}

// The device closed the connection after a success head, before the body had the length the
// head declared.
bool bodyEndedEarly(QNetworkReply::NetworkError error, const StreamResult& result, std::optional<qint64> declared)
{
    return error == QNetworkReply::RemoteHostClosedError && isSuccess(result.httpStatus) && declared
           && result.received < *declared;
}

// Streams fetch from the network only: a full address of another scheme (file:, data:, qrc:)
// would read this computer's own files.
bool isNetworkAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A failure the client found itself (networkCause false) or in the answer (true).
TransportFailure failureOf(TransportFailureKind kind, bool networkCause, QString message)
{
    TransportFailure failure;
    failure.kind = kind;
    failure.networkError = kind == TransportFailureKind::cancel ? QNetworkReply::OperationCanceledError
                                                                 : QNetworkReply::ProtocolUnknownError;
    failure.networkCause = networkCause;
    failure.message = std::move(message);
    return failure;
}

StreamResult failedBeforeSending(StreamEnd end, TransportFailureKind kind, QString message)
{
    StreamResult result;
    result.end = end;
    result.failure = failureOf(kind, false, std::move(message));
    return result;
}

QCoro::Task<StreamResult> stream(PreparedRequest prepared, NasStreamGet::ChunkReceiver receiver)
{
    const qint64 readAhead = readAheadBytes.load();
    // Never wait for more than is read ahead.
    const qint64 handOff = std::min(handOffBytes.load(), readAhead / 2);
    auto fetching = SocketStream::fetch(std::move(prepared), std::move(receiver), SocketStream::Sizes {readAhead, handOff});
    const SocketStream::Outcome outcome = co_await std::move(fetching);

    StreamResult result;
    result.received = outcome.received;
    result.httpStatus = outcome.httpStatus;
    result.headers = outcome.headers;
    const QNetworkReply::NetworkError error = outcome.error;
    const std::optional<qint64> declared = outcome.declaredLength;
    if (outcome.receiverRefused) {
        result.end = StreamEnd::receiverFailed;
        result.message = QStringLiteral("the receiver refused a chunk after %1 bytes").arg(result.received);
    } else if (outcome.stoppedBy != StopReason::none) {
        result.end = outcome.stoppedBy == StopReason::cancelled ? StreamEnd::cancelled : StreamEnd::transportFailed;
        result.failure = classifyFailure(error, outcome.stoppedBy, outcome.errorString);
    } else if (result.httpStatus && !isSuccess(result.httpStatus) && error == QNetworkReply::NoError) {
        result.end = StreamEnd::httpError;
        result.errorBody = AnswerBody::decode(outcome.contentType, outcome.errorBytes);
    } else if (bodyEndedEarly(error, result, declared)) {
        // The device's answer broke off inside its body: a fault of its framing, as when the
        // connection stays quiet about it.
        result.end = StreamEnd::transportFailed;
        result.failure = failureOf(TransportFailureKind::unknown, true,
            QStringLiteral("the body ended after %1 of %2 bytes: %3")
                .arg(result.received)
                .arg(declared.value_or(0))
                .arg(outcome.errorString));
    } else if (error != QNetworkReply::NoError) {
        result.end = StreamEnd::transportFailed;
        result.failure = classifyFailure(error, StopReason::none, outcome.errorString);
    } else {
        result.end = StreamEnd::done;
    }
    if (result.failure) {
        result.failure->httpStatus = result.httpStatus;
    }
    co_return result;
}

// The interceptor's answer and failure handling for a stream: answers are logged (a streamed
// body by its length only), failures are logged and ask for a re-probe.
void report(NasInterceptor& interceptor, const PreparedRequest& prepared, const StreamResult& result)
{
    if (result.end == StreamEnd::cancelled || result.end == StreamEnd::transportFailed) {
        if (prepared.option.reprobeOnFailure) {
            interceptor.reprobeRunner().request();
        }
        Log::e(RequestLog::errorBlock(prepared.requestId, prepared.url, *result.failure));
        Log::e(LogForm::address(prepared.url));
        return;
    }
    if (!result.httpStatus) {
        Log::e(QStringLiteral("stream not sent: ") + result.toString());
        return;
    }
    NasAnswer answer;
    answer.httpStatus = result.httpStatus;
    answer.url = prepared.url;
    answer.headers = result.headers;
    answer.body = result.end == StreamEnd::httpError
                      ? result.errorBody
                      : Json(QStringLiteral("[byte stream, %1 bytes received]").arg(result.received).toStdString());
    interceptor.onResponse(prepared, answer);
    if (result.end == StreamEnd::receiverFailed) {
        Log::e(LogForm::address(prepared.url) + QLatin1Char(' ') + result.toString());
    }
}

} // namespace

namespace NasStreamGet {

QCoro::Task<StreamResult> get(NasRequest request, ChunkReceiver receiver)
{
    request.method = "GET";
    request.body.reset();
    const std::shared_ptr<NasHttpClient> client = NasHttpClient::current();
    const NasHttpClient::InFlight counted(client);

    // Tasks are made in statements of their own: g++ 12 destroys argument copies of a
    // coroutine called inside a co_await expression twice.
    QCoro::Task<PreparedRequest> preparing = NasInterceptor::onRequest(std::move(request));
    PreparedRequest prepared = co_await std::move(preparing);
    const std::shared_ptr<NasCancelToken> cancelToken = client->requestToken(prepared.option.cancelToken);
    prepared.option.cancelToken = cancelToken;

    StreamResult result;
    if (cancelToken->isCancelled()) {
        result = failedBeforeSending(StreamEnd::cancelled, TransportFailureKind::cancel,
            QStringLiteral("cancelled before sending"));
    } else if (prepared.url.isEmpty()) {
        result = failedBeforeSending(StreamEnd::transportFailed, TransportFailureKind::unknown,
            QStringLiteral("no usable address"));
    } else if (!isNetworkAddress(prepared.url)) {
        result = failedBeforeSending(StreamEnd::transportFailed, TransportFailureKind::unknown,
            QStringLiteral("not an http or https address"));
    } else {
        QCoro::Task<StreamResult> streaming = stream(prepared, std::move(receiver));
        StreamResult streamed = co_await std::move(streaming);
        result = std::move(streamed);
    }
    if (client->isClosed()) {
        // The worker is ending: no new probe of the device's addresses.
        prepared.option.reprobeOnFailure = false;
    }
    report(client->interceptor(), prepared, result);
    co_return result;
}

} // namespace NasStreamGet

void NasStreamGet::setTuning(Tuning tuning)
{
    readAheadBytes = std::max<qint64>(tuning.readAheadBytes, 64 * 1024);
    handOffBytes = std::max<qint64>(tuning.handOffBytes, 0);
}

NasStreamGet::Tuning NasStreamGet::tuning()
{
    return Tuning {readAheadBytes.load(), handOffBytes.load()};
}

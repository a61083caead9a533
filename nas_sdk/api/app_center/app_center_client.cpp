/*
 * Sends app-centre requests and turns whatever happens to them into a reply value. A call is first
 * prepared by the shared interceptor into an address and body, then sent on the client of the
 * calling worker. While it runs, a timer limits only the wait for the first sign of a connection.
 * The result is either an HTTP answer with its decoded body, marked as failed for a status outside
 * 200 to 299, or a transport failure without a status.
 */
#include "nas_sdk/api/app_center/app_center_client.h"

#include "nas_sdk/network/network_request.h"

#include "nas_sdk/network/answer_body.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <utility>

namespace {

using NetworkRequest::ReplyHolder;



bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

// The leading false tells this apart from a failure that came with an HTTP answer, which send()
// marks with true.
AppCenterFailure transportFailure(TransportFailureKind kind, QString message)
{
    return AppCenterFailure {false, kind, std::move(message)};
}

} // namespace

std::shared_ptr<AppCenterClient> AppCenterClient::current()
{
    return WorkerContext::current().instances().findOrCreate<AppCenterClient>();
}

AppCenterClient::AppCenterClient()
    : manager_(std::make_unique<QNetworkAccessManager>())
{
    manager_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

AppCenterClient::~AppCenterClient() = default;

QCoro::Task<PreparedRequest> AppCenterClient::prepare(AppCenterCall call)
{
    // The class name is left behind, as it plays no part in the request.
    NasRequest request;
    request.method = httpMethodOf(call.method);
    request.path = std::move(call.path);
    request.query = std::move(call.query);
    request.body = std::move(call.body);
    return NasInterceptor::onRequest(std::move(request));
}

// Taking the client by value stores a reference to it in the coroutine frame, so its network
// manager outlives each suspension.
QCoro::Task<AppCenterReply> AppCenterClient::send(std::shared_ptr<AppCenterClient> client, PreparedRequest prepared)
{
    AppCenterReply outcome;
    if (prepared.url.isEmpty()) {
        outcome.failure = transportFailure(TransportFailureKind::unknown, QStringLiteral("no usable address"));
        co_return outcome;
    }

    const ReplyHolder reply(NetworkRequest::sendOn(*client->manager_, prepared));
    // The context of the connections and the deferred abort below: they end with this frame.
    QObject watch;
    StopReason reason = StopReason::none;
    Clock& clock = WorkerContext::current().clock();
    // The abort is deferred, so that the reply never finishes inside the timer's own callback.
    const std::unique_ptr<ClockTimer> connectTimer
        = clock.singleShot(connectTimeout, [&reason, &watch, replyPointer = reply.get()] {
              // Noted before the abort, because an aborted reply reports only that it was
              // cancelled; the reason is read once the await below returns.
              reason = StopReason::connectTimedOut;
              QMetaObject::invokeMethod(&watch, [replyPointer] { replyPointer->abort(); }, Qt::QueuedConnection);
          });
    // Whichever signal comes first ends the limit, so a slow answer is not cut off once the
    // request has gone out.
    const auto connected = [&connectTimer] { connectTimer->stop(); };
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &watch, connected);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &watch, connected);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watch, connected);

    co_await reply.get();
    // A request can fail before any of those signals; a timer left running could then fire during
    // the decoding below.
    connectTimer->stop();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // A status alone is not enough: if the reply also carries an error that is not an HTTP status
    // error, it is treated as a transport failure and the status is dropped.
    if (statusAttribute.isValid() && (error == QNetworkReply::NoError || isHttpStatusError(error))) {
        const int status = statusAttribute.toInt();
        outcome.httpStatus = status;
        outcome.headers = reply->rawHeaderPairs();
        QCoro::Task<nlohmann::ordered_json> decoding
            = AnswerBody::decodeAsync(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll());
        nlohmann::ordered_json body = co_await std::move(decoding);
        outcome.body = std::move(body);
        if (!isSuccessStatus(status)) {
            outcome.failure = AppCenterFailure {true, TransportFailureKind::unknown,
                error == QNetworkReply::NoError ? QStringLiteral("HTTP status %1").arg(status) : reply->errorString()};
        }
        co_return outcome;
    }
    // The timer may fire just as the reply ends by itself, so the time-out counts only when the
    // reply was really cancelled.
    const StopReason stoppedBy = error == QNetworkReply::OperationCanceledError ? reason : StopReason::none;
    const TransportFailure failure = classifyFailure(error, stoppedBy, reply->errorString());
    outcome.failure = transportFailure(failure.kind, failure.message);
    co_return outcome;
}

#include "nas_sdk/network/nas_http_client.h"

#include "nas_sdk/network/answer_body.h"
#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/network/network_request.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <mutex>
#include <utility>

namespace {

std::mutex sslMutex;
std::optional<QSslConfiguration> configuredSsl;

using NetworkRequest::ReplyHolder;

// What came back of one transfer: the device's answer, or the failure.
struct Transfer {
    std::optional<NasAnswer> answer;
    TransportFailure failure;
};

TransportFailure failureBeforeSending(TransportFailureKind kind, QString message)
{
    TransportFailure failure;
    failure.kind = kind;
    failure.networkError = kind == TransportFailureKind::cancel ? QNetworkReply::OperationCanceledError
                                                                 : QNetworkReply::ProtocolUnknownError;
    failure.message = std::move(message);
    return failure;
}



QCoro::Task<Transfer> transfer(QNetworkAccessManager& manager, const PreparedRequest& prepared)
{
    const ReplyHolder reply(NetworkRequest::sendOn(manager, prepared));
    // The context of every connection and deferred call below: they end with this frame.
    QObject watch;
    StopReason reason = StopReason::none;
    // The abort is deferred, so that the reply never finishes inside a timer's own callback.
    const auto stop = [&reason, &watch, replyPointer = reply.get()](StopReason why) {
        if (reason != StopReason::none) {
            return;
        }
        reason = why;
        QMetaObject::invokeMethod(&watch, [replyPointer] { replyPointer->abort(); }, Qt::QueuedConnection);
    };

    Clock& clock = WorkerContext::current().clock();
    const std::unique_ptr<ClockTimer> connectTimer
        = clock.singleShot(NasHttpClient::connectTimeout, [&stop] { stop(StopReason::connectTimedOut); });
    const auto connected = [&connectTimer] { connectTimer->stop(); };
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &watch, connected);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &watch, connected);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watch, connected);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &watch, [&connectTimer](qint64 sent, qint64) {
        if (sent > 0) {
            connectTimer->stop();
        }
    });

    std::unique_ptr<ClockTimer> receiveTimer;
    if (const auto timeout = prepared.option.receiveTimeout) {
        receiveTimer = clock.singleShot(*timeout, [&stop] { stop(StopReason::receiveTimedOut); });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &watch, [&receiveTimer, timeout] {
            receiveTimer->start(*timeout, false);
        });
    }
    if (const auto& token = prepared.option.cancelToken) {
        QObject::connect(token.get(), &NasCancelToken::cancelled, &watch, [&stop] { stop(StopReason::cancelled); });
    }

    co_await reply.get();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::optional<int> status = statusAttribute.isValid() ? std::optional<int>(statusAttribute.toInt()) : std::nullopt;
    const QNetworkReply::NetworkError error = reply->error();
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QByteArray bytes = reply->readAll();

    if (error == QNetworkReply::NoError || (status && isHttpStatusError(error))) {
        NasAnswer answer;
        answer.httpStatus = status;
        answer.url = prepared.url;
        answer.headers = reply->rawHeaderPairs();
        if (prepared.option.keepBodyBytes && AnswerBody::isJsonContentType(contentType)) {
            QCoro::Task<std::optional<nlohmann::ordered_json>> reading = AnswerBody::envelopeWithoutDataAsync(bytes);
            std::optional<nlohmann::ordered_json> envelope = co_await std::move(reading);
            if (envelope) {
                answer.body = std::move(*envelope);
                answer.bodyBytes = bytes;
                co_return Transfer {std::move(answer), {}};
            }
        }
        QCoro::Task<nlohmann::ordered_json> decoding = AnswerBody::decodeAsync(contentType, bytes);
        nlohmann::ordered_json body = co_await std::move(decoding);
        answer.body = std::move(body);
        co_return Transfer {std::move(answer), {}};
    }
    // Our own stop reasons count only for the abort they caused.
    const StopReason stoppedBy = error == QNetworkReply::OperationCanceledError ? reason : StopReason::none;
    TransportFailure failure = classifyFailure(error, stoppedBy, reply->errorString());
    failure.httpStatus = status;
    if (!bytes.isEmpty()) {
        failure.responseBody = AnswerBody::decode(contentType, bytes);
    }
    co_return Transfer {std::nullopt, std::move(failure)};
}

} // namespace

std::shared_ptr<NasHttpClient> NasHttpClient::current()
{
    return WorkerContext::current().instances().findOrCreate<NasHttpClient>();
}

void NasHttpClient::setSslConfiguration(std::optional<QSslConfiguration> configuration)
{
    const std::lock_guard lock(sslMutex);
    configuredSsl = std::move(configuration);
}

QSslConfiguration NasHttpClient::sslConfiguration()
{
    {
        const std::lock_guard lock(sslMutex);
        if (configuredSsl) {
            QSslConfiguration configuration = *configuredSsl;
            configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
            return configuration;
        }
    }
    return QSslConfiguration::defaultConfiguration();
}

NasHttpClient::NasHttpClient()
    : manager_(std::make_unique<QNetworkAccessManager>())
{
    manager_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

NasHttpClient::~NasHttpClient() = default;

QCoro::Task<NasAnswer> NasHttpClient::fetch(std::shared_ptr<NasHttpClient> client, NasRequest request)
{
    const std::shared_ptr<NasCancelToken> cancelToken = request.option.cancelToken;
    // Tasks are made in statements of their own: g++ 12 destroys argument copies of a
    // coroutine called inside a co_await expression twice.
    QCoro::Task<PreparedRequest> preparing = NasInterceptor::onRequest(std::move(request));
    const PreparedRequest prepared = co_await std::move(preparing);

    Transfer outcome;
    if (cancelToken && cancelToken->isCancelled()) {
        outcome.failure = failureBeforeSending(TransportFailureKind::cancel, QStringLiteral("cancelled before sending"));
    } else if (prepared.url.isEmpty()) {
        outcome.failure = failureBeforeSending(TransportFailureKind::unknown, QStringLiteral("no usable address"));
    } else {
        QCoro::Task<Transfer> transferring = transfer(*client->manager_, prepared);
        Transfer transferred = co_await std::move(transferring);
        outcome = std::move(transferred);
    }

    if (outcome.answer) {
        client->interceptor_.onResponse(prepared, *outcome.answer);
        co_return std::move(*outcome.answer);
    }
    QCoro::Task<NasAnswer> failing = client->interceptor_.onError(prepared, std::move(outcome.failure));
    NasAnswer failed = co_await std::move(failing);
    co_return failed;
}

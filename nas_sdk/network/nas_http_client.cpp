#include "nas_sdk/network/nas_http_client.h"

#include "nas_sdk/network/answer_body.h"
#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/network_request.h"
#include "nas_sdk/network/raw_path_transfer.h"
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



// How far Qt reads an answer ahead of us: bytes are taken from it as they arrive and counted
// against the answer's bound, so it never holds much more than this.
constexpr qint64 readAheadBytes = 1024 * 1024;

// One exchange on the manager, within `limits`: the silence is counted from the start
// (connecting included) and again from each byte moving either way; the deadline from the start.
QCoro::Task<ReplyOutcome> exchange(QNetworkAccessManager& manager, const PreparedRequest& prepared, CallLimits limits)
{
    const ReplyHolder reply(NetworkRequest::sendOn(manager, prepared));
    reply->setReadBufferSize(readAheadBytes);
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

    const std::chrono::milliseconds silence = limits.silence;
    const std::unique_ptr<ClockTimer> receiveTimer
        = clock.singleShot(silence, [&stop] { stop(StopReason::receiveTimedOut); });
    // However the bytes trickle in, the exchange ends by then.
    const std::unique_ptr<ClockTimer> deadlineTimer
        = clock.singleShot(limits.deadline, [&stop] { stop(StopReason::receiveTimedOut); });
    const auto moved = [&receiveTimer, silence] { receiveTimer->start(silence, false); };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watch, moved);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &watch, [moved](qint64 sent, qint64) {
        if (sent > 0) {
            moved();
        }
    });
    // An answer announced or grown past the limit is stopped at once; what arrived is dropped.
    // The length a HEAD answer announces is the resource's, not the answer's: it has no body.
    const qint64 maxBytes = limits.maxBytes;
    const bool bodiless = reply->operation() == QNetworkAccessManager::HeadOperation;
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &watch, [&stop, &reply, maxBytes, bodiless] {
        const QVariant announced = bodiless ? QVariant() : reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > maxBytes) {
            stop(StopReason::tooLarge);
        }
    });
    // Counted as they arrive (a chunked answer announces no length).
    QByteArray body;
    const auto take = [&body, &reason, &stop, &reply, maxBytes] {
        if (reason != StopReason::none) {
            return;
        }
        body += reply->readAll();
        if (body.size() > maxBytes) {
            body.clear();
            stop(StopReason::tooLarge);
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watch, take);
    if (const auto& token = prepared.option.cancelToken) {
        QObject::connect(token.get(), &NasCancelToken::cancelled, &watch, [&stop] { stop(StopReason::cancelled); });
    }

    co_await reply.get();

    ReplyOutcome outcome;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    outcome.httpStatus = statusAttribute.isValid() ? std::optional<int>(statusAttribute.toInt()) : std::nullopt;
    outcome.error = reply->error();
    outcome.errorString = reply->errorString();
    outcome.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    outcome.headers = reply->rawHeaderPairs();
    // Our own stop reasons count only for the abort they caused.
    outcome.stoppedBy = outcome.error == QNetworkReply::OperationCanceledError ? reason : StopReason::none;
    if (reason == StopReason::none) {
        take();
    }
    // A small answer may have arrived whole before the deferred abort ran.
    if (reason == StopReason::tooLarge) {
        outcome.error = QNetworkReply::OperationCanceledError;
        outcome.stoppedBy = StopReason::tooLarge;
    } else {
        outcome.bytes = std::move(body);
    }
    co_return outcome;
}

// The answer or the failure of an exchange.
QCoro::Task<Transfer> transferOf(ReplyOutcome outcome, QUrl url, BytesReader bytesReader)
{
    const std::optional<int> status = outcome.httpStatus;
    const QNetworkReply::NetworkError error = outcome.error;
    if (error == QNetworkReply::NoError || (status && isHttpStatusError(error))) {
        NasAnswer answer;
        answer.httpStatus = status;
        answer.url = std::move(url);
        answer.headers = std::move(outcome.headers);
        if (bytesReader && AnswerBody::isJsonContentType(outcome.contentType)) {
            QCoro::Task<std::optional<BytesReading>> reading = AnswerBody::readAsync(std::move(bytesReader), outcome.bytes);
            std::optional<BytesReading> read = co_await std::move(reading);
            if (read) {
                answer.body = std::move(read->envelope);
                answer.readData = std::move(read->data);
                co_return Transfer {std::move(answer), {}};
            }
        }
        QCoro::Task<nlohmann::ordered_json> decoding = AnswerBody::decodeAsync(outcome.contentType, outcome.bytes);
        nlohmann::ordered_json body = co_await std::move(decoding);
        answer.body = std::move(body);
        co_return Transfer {std::move(answer), {}};
    }
    const StopReason stoppedBy = error == QNetworkReply::OperationCanceledError ? outcome.stoppedBy : StopReason::none;
    TransportFailure failure = classifyFailure(error, stoppedBy, outcome.errorString);
    failure.httpStatus = status;
    if (!outcome.bytes.isEmpty()) {
        failure.responseBody = AnswerBody::decode(outcome.contentType, outcome.bytes);
    }
    co_return Transfer {std::nullopt, std::move(failure)};
}

QCoro::Task<Transfer> transfer(QNetworkAccessManager& manager, const PreparedRequest& prepared, CallLimits limits)
{
    // Qt's client would drop "." segments from the request line: such paths go their own way.
    QCoro::Task<ReplyOutcome> exchanging = RawPathTransfer::needed(prepared.url)
                                               ? RawPathTransfer::send(prepared, limits)
                                               : exchange(manager, prepared, limits);
    ReplyOutcome outcome = co_await std::move(exchanging);
    QCoro::Task<Transfer> reading = transferOf(std::move(outcome), prepared.url, prepared.option.bytesReader);
    Transfer transferred = co_await std::move(reading);
    co_return transferred;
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
    , closing_(std::make_shared<NasCancelToken>())
{
    manager_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

NasHttpClient::~NasHttpClient() = default;

void NasHttpClient::close()
{
    closed_ = true;
    closing_->cancel();
}

std::shared_ptr<NasCancelToken> NasHttpClient::requestToken(const std::shared_ptr<NasCancelToken>& own)
{
    auto token = std::make_shared<NasCancelToken>();
    if (closed_ || (own && own->isCancelled())) {
        token->cancel();
        return token;
    }
    // Both connections end with the token.
    NasCancelToken* const target = token.get();
    QObject::connect(closing_.get(), &NasCancelToken::cancelled, target, [target] { target->cancel(); });
    if (own) {
        QObject::connect(own.get(), &NasCancelToken::cancelled, target, [target] { target->cancel(); });
    }
    return token;
}

NasHttpClient::InFlight::InFlight(std::shared_ptr<NasHttpClient> client)
    : client_(std::move(client))
{
    ++client_->inFlight_;
}

NasHttpClient::InFlight::~InFlight()
{
    --client_->inFlight_;
}

QCoro::Task<NasAnswer> NasHttpClient::fetch(std::shared_ptr<NasHttpClient> client, NasRequest request)
{
    const InFlight counted(client);
    // Tasks are made in statements of their own: g++ 12 destroys argument copies of a
    // coroutine called inside a co_await expression twice.
    QCoro::Task<PreparedRequest> preparing = NasInterceptor::onRequest(std::move(request));
    PreparedRequest prepared = co_await std::move(preparing);
    const std::shared_ptr<NasCancelToken> cancelToken = client->requestToken(prepared.option.cancelToken);
    prepared.option.cancelToken = cancelToken;

    Transfer outcome;
    if (cancelToken->isCancelled()) {
        outcome.failure = failureBeforeSending(TransportFailureKind::cancel,
            client->isClosed() ? QStringLiteral("the client is closed") : QStringLiteral("cancelled before sending"));
    } else if (prepared.url.isEmpty()) {
        outcome.failure = failureBeforeSending(TransportFailureKind::unknown, QStringLiteral("no usable address"));
    } else {
        // The interceptor has loaded this worker's settings.
        const NasEndpointsSettings settings = NasEndpoints::current()->settings();
        const CallLimits limits {prepared.option.receiveTimeout.value_or(settings.receiveTimeout), settings.callDeadline,
            settings.maxAnswerBytes};
        QCoro::Task<Transfer> transferring = transfer(*client->manager_, prepared, limits);
        Transfer transferred = co_await std::move(transferring);
        outcome = std::move(transferred);
    }

    if (outcome.answer) {
        client->interceptor_.onResponse(prepared, *outcome.answer);
        co_return std::move(*outcome.answer);
    }
    if (client->isClosed()) {
        // The worker is ending: no new probe of the device's addresses.
        prepared.option.reprobeOnFailure = false;
    }
    QCoro::Task<NasAnswer> failing = client->interceptor_.onError(prepared, std::move(outcome.failure));
    NasAnswer failed = co_await std::move(failing);
    co_return failed;
}

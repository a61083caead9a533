/*
 * Writes an HTTP/1.1 request by hand on a socket and collects the answer into a ReplyOutcome, for
 * paths whose "." segments must survive. send() creates one RawExchange per request, starts it and
 * waits for its ended() signal. Inside, socket signals feed readAnswer(), which passes the growing
 * buffer to RawHttpAnswer, while timers and the cancel token lead to stop(). Success, failure and
 * stop all meet in finish(), and the first to get there decides the outcome. The timers come from
 * the worker's clock, so start() has to run where a WorkerContext is current.
 */
#include "nas_sdk/network/raw_path_transfer.h"

#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/network/network_request.h"
#include "nas_sdk/network/raw_request_text.h"
#include "nas_sdk/network/raw_http_answer.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroSignal>
#include <QSslSocket>

#include <memory>

namespace {

// The request as written on the connection; empty when a header would break a line.
QByteArray requestBytes(const PreparedRequest& prepared)
{
    const QUrl& url = prepared.url;
    // Only path and query remain, in encoded form. No path normalisation is asked for, which is
    // what keeps the "." segments in the request line.
    const QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    QByteArray bytes = prepared.method + ' ' + target + " HTTP/1.1\r\n";
    // User info is taken off so that it does not show up in the Host header; a port given in the
    // address stays.
    bytes += "Host: " + url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    // Asks the peer to close after the answer, which also ends a body that declares no length.
    bytes += "Connection: close\r\n";
    if (!RawRequestText::appendHeaders(bytes, prepared)) {
        return {};
    }
    // These methods announce a length even for an empty body ("Content-Length: 0"), so that the
    // peer does not wait for one.
    if (!prepared.body.isEmpty() || prepared.method == "POST" || prepared.method == "PUT" || prepared.method == "PATCH") {
        bytes += "Content-Length: " + QByteArray::number(prepared.body.size()) + "\r\n";
    }
    bytes += "\r\n";
    bytes += prepared.body;
    return bytes;
}

// One request on a connection of its own, from connecting to the end of the answer.
class RawExchange : public QObject {
    Q_OBJECT

public:
    RawExchange(PreparedRequest prepared, CallLimits limits)
        : prepared_(std::move(prepared))
        , silence_(limits.silence)
        , deadline_(limits.deadline)
        , maxBytes_(limits.maxBytes)
        , socket_(new QSslSocket(this))
    {
    }

    void start()
    {
        const QByteArray request = requestBytes(prepared_);
        // A valid request is never empty, so empty bytes can only mean refused headers. No timer
        // exists yet at this point, which is why finish() tests each one before stopping it.
        if (request.isEmpty()) {
            fail(QNetworkReply::ProtocolUnknownError, QStringLiteral("a request header holds a line break"));
            return;
        }
        Clock& clock = WorkerContext::current().clock();
        // Runs until sendRequest stops it, so for https it covers the TLS handshake as well as the
        // connection.
        connectTimer_ = clock.singleShot(NasHttpClient::connectTimeout, [this] { stop(StopReason::connectTimedOut); });
        silenceTimer_ = clock.singleShot(silence_, [this] { stop(StopReason::receiveTimedOut); });
        // However the bytes trickle in, the exchange ends by then.
        deadlineTimer_ = clock.singleShot(deadline_, [this] { stop(StopReason::receiveTimedOut); });
        if (const auto& token = prepared_.option.cancelToken) {
            connect(token.get(), &NasCancelToken::cancelled, this, [this] { stop(StopReason::cancelled); });
        }

        const bool tls = prepared_.url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
        // The bytes are captured by value because this runs after start() has returned.
        const auto sendRequest = [this, request] {
            connectTimer_->stop();
            moved();
            socket_->write(request);
        };
        if (tls) {
            // For https the request waits for the finished handshake; on connected() the channel
            // would not be encrypted yet.
            connect(socket_, &QSslSocket::encrypted, this, sendRequest);
        } else {
            connect(socket_, &QAbstractSocket::connected, this, sendRequest);
        }
        connect(socket_, &QIODevice::readyRead, this, [this] { readAnswer(false); });
        connect(socket_, &QIODevice::bytesWritten, this, [this] { moved(); });
        connect(socket_, &QAbstractSocket::disconnected, this, [this] { readAnswer(true); });
        connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // A close after some bytes is a normal end, since the request asked for it. A close
            // with nothing received falls through and fails.
            if (error == QAbstractSocket::RemoteHostClosedError
                && (!received_.isEmpty() || socket_->bytesAvailable() > 0)) {
                return; // the close ends the answer; disconnected() reads it
            }
            fail(RawRequestText::networkErrorOf(error), socket_->errorString());
        });

        const QString host = prepared_.url.host();
        if (tls) {
            socket_->setSslConfiguration(NasHttpClient::sslConfiguration());
            socket_->setPeerVerifyName(host);
            socket_->connectToHostEncrypted(host, static_cast<quint16>(prepared_.url.port(443)));
        } else {
            socket_->connectToHost(host, static_cast<quint16>(prepared_.url.port(80)));
        }
    }

    bool isEnded() const { return ended_; }
    const ReplyOutcome& outcome() const { return outcome_; }

signals:
    void ended();

private:
    // Restarts the silence countdown whenever bytes go out or come in. Once finishing, it must not
    // start again the timer that finish() has stopped.
    void moved()
    {
        if (!finishing_) {
            silenceTimer_->start(silence_, false);
        }
    }

    // The reason is recorded only while the outcome is open, so a timer or cancellation that comes
    // late cannot relabel an exchange that has already finished.
    void stop(StopReason why)
    {
        if (finishing_) {
            return;
        }
        outcome_.stoppedBy = why;
        fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    }

    void fail(QNetworkReply::NetworkError error, QString message)
    {
        if (finishing_) {
            return;
        }
        outcome_.error = error;
        outcome_.errorString = std::move(message);
        finish();
    }

    // Called for each arrival and once more at the disconnect, with `closed` set. The last call
    // matters even when it brings no new bytes, because the close may be what completes the body.
    void readAnswer(bool closed)
    {
        if (finishing_) {
            return;
        }
        received_ += socket_->readAll();
        // Head and body together: a little more than the body's bound, never unbounded.
        if (received_.size() > maxBytes_) {
            received_.clear();
            stop(StopReason::tooLarge);
            return;
        }
        moved();
        RawHttpAnswer::Reading reading = RawHttpAnswer::read(received_, closed, prepared_.method == "HEAD");
        switch (reading.state) {
        case RawHttpAnswer::State::incomplete:
            return;
        case RawHttpAnswer::State::malformed:
            // An empty buffer is reported as malformed only after a close, so it gets its own
            // error: the peer left without answering, as opposed to answering with something else.
            fail(received_.isEmpty() ? QNetworkReply::RemoteHostClosedError : QNetworkReply::ProtocolFailure,
                received_.isEmpty() ? QStringLiteral("the device closed the connection without an answer")
                                    : QStringLiteral("the device's answer is not HTTP"));
            return;
        case RawHttpAnswer::State::complete:
            break;
        }
        RawHttpAnswer::Answer& answer = *reading.answer;
        outcome_.httpStatus = answer.status;
        outcome_.headers = std::move(answer.headers);
        outcome_.contentType = std::move(answer.contentType);
        outcome_.bytes = std::move(answer.body);
        // Status, headers and the part of the body that was kept are already in the outcome, so
        // the caller gets them along with the error.
        if (!answer.whole) {
            fail(QNetworkReply::RemoteHostClosedError, QStringLiteral("the answer ended before its body"));
            return;
        }
        finish();
    }

    // The end is announced from the event loop, never inside a socket's or timer's callback.
    void finish()
    {
        // Set before anything else: the abort() below can make the socket signal again, and the
        // handlers then return at once instead of changing the settled outcome.
        finishing_ = true;
        if (connectTimer_) {
            connectTimer_->stop();
        }
        if (silenceTimer_) {
            silenceTimer_->stop();
        }
        if (deadlineTimer_) {
            deadlineTimer_->stop();
        }
        QMetaObject::invokeMethod(this, [this] {
            socket_->abort();
            // Set before the signal, so that whoever it resumes already sees isEnded() as true.
            ended_ = true;
            emit ended();
        }, Qt::QueuedConnection);
    }

    const PreparedRequest prepared_;
    const std::chrono::milliseconds silence_;
    const std::chrono::milliseconds deadline_;
    const qint64 maxBytes_;
    QSslSocket* const socket_; // a child of this object
    std::unique_ptr<ClockTimer> connectTimer_;
    std::unique_ptr<ClockTimer> silenceTimer_;
    std::unique_ptr<ClockTimer> deadlineTimer_;
    // All bytes received so far, head included; parsed again from the start at each arrival.
    QByteArray received_;
    ReplyOutcome outcome_;
    // The outcome is settled and further events are ignored; `ended_` follows later, once the
    // queued announcement has run.
    bool finishing_ = false;
    bool ended_ = false;
};

} // namespace

namespace RawPathTransfer {

// Compares whole segments: "/fs/file/." splits into "", "fs", "file" and "." and matches, while a
// name such as "a.b" does not.
bool needed(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") {
        return false;
    }
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    return segments.contains(QStringLiteral(".")) && !segments.contains(QStringLiteral(".."));
}

QCoro::Task<ReplyOutcome> send(PreparedRequest prepared, CallLimits limits)
{
    // Deleted from the event loop: the last thing it does is announce its end.
    const std::unique_ptr<RawExchange, NetworkRequest::LaterDeleter> exchange(
        new RawExchange(std::move(prepared), limits));
    exchange->start();
    // finish() only queues the announcement, so even a request refused inside start() has not
    // ended here, and the wait below cannot miss its signal.
    if (!exchange->isEnded()) {
        co_await qCoro(exchange.get(), &RawExchange::ended);
    }
    // Copied out because the exchange owns the original and is handed over for deletion when this
    // coroutine ends.
    ReplyOutcome outcome = exchange->outcome();
    co_return outcome;
}

} // namespace RawPathTransfer

#include "raw_path_transfer.moc"

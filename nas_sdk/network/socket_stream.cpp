#include "nas_sdk/network/socket_stream.h"

#include "nas_sdk/network/http_answer_reader.h"
#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/network/network_request.h"
#include "nas_sdk/network/raw_request_text.h"
#include "nas_sdk/network/stream_connections.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <algorithm>
#include <coroutine>
#include <memory>
#include <utility>

namespace {

using SocketStream::Outcome;
using SocketStream::Sizes;

// The most of an error answer's body that is kept (device envelopes are far smaller).
constexpr qsizetype errorBodyLimit = 64 * 1024;
// As many as Qt's own client follows.
constexpr int redirectLimit = 50;
// Bytes read from the socket at a time when pieces are handed over as they come.
constexpr qsizetype smallestPiece = 64 * 1024;

// The request as written on the connection; empty when a header would break a line.
QByteArray requestBytes(const QUrl& url, const PreparedRequest& prepared)
{
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/')) {
        target.prepend('/');
    }
    QByteArray bytes = "GET " + target + " HTTP/1.1\r\n";
    bytes += "Host: " + url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    bytes += "Connection: keep-alive\r\nAccept-Encoding: identity\r\nUser-Agent: Mozilla/5.0\r\n";
    if (!RawRequestText::appendHeaders(bytes, prepared)) {
        return {};
    }
    bytes += "\r\n";
    return bytes;
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isTls(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const int defaultPort = isTls(a) ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort) == b.port(defaultPort);
}

// One request on one connection, from sending to the end of its answer.
class StreamExchange : public QObject {
    Q_OBJECT

public:
    StreamExchange(std::shared_ptr<StreamConnections> connections, QUrl url, const PreparedRequest& prepared,
        NasStreamGet::ChunkReceiver& receiver, Sizes sizes)
        : connections_(std::move(connections))
        , url_(std::move(url))
        , receiver_(receiver)
        , handOff_(sizes.handOffBytes)
        , readAhead_(sizes.readAheadBytes)
        , pieceLimit_(std::max<qsizetype>(static_cast<qsizetype>(sizes.handOffBytes), smallestPiece))
        , request_(requestBytes(url_, prepared))
        , cancelToken_(prepared.option.cancelToken)
    {
    }

    // `fresh`: never a connection left open by an earlier answer.
    void start(bool fresh)
    {
        if (request_.isEmpty()) {
            fail(QNetworkReply::ProtocolUnknownError, QStringLiteral("a request header holds a line break"));
            return;
        }
        Clock& clock = WorkerContext::current().clock();
        connectTimer_ = clock.singleShot(NasHttpClient::connectTimeout, [this] { stop(StopReason::connectTimedOut); });
        if (cancelToken_) {
            connect(cancelToken_.get(), &NasCancelToken::cancelled, this, [this] { stop(StopReason::cancelled); });
        }
        buffer_.reserve(pieceLimit_);

        if (!fresh) {
            socket_ = connections_->take(url_);
        }
        reused_ = socket_ != nullptr;
        if (!socket_) {
            socket_.reset(new QSslSocket());
            socket_->setReadBufferSize(readAhead_);
        }
        QSslSocket* const socket = socket_.get();
        connect(socket, &QIODevice::readyRead, this, [this] { readAnswer(ReadCall::readSignal); });
        connect(socket, &QAbstractSocket::disconnected, this, [this] { peerClosed(); });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError) {
                peerClosed();
                return;
            }
            failAfterWhatArrived(RawRequestText::networkErrorOf(error), socket_->errorString());
        });
        if (reused_) {
            send();
            return;
        }
        // Each request goes out at once, as Qt's own client sends them.
        connect(socket, &QAbstractSocket::connected, this,
            [this] { socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
        const QString host = url_.host();
        if (isTls(url_)) {
            connect(socket, &QSslSocket::encrypted, this, [this] { socket_->write(request_); });
            socket->setSslConfiguration(NasHttpClient::sslConfiguration());
            socket->setPeerVerifyName(host);
            socket->connectToHostEncrypted(host, static_cast<quint16>(url_.port(443)));
        } else {
            connect(socket, &QAbstractSocket::connected, this, [this] { send(); });
            socket->connectToHost(host, static_cast<quint16>(url_.port(80)));
        }
    }

    bool isEnded() const { return ended_; }

    // Awaits the end of the exchange; the awaiting coroutine resumes as the end is announced,
    // not from a later turn of the event loop.
    class EndAwaiter {
    public:
        explicit EndAwaiter(StreamExchange& exchange) : exchange_(exchange) {}
        EndAwaiter(EndAwaiter&& other) noexcept : exchange_(other.exchange_) {}
        EndAwaiter(const EndAwaiter&) = delete;
        EndAwaiter& operator=(const EndAwaiter&) = delete;
        EndAwaiter& operator=(EndAwaiter&&) = delete;
        // A coroutine destroyed while it waits is never resumed.
        ~EndAwaiter()
        {
            if (waiter_ && exchange_.waiter_ == waiter_) {
                exchange_.waiter_ = {};
            }
        }
        bool await_ready() const noexcept { return exchange_.isEnded(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept
        {
            waiter_ = waiter;
            exchange_.waiter_ = waiter;
        }
        void await_resume() const noexcept {}

    private:
        StreamExchange& exchange_;
        std::coroutine_handle<> waiter_;
    };
    EndAwaiter untilEnded() { return EndAwaiter(*this); }
    Outcome& outcome() { return outcome_; }
    // Where the answer sends the request instead; set for a redirect with a location.
    const std::optional<QUrl>& redirect() const { return redirect_; }
    // The exchange failed on a connection left by an earlier answer before any byte of an
    // answer came: the device had closed it meanwhile, so the request may go again.
    bool staleConnection() const
    {
        return reused_ && !answered_ && outcome_.stoppedBy == StopReason::none && outcome_.error != QNetworkReply::NoError;
    }

private:
    // Where readAnswer is called from.
    enum class ReadCall { readSignal, other };

    // Written and put on the wire at once: the socket's own flush waits for a later turn of the
    // event loop.
    void send()
    {
        socket_->write(request_);
        socket_->flush();
    }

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
        finish(false);
    }

    // A connection that broke off: the body bytes that came before still reach the receiver.
    void failAfterWhatArrived(QNetworkReply::NetworkError error, QString message)
    {
        if (finishing_) {
            return;
        }
        if (!buffer_.isEmpty()) {
            handOver();
        }
        fail(error, std::move(message));
    }

    void peerClosed()
    {
        if (finishing_) {
            return;
        }
        readAnswer(ReadCall::other);
        if (finishing_) {
            return;
        }
        reader_.peerClosed();
        readAnswer(ReadCall::other);
        if (!finishing_) {
            failAfterWhatArrived(QNetworkReply::RemoteHostClosedError,
                answered_ ? QStringLiteral("the device closed the connection before the end of its answer")
                          : QStringLiteral("the device closed the connection without an answer"));
        }
    }

    void readAnswer(ReadCall call)
    {
        if (finishing_ || !socket_) {
            return;
        }
        if (socket_->bytesAvailable() > 0) {
            answered_ = true;
            connectTimer_->stop();
        }
        while (!finishing_) {
            const bool took = reader_.read(*socket_, buffer_, pieceLimit_);
            if (reader_.phase() == HttpAnswerReader::Phase::malformed) {
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("the device's answer is not HTTP"));
                return;
            }
            if (reader_.headDone() && !headTaken_ && !takeHead()) {
                return;
            }
            const bool whole = reader_.phase() == HttpAnswerReader::Phase::done;
            if (!buffer_.isEmpty() && (whole || buffer_.size() >= handOff_ || buffer_.size() >= pieceLimit_)) {
                handOver();
            }
            if (finishing_) {
                return;
            }
            if (whole) {
                finish(true, call);
                return;
            }
            if (!took) {
                return;
            }
        }
    }

    // False when the head ends the exchange (a redirect).
    bool takeHead()
    {
        headTaken_ = true;
        const int status = reader_.status();
        outcome_.httpStatus = status;
        outcome_.headers = reader_.headers();
        outcome_.contentType = reader_.header("content-type");
        outcome_.declaredLength = reader_.declaredLength();
        contentRange_ = reader_.header("content-range");
        success_ = isSuccess(status);
        if (isRedirect(status)) {
            const QByteArray location = reader_.header("location");
            if (!location.isEmpty()) {
                redirect_ = url_.resolved(QUrl::fromEncoded(location));
                finish(false);
                return false;
            }
        }
        return true;
    }

    void handOver()
    {
        if (!success_) {
            outcome_.errorBytes += buffer_.left(errorBodyLimit - outcome_.errorBytes.size());
            buffer_.resize(0);
            return;
        }
        bool taken = false;
        {
            const StreamChunk chunk {buffer_, outcome_.received, outcome_.declaredLength.value_or(-1),
                outcome_.httpStatus.value_or(0), contentRange_};
            outcome_.received += buffer_.size();
            taken = receiver_(chunk);
        }
        // Kept for the next piece unless the receiver kept a copy of it.
        buffer_.resize(0);
        if (!taken) {
            outcome_.receiverRefused = true;
            stop(StopReason::cancelled);
        }
    }

    // The end is announced from the event loop, never inside a timer's callback or a socket's
    // signal; except that a whole answer read in a plain connection's read signal is announced
    // at once. Then the socket goes back to the pool before the awaiting coroutine resumes (its
    // next request may take it up there, as Qt allows), the pool deletes no socket meanwhile
    // (it leaves them to the event loop), and a socket not given back stays with the exchange,
    // which is deleted from the event loop. Encrypted connections keep the turn: a write inside
    // their read signal would run their encryption inside itself.
    void finish(bool whole, ReadCall call = ReadCall::other)
    {
        finishing_ = true;
        if (connectTimer_) {
            connectTimer_->stop();
        }
        if (socket_) {
            socket_->disconnect(this);
        }
        const bool reusable = whole && reader_.reusable();
        if (whole && call == ReadCall::readSignal && socket_ && socket_->mode() == QSslSocket::UnencryptedMode) {
            const StreamConnections::HandOver handOver(*connections_);
            release(reusable);
            announceEnd();
            return;
        }
        QMetaObject::invokeMethod(this, [this, reusable] {
            release(reusable);
            socket_.reset();
            announceEnd();
        }, Qt::QueuedConnection);
    }

    void release(bool reusable)
    {
        if (reusable && socket_ && socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesAvailable() == 0) {
            connections_->giveBack(url_, std::move(socket_));
        }
    }

    // The last thing the exchange does: the resumed coroutine may delete it (from the event loop).
    void announceEnd()
    {
        ended_ = true;
        if (const std::coroutine_handle<> waiter = std::exchange(waiter_, {})) {
            waiter.resume();
        }
    }

    const std::shared_ptr<StreamConnections> connections_;
    const QUrl url_;
    NasStreamGet::ChunkReceiver& receiver_;
    const qsizetype handOff_;
    const qint64 readAhead_;
    const qsizetype pieceLimit_;
    const QByteArray request_;
    const std::shared_ptr<NasCancelToken> cancelToken_;
    StreamConnections::Socket socket_;
    std::unique_ptr<ClockTimer> connectTimer_;
    HttpAnswerReader reader_;
    QByteArray buffer_;
    QByteArray contentRange_;
    Outcome outcome_;
    std::optional<QUrl> redirect_;
    bool reused_ = false;
    bool answered_ = false;
    bool headTaken_ = false;
    bool success_ = false;
    bool finishing_ = false;
    bool ended_ = false;
    std::coroutine_handle<> waiter_;
};

using ExchangeHolder = std::unique_ptr<StreamExchange, NetworkRequest::LaterDeleter>;

} // namespace

namespace SocketStream {

QCoro::Task<Outcome> fetch(PreparedRequest prepared, NasStreamGet::ChunkReceiver receiver, Sizes sizes)
{
    const std::shared_ptr<StreamConnections> connections
        = WorkerContext::current().instances().findOrCreate<StreamConnections>();
    QUrl url = prepared.url;
    int redirects = 0;
    bool fresh = false;
    while (true) {
        // Deleted from the event loop: the last thing it does is announce its end.
        const ExchangeHolder exchange(new StreamExchange(connections, url, prepared, receiver, sizes));
        exchange->start(fresh);
        co_await exchange->untilEnded();
        if (exchange->staleConnection() && !fresh) {
            fresh = true;
            continue;
        }
        fresh = false;
        Outcome outcome = std::move(exchange->outcome());
        const std::optional<QUrl> redirect = exchange->redirect();
        if (!redirect) {
            co_return outcome;
        }
        if (!sameOrigin(url, *redirect)) {
            outcome.error = QNetworkReply::InsecureRedirectError;
            outcome.errorString = QStringLiteral("Insecure redirect");
            co_return outcome;
        }
        if (++redirects >= redirectLimit) {
            outcome.error = QNetworkReply::TooManyRedirectsError;
            outcome.errorString = QStringLiteral("Too many redirects");
            co_return outcome;
        }
        url = *redirect;
    }
}

} // namespace SocketStream

#include "socket_stream.moc"

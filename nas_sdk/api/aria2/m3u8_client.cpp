/*
 * Sends one JSON POST to the merge service and turns the reply into JSON or a NasM3u8Error. post()
 * first builds the address from the device's origin and the stored session, then posts through the
 * worker's QNetworkAccessManager and waits under a silence timer. Afterwards it tests the outcome
 * in a fixed order: silence, no HTTP status, a status outside 2xx, a transfer error, and at last
 * the body. That order decides which error kind the caller sees.
 */
#include "nas_sdk/api/aria2/m3u8_client.h"

#include "nas_sdk/network/network_request.h"
#include "nas_sdk/util/json_depth.h"

#include "nas_sdk/api/aria2/nas_m3u8_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/answer_body.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/network/request_url.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <optional>
#include <utility>

using Json = M3u8Client::Json;

namespace {

using NetworkRequest::ReplyHolder;

struct Session {
    QString sid;
    QString nas;
};

// The stored user's session; empty texts when nobody is signed in or the row cannot be read.
QCoro::Task<Session> storedSession()
{
    const std::shared_ptr<SessionSource> source = SessionSource::current();
    QCoro::Task<Result<SessionSource::CurrentUser, QString>> reading = source->currentUser();
    const Result<SessionSource::CurrentUser, QString> user = co_await std::move(reading);
    if (!user) {
        // A failed read is logged and then handled like a signed-out user: the request still goes
        // out, with empty sid and nas.
        Log::e(QStringLiteral("m3u8: cannot read the stored user: ") + user.error());
        co_return Session {};
    }
    if (!user.value()) {
        co_return Session {};
    }
    co_return Session {user.value()->sessionId, user.value()->nasSN};
}

QCoro::Task<QUrl> deviceOrigin()
{
    const std::shared_ptr<ServerManagerClient> serverManager = ServerManagerClient::current();
    QCoro::Task<std::optional<QUrl>> asking = serverManager->currentAddress();
    const std::optional<QUrl> current = co_await std::move(asking);
    if (current) {
        co_return *current;
    }
    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
    QUrl origin = endpoints->originServerUri();
    co_return origin;
}

QNetworkRequest networkRequestOf(const QUrl& url)
{
    QNetworkRequest request = NetworkRequest::to(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

Json decodedAnswer(const QByteArray& contentType, const QByteArray& bytes)
{
    // Tested before the content type, so an empty answer marked as JSON gives null instead of a
    // parse error.
    if (bytes.isEmpty()) {
        return nullptr;
    }
    if (!AnswerBody::isJsonContentType(contentType)) {
        return AnswerBody::decode(contentType, bytes);
    }
    Json parsed = JsonDepth::parse(bytes);
    // A discarded value is how the parser reports bad input here; it has to become an error before
    // the value is used.
    if (parsed.is_discarded()) {
        throw NasM3u8Error(NasM3u8Error::Kind::undecodable, std::nullopt, QStringLiteral("the answer is no JSON"));
    }
    return parsed;
}

// The merge service's address with the session.
QCoro::Task<QUrl> mergeAddress()
{
    QCoro::Task<QUrl> choosing = deviceOrigin();
    const QUrl origin = co_await std::move(choosing);
    QCoro::Task<Session> reading = storedSession();
    const Session session = co_await std::move(reading);

    // Starting from an empty QUrl keeps the origin's own path and query out: an origin with path
    // /x and query y=1 passes on just its scheme and authority, and the path becomes
    // /hlsvod/merge.
    QUrl address;
    address.setScheme(origin.scheme());
    // StrictMode takes correctly encoded text only, hence the fully encoded form. post() tests for
    // an invalid URL or an empty host before it sends.
    address.setAuthority(origin.authority(QUrl::FullyEncoded), QUrl::StrictMode);
    address.setPath(M3u8Client::mergePath);
    const Json query {{"sid", session.sid.toStdString()}, {"nas", session.nas.toStdString()}};
    co_return RequestUrl::withQuery(std::move(address), query);
}

} // namespace

std::shared_ptr<M3u8Client> M3u8Client::current()
{
    return WorkerContext::current().instances().findOrCreate<M3u8Client>();
}

M3u8Client::M3u8Client()
    : manager_(std::make_unique<QNetworkAccessManager>())
{
    // The session travels in the URL's query, so a redirect to another scheme, host or port is
    // refused rather than followed.
    manager_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

// Defined here because the header only forward-declares QNetworkAccessManager, and unique_ptr
// needs the complete type to delete it.
M3u8Client::~M3u8Client() = default;

QCoro::Task<Json> M3u8Client::post(Json body)
{
    // Kept alive while its reply runs.
    const std::shared_ptr<M3u8Client> client = current();
    QCoro::Task<QUrl> addressing = mergeAddress();
    const QUrl url = co_await std::move(addressing);
    if (!url.isValid() || url.host().isEmpty()) {
        throw NasM3u8Error(NasM3u8Error::Kind::transport, std::nullopt, QStringLiteral("no usable address"));
    }

    // With the replace handler, invalid UTF-8 in a text becomes a replacement character; the
    // default handler would make dump() throw.
    const QByteArray bytes = QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
    const std::chrono::milliseconds silence = endpoints->settings().receiveTimeout;
    const ReplyHolder reply(client->manager_->post(networkRequestOf(url), bytes));
    // The shared client's bound: nothing moving either way for that long ends the call. The
    // abort is deferred, so that the reply never finishes inside the timer's own callback.
    QObject watch;
    // Set by the timer before the abort, so that the code after the wait can tell a stall from
    // other transport errors.
    bool silent = false;
    // The queued abort has watch as its receiver. watch is declared after reply and so is
    // destroyed before it: an abort still pending at that point is discarded and cannot reach a
    // freed reply.
    const auto stop = [&silent, &watch, replyPointer = reply.get()] {
        silent = true;
        QMetaObject::invokeMethod(&watch, [replyPointer] { replyPointer->abort(); }, Qt::QueuedConnection);
    };
    const std::unique_ptr<ClockTimer> silenceTimer = WorkerContext::current().clock().singleShot(silence, stop);
    // Movement restarts the whole span, so this bounds silence and not the total time: with a
    // limit of 30 s, data arriving at 29 s moves the end to 59 s.
    const auto moved = [&silenceTimer, silence] { silenceTimer->start(silence, false); };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watch, moved);
    // A progress report of 0 bytes sent is no movement and must not extend the wait.
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &watch, [moved](qint64 sent, qint64) {
        if (sent > 0) {
            moved();
        }
    });
    co_await reply.get();
    silenceTimer->stop();
    // Comes before the other tests because an aborted reply also carries an error of its own. A
    // reply that finishes between the timer and the queued abort counts as timed out too.
    if (silent) {
        throw NasM3u8Error(NasM3u8Error::Kind::transport, std::nullopt, QStringLiteral("no answer within the time-out"));
    }

    // The attribute is invalid when no HTTP response arrived, as with a refused connection. The
    // error text can contain the address with the session, hence the redaction.
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::optional<int> status = statusAttribute.isValid() ? std::optional<int>(statusAttribute.toInt()) : std::nullopt;
    if (!status) {
        throw NasM3u8Error(NasM3u8Error::Kind::transport, std::nullopt, Redaction::redactText(reply->errorString()));
    }
    // Tested before reply->error(), since Qt reports an error for 4xx and 5xx as well: a 404 has
    // to surface as httpStatus with 404, not as transport.
    if (*status < 200 || *status > 299) {
        throw NasM3u8Error(NasM3u8Error::Kind::httpStatus, status, QString());
    }
    // The status can be 2xx and the connection still break during the body; the partial bytes are
    // then not decoded.
    if (reply->error() != QNetworkReply::NoError) {
        throw NasM3u8Error(NasM3u8Error::Kind::transport, std::nullopt, Redaction::redactText(reply->errorString()));
    }
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    Json answer = decodedAnswer(contentType, reply->readAll());
    co_return answer;
}

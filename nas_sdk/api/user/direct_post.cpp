/*
 * Sends one JSON POST with a network manager of its own, waits for the reply and sorts the result
 * into an answer or a failure text. The manager and the reply live in the coroutine until it ends.
 */
#include "nas_sdk/api/user/direct_post.h"

#include "nas_sdk/network/network_request.h"

#include "nas_sdk/network/answer_body.h"
#include "nas_sdk/network/nas_http_client.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

// The reply finishes inside one of its own signals and the manager owns it: both go only
// once control is back in the event loop.
using NetworkRequest::LaterDeleter;

QNetworkRequest jsonRequest(const QUrl& url)
{
    QNetworkRequest request = NetworkRequest::to(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

} // namespace

namespace DirectPost {

QCoro::Task<Outcome> postJson(QUrl url, nlohmann::ordered_json body)
{
    // Declared before the reply, so that it is released after it.
    const std::unique_ptr<QNetworkAccessManager, LaterDeleter> manager(new QNetworkAccessManager());
    // Invalid UTF-8 in a string is replaced; the default handler would throw instead.
    const QByteArray bytes = QByteArray::fromStdString(body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(manager->post(jsonRequest(url), bytes));

    co_await reply.get();

    Outcome outcome;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The HTTP status decides, not the reply's error: a 404 still counts as an answer, with its
    // status and body filled in and `failure` left empty.
    if (!status.isValid()) {
        outcome.failure = reply->errorString();
        co_return outcome;
    }
    outcome.httpStatus = status.toInt();
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    QCoro::Task<nlohmann::ordered_json> decoding = AnswerBody::decodeAsync(contentType, reply->readAll());
    nlohmann::ordered_json decoded = co_await std::move(decoding);
    outcome.body = std::move(decoded);
    co_return outcome;
}

} // namespace DirectPost

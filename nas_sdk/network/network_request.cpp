/*
 * Turns a prepared request into a Qt request and sends it; sendOn() builds on of() and of() on
 * to(), so they share one set of cookie, redirect and TLS settings.
 */
#include "nas_sdk/network/network_request.h"

#include "nas_sdk/network/nas_http_client.h"

#include <QNetworkAccessManager>

namespace NetworkRequest {

QNetworkRequest to(const QUrl& url)
{
    QNetworkRequest request(url);
    // Without Manual, Qt would add cookies from the manager's jar and save the answer's there.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setSslConfiguration(NasHttpClient::sslConfiguration());
    return request;
}

QNetworkRequest of(const PreparedRequest& prepared)
{
    QNetworkRequest request = to(prepared.url);
    if (!prepared.contentType.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, prepared.contentType);
    }
    // Runs after the content type is set, so an option header named Content-Type replaces it.
    for (const auto& [name, value] : prepared.option.headers) {
        request.setRawHeader(name, value);
    }
    return request;
}

QNetworkReply* sendOn(QNetworkAccessManager& manager, const PreparedRequest& prepared)
{
    const QNetworkRequest request = of(prepared);
    const QByteArray& method = prepared.method;
    // A GET or DELETE with a body falls through to sendCustomRequest(), which carries it; a HEAD's
    // body is dropped.
    if (method == "GET" && prepared.body.isEmpty()) {
        return manager.get(request);
    }
    if (method == "HEAD") {
        return manager.head(request);
    }
    if (method == "DELETE" && prepared.body.isEmpty()) {
        return manager.deleteResource(request);
    }
    return manager.sendCustomRequest(request, method, prepared.body);
}

} // namespace NetworkRequest

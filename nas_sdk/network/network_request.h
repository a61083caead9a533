#pragma once

#include "nas_sdk/network/nas_interceptor.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

// The settings every request of this client carries, whichever client sends it.
namespace NetworkRequest {

// Deletes a Qt object from its event loop (a reply finishes inside one of its own signals).
struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};
using ReplyHolder = std::unique_ptr<QNetworkReply, LaterDeleter>;

// A request to `url`: no cookie sent or kept (the session travels in the query), redirects
// followed only to the same origin (another host would receive the session), and the client's
// TLS configuration, which always verifies certificates.
QNetworkRequest to(const QUrl& url);

// The request of a prepared one: the settings above, its content type and extra headers.
QNetworkRequest of(const PreparedRequest& prepared);

// Sends a prepared request with its method and body.
QNetworkReply* sendOn(QNetworkAccessManager& manager, const PreparedRequest& prepared);

} // namespace NetworkRequest

#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QNetworkReply>

struct PreparedRequest;

// What the requests written straight on a socket share: their headers, and the reply error a
// socket error stands for.
namespace RawRequestText {

// The request's own headers and its content type, each on its line; false (and nothing written)
// when a name or value holds a line break.
bool appendHeaders(QByteArray& bytes, const PreparedRequest& prepared);

QNetworkReply::NetworkError networkErrorOf(QAbstractSocket::SocketError error);

} // namespace RawRequestText

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QNetworkReply>
#include <QString>

#include <optional>

// Reading the session cookies set by a sign-in answer: the value from the first Set-Cookie
// header for the cookie, without its attributes (Path, HttpOnly ...).
namespace SetCookie {

// Every Set-Cookie value of the headers, in order (one entry per cookie line).
QList<QByteArray> headerValues(const QList<QNetworkReply::RawHeaderPair>& headers);

// The value of cookie `name` in the first of the Set-Cookie values that sets it to a value
// that is not empty; none when none does.
std::optional<QString> valueOf(const QList<QByteArray>& setCookieValues, QByteArrayView name);

// The session id (cookie "sessionid").
std::optional<QString> sid(const QList<QByteArray>& setCookieValues);
// The device serial (cookie "serial").
std::optional<QString> nas(const QList<QByteArray>& setCookieValues);

} // namespace SetCookie

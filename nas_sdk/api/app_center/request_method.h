#pragma once

#include <QByteArray>
#include <QString>

// The HTTP methods of the app-centre requests.
enum class RequestMethod { get, post };

// "GET", "POST".
QByteArray httpMethodOf(RequestMethod method);
// The value's text form, as the logs write it: "RequestMethod.get", "RequestMethod.post".
QString toString(RequestMethod method);

#pragma once

#include <QString>
#include <QUrl>

// The origin of the device address in use, for addresses that an image view, a player or the
// avatar fetch by themselves.
namespace DeviceOrigin {

// The origin of the server manager's current direct address, or of the worker's default origin
// when there is none (no server manager in this worker, or none learnt yet).
QString current();

// "scheme://host" plus ":port" when the port is not the scheme's default; never a trailing "/".
QString of(const QUrl& address);

} // namespace DeviceOrigin

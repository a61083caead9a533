#pragma once

#include "nas_sdk/network/nas_request.h"

#include <QCoro/QCoroTask>
#include <QUrl>

// The reachability probe of one candidate address.
namespace ServerProbe {

// GET address + "/orvanas/user/isHomeNas" with `t` = the worker clock's time in microseconds,
// on the shared client. Its failures start no further probe.
QCoro::Task<NasAnswer> isHomeNas(const QUrl& address);

} // namespace ServerProbe

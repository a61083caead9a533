/*
 * Builds a single GET request from a candidate address and passes the client's answer on, leaving
 * its reading to the caller.
 */
#include "nas_sdk/server/server_probe.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

namespace ServerProbe {

QCoro::Task<NasAnswer> isHomeNas(const QUrl& address)
{
    NasRequest request;
    request.method = "GET";
    // Only the origin is kept: an address ending in :5001/x?y=1 is asked at
    // :5001/orvanas/user/isHomeNas.
    request.path = address.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                   + QStringLiteral("/orvanas/user/isHomeNas");
    request.query = {{"t", std::to_string(WorkerContext::current().clock().nowMs() * 1000)}};
    request.option.reprobeOnFailure = false;
    return NasHttp::send(std::move(request));
}

} // namespace ServerProbe

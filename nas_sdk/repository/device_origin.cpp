/*
 * Reduces an address to its origin in one normal form, so that origins can be compared as plain
 * text.
 */
#include "nas_sdk/repository/device_origin.h"

#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/server/server_manager.h"

namespace {

int defaultPortOf(const QString& scheme)
{
    if (scheme == QLatin1String("http")) {
        return 80;
    }
    if (scheme == QLatin1String("https")) {
        return 443;
    }
    // QUrl::port() also gives -1 for an address without a port, so setPort(-1) then changes
    // nothing.
    return -1;
}

} // namespace

namespace DeviceOrigin {

QString current()
{
    if (const std::shared_ptr<ServerManager> serverManager = ServerManager::instance()) {
        return of(serverManager->direct());
    }
    return of(NasEndpoints::current()->originServerUri());
}

QString of(const QUrl& address)
{
    QUrl origin = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (origin.port() == defaultPortOf(origin.scheme())) {
        origin.setPort(-1);
    }
    return origin.toString(QUrl::FullyEncoded);
}

} // namespace DeviceOrigin

/*
 * Tells a worker what kind of network the computer is on, through a source looked up in the
 * worker's own context. install() puts a source in the same place current() searches, while the
 * default factory is shared by the process and is consulted only when that search finds nothing.
 */
#include "nas_sdk/network/network_connectivity.h"

#include "nas_sdk/util/process_default.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QThread>

#include <utility>

namespace {

NetworkConnectivity systemConnectivity()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || application->thread() != QThread::currentThread()) {
        return NetworkConnectivity::wifi;
    }
    // Once a backend is loaded the instance exists and later calls skip the loading; after a
    // failed load each call tries again.
    if (QNetworkInformation::instance() == nullptr && !QNetworkInformation::loadDefaultBackend()) {
        return NetworkConnectivity::wifi;
    }
    const QNetworkInformation* information = QNetworkInformation::instance();
    if (information == nullptr) {
        return NetworkConnectivity::wifi;
    }
    // Only Disconnected counts as offline. Local or Site reachability goes on to the medium check,
    // so a wired LAN without internet reads as wifi, not none.
    if (information->reachability() == QNetworkInformation::Reachability::Disconnected) {
        return NetworkConnectivity::none;
    }
    if (information->transportMedium() == QNetworkInformation::TransportMedium::Cellular) {
        return NetworkConnectivity::mobile;
    }
    return NetworkConnectivity::wifi;
}

} // namespace

QString toString(NetworkConnectivity connectivity)
{
    switch (connectivity) {
    case NetworkConnectivity::none:
        return QStringLiteral("none");
    case NetworkConnectivity::mobile:
        return QStringLiteral("mobile");
    case NetworkConnectivity::wifi:
        // Leaves the switch for the final return, which also covers a value outside the
        // enumerators.
        break;
    }
    return QStringLiteral("wifi");
}

std::shared_ptr<NetworkConnectivitySource> NetworkConnectivitySource::current()
{
    return WorkerContext::current().instances().findOrCreate<NetworkConnectivitySource>(
        []() -> std::shared_ptr<NetworkConnectivitySource> {
            if (auto made = ProcessDefault<NetworkConnectivitySource>::make()) {
                return made;
            }
            return std::make_shared<SystemNetworkConnectivity>();
        });
}

void NetworkConnectivitySource::setDefaultFactory(Factory factory)
{
    ProcessDefault<NetworkConnectivitySource>::set(std::move(factory));
}

void NetworkConnectivitySource::install(std::shared_ptr<NetworkConnectivitySource> source)
{
    WorkerContext::current().instances().put<NetworkConnectivitySource>(std::move(source));
}

QCoro::Task<NetworkConnectivity> FixedNetworkConnectivity::checkConnectivity()
{
    co_return connectivity_;
}

QCoro::Task<NetworkConnectivity> SystemNetworkConnectivity::checkConnectivity()
{
    // Nothing is awaited before the check, so it runs on the caller's thread, which
    // systemConnectivity() compares with the application's.
    co_return systemConnectivity();
}

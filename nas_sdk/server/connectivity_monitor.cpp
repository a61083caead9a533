/*
 * Holds a list of links behind a mutex and signals when the list really changes.
 * SystemConnectivityMonitor fills it from QNetworkInformation: the constructor loads the backend
 * and takes the first reading. Later reachability or medium signals lead through refresh() and
 * linksOf() to updateLinks(), which compares, stores and emits.
 */
#include "nas_sdk/server/connectivity_monitor.h"

#include <QNetworkInformation>

ConnectivityMonitor::ConnectivityMonitor(QList<LinkKind> initial, QObject* parent)
    : QObject(parent)
    , links_(std::move(initial))
{
}

QList<LinkKind> ConnectivityMonitor::currentLinks() const
{
    const std::lock_guard lock(mutex_);
    return links_;
}

void ConnectivityMonitor::updateLinks(const QList<LinkKind>& links)
{
    {
        const std::lock_guard lock(mutex_);
        if (links_ == links) {
            return;
        }
        links_ = links;
    }
    // Emitted after the lock is released, because a directly connected slot may call
    // currentLinks(), which would deadlock on this non-recursive mutex.
    emit linksChanged(links);
}

namespace {

QList<LinkKind> linksOf(const QNetworkInformation* information)
{
    if (information == nullptr || information->reachability() == QNetworkInformation::Reachability::Unknown) {
        return {LinkKind::other};
    }
    // Reachability is asked before the medium, so a disconnected computer gives none whatever
    // medium is still reported.
    if (information->reachability() == QNetworkInformation::Reachability::Disconnected) {
        return {LinkKind::none};
    }
    switch (information->transportMedium()) {
    case QNetworkInformation::TransportMedium::Cellular:
        return {LinkKind::mobile};
    case QNetworkInformation::TransportMedium::WiFi:
        return {LinkKind::wifi};
    case QNetworkInformation::TransportMedium::Ethernet:
        return {LinkKind::ethernet};
    default:
        return {LinkKind::other};
    }
}

const QNetworkInformation* loadedInformation()
{
    // instance() stays null until a backend has been loaded, and remains null when loading fails;
    // linksOf() then gives other.
    if (QNetworkInformation::instance() == nullptr) {
        QNetworkInformation::loadDefaultBackend();
    }
    return QNetworkInformation::instance();
}

} // namespace

SystemConnectivityMonitor::SystemConnectivityMonitor(QObject* parent)
    : ConnectivityMonitor(linksOf(loadedInformation()), parent)
{
    if (const QNetworkInformation* information = QNetworkInformation::instance()) {
        connect(information, &QNetworkInformation::reachabilityChanged, this, [this] { refresh(); });
        connect(information, &QNetworkInformation::transportMediumChanged, this, [this] { refresh(); });
    }
}

void SystemConnectivityMonitor::refresh()
{
    updateLinks(linksOf(QNetworkInformation::instance()));
}

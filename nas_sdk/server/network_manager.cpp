/*
 * Keeps one worker's view of the computer's links and passes changes between workers. In the UI
 * worker, a monitor signal reaches onLinksChanged(), which stores the links, emits, fires a bus
 * event and messages the registered listeners. In another worker, the constructor looks up the UI
 * worker's port and registers its own; further links then arrive as messages in onMessage().
 * Because that lookup happens once, the UI worker's manager has to be registered before the others
 * are constructed.
 */
#include "nas_sdk/server/network_manager.h"

#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/notification/network_change_event.h"
#include "nas_sdk/server/server_manager_messages.h"
#include "nas_sdk/util/uuid.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_messages.h"

std::shared_ptr<NetworkManager> NetworkManager::instance()
{
    return std::dynamic_pointer_cast<NetworkManager>(NetworkConnectivitySource::current());
}

NetworkManager::NetworkManager(std::shared_ptr<ConnectivityMonitor> monitor)
    : monitor_(std::move(monitor))
{
}

QCoro::Task<NetworkConnectivity> NetworkManager::checkConnectivity()
{
    if (monitor_) {
        results_ = monitor_->currentLinks();
    }
    co_return connectivity();
}

bool NetworkManager::connective() const
{
    // An empty list therefore counts as connected, and connectivityOf() reads it as wifi.
    return !(results_.size() == 1 && results_.front() == LinkKind::none);
}

bool NetworkManager::connectiveMobile() const
{
    return results_.contains(LinkKind::mobile);
}

NetworkConnectivity NetworkManager::connectivity() const
{
    return connectivityOf(results_);
}

NetworkConnectivity NetworkManager::connectivityOf(const QList<LinkKind>& links)
{
    if (links.size() == 1 && links.front() == LinkKind::none) {
        return NetworkConnectivity::none;
    }
    return links.contains(LinkKind::mobile) ? NetworkConnectivity::mobile : NetworkConnectivity::wifi;
}

NetworkManagerImpl::NetworkManagerImpl(std::shared_ptr<ConnectivityMonitor> monitor)
    : NetworkManager(std::move(monitor))
    , uiWorker_(WorkerContext::current().isUiWorker())
    , clientId_(Uuid::v4())
    , receivePort_([this](const PortMessage& message) { onMessage(message); })
{
    // Read in the UI worker and in the others alike, so that results_ is filled before the first
    // signal or message; currentLinks() locks, which allows the read from this thread.
    if (monitor_) {
        results_ = monitor_->currentLinks();
    }
    if (uiWorker_) {
        PortRegistry::registerPort(ServerManagerPorts::networkManager, receivePort_.sendPort());
        if (monitor_) {
            connect(monitor_.get(), &ConnectivityMonitor::linksChanged, this,
                [this](const QList<LinkKind>& links) { onLinksChanged(links); });
        }
        return;
    }
    uiPort_ = PortRegistry::lookup(ServerManagerPorts::networkManager);
    if (uiPort_) {
        uiPort_->send(IsolateRegisterListener {clientId_, receivePort_.sendPort()});
    }
}

NetworkManagerImpl::~NetworkManagerImpl()
{
    if (uiWorker_) {
        PortRegistry::removeIfRegistered(ServerManagerPorts::networkManager, receivePort_.sendPort());
    }
}

void NetworkManagerImpl::onLinksChanged(const QList<LinkKind>& links)
{
    // Taken before results_ is overwritten, since connectivity() is derived from it. The new links
    // are stored even when the derived value stays the same.
    const NetworkConnectivity before = connectivity();
    results_ = links;
    if (connectivity() == before) {
        return;
    }
    emit connectivityChanged(connectivity());
    NasEventBus::fire(NetworkChangeEvent(connectivity()));
    for (const auto& [id, port] : listeners_) {
        port.send(NetworkChangeMessage {results_});
    }
}

void NetworkManagerImpl::onMessage(const PortMessage& message)
{
    if (const auto* registration = std::any_cast<IsolateRegisterListener>(&message)) {
        if (uiWorker_) {
            // Keyed by the client's id, so registering again replaces the port instead of adding a
            // second one. The immediate reply gives the newcomer the current links without waiting
            // for a change.
            listeners_[registration->id] = registration->sendPort;
            registration->sendPort.send(NetworkChangeMessage {results_});
        }
        return;
    }
    if (const auto* change = std::any_cast<NetworkChangeMessage>(&message)) {
        if (!uiWorker_) {
            results_ = change->results;
            emit connectivityChanged(connectivity());
        }
    }
}

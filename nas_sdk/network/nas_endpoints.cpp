/*
 * Reads the network settings once into the calling worker's shared instance and builds https
 * addresses from their hosts. load() opens the storage, then use() stores the settings, resets the
 * default origin and marks the instance loaded, which lets later load() calls return without
 * touching the storage.
 */
#include "nas_sdk/network/nas_endpoints.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>

std::shared_ptr<NasEndpoints> NasEndpoints::current()
{
    return WorkerContext::current().instances().findOrCreate<NasEndpoints>();
}

QCoro::Task<std::shared_ptr<NasEndpoints>> NasEndpoints::load()
{
    std::shared_ptr<NasEndpoints> endpoints = current();
    if (endpoints->loaded_) {
        co_return endpoints;
    }
    const std::shared_ptr<LocalStorageState> storage = LocalStorageState::current();
    const StorageResult<void> opened = co_await storage->ensureInitialized();
    // Without this second check, a late read would reset an origin given to setOriginServerUri()
    // during the wait.
    if (endpoints->loaded_) {
        co_return endpoints; // another request of this worker read them meanwhile
    }
    if (opened.ok() && storage->store() != nullptr) {
        endpoints->use(NasEndpointsSettings::read(*storage->store()));
    } else {
        Log::e(QStringLiteral("network settings unreadable, using the defaults: ")
               + (opened.ok() ? QStringLiteral("no settings store") : opened.error().toString()));
        // This marks the instance loaded too, so load() does not retry a failed read.
        endpoints->use(NasEndpointsSettings {});
    }
    co_return endpoints;
}

void NasEndpoints::use(NasEndpointsSettings settings)
{
    settings_ = std::move(settings);
    originServerUri_ = httpsOn(settings_.portalHost);
    loaded_ = true;
}

QUrl NasEndpoints::portalUri() const
{
    return httpsOn(settings_.portalHost);
}

QUrl NasEndpoints::cloudServiceUri() const
{
    return httpsOn(settings_.cloudServiceHost);
}

QUrl NasEndpoints::httpsOn(const QString& host)
{
    QUrl uri(QStringLiteral("https://") + host, QUrl::StrictMode);
    // So "host:8443" passes, while "host/" is refused for its path "/".
    if (!uri.isValid() || uri.host().isEmpty() || !uri.path().isEmpty() || uri.hasQuery() || uri.hasFragment()) {
        return {};
    }
    return uri;
}

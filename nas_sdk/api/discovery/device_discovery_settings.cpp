#include "nas_sdk/api/discovery/device_discovery_settings.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/storage/settings_store.h"

#include <QCoro/QCoroFuture>

#include <memory>

namespace {

// The stored text of `key`, trimmed; nothing when it is missing or blank.
std::optional<QString> storedText(const SettingsStore& store, const QString& key)
{
    const std::optional<QString> stored = store.readText(key);
    if (!stored) {
        return std::nullopt;
    }
    QString trimmed = stored->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

} // namespace

Result<DeviceDiscoverySettings, QString> DeviceDiscoverySettings::read(const SettingsStore& store)
{
    DeviceDiscoverySettings settings;
    if (const std::optional<QString> group = storedText(store, groupKey)) {
        const QHostAddress address(*group);
        if (address.isNull()) {
            return groupKey + QStringLiteral(" is no IP address: ") + *group;
        }
        settings.group = address;
    }
    if (const std::optional<QString> port = storedText(store, portKey)) {
        bool isNumber = false;
        const uint value = port->toUInt(&isNumber);
        if (!isNumber || value == 0 || value > 65535) {
            return portKey + QStringLiteral(" is no port from 1 to 65535: ") + *port;
        }
        settings.port = static_cast<quint16>(value);
    }
    return settings;
}

QCoro::Task<Result<DeviceDiscoverySettings, QString>> DeviceDiscoverySettings::load()
{
    const std::shared_ptr<LocalStorageState> storage = LocalStorageState::current();
    QFuture<StorageResult<void>> opening = storage->ensureInitialized();
    const StorageResult<void> opened = co_await std::move(opening);
    if (!opened.ok() || storage->store() == nullptr) {
        Log::e(QStringLiteral("discovery settings unreadable, using the defaults: ")
               + (opened.ok() ? QStringLiteral("no settings store") : opened.error().toString()));
        co_return DeviceDiscoverySettings {};
    }
    co_return read(*storage->store());
}

QString DeviceDiscoverySettings::toString() const
{
    return QStringLiteral("DeviceDiscoverySettings(group: ") + group.toString() + QStringLiteral(", port: ")
           + QString::number(port) + QLatin1Char(')');
}

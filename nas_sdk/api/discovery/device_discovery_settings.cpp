/*
 * Turns the stored discovery entries into a parsed group address and two ports. load() opens the
 * worker's store and hands it to read(), which starts from the defaults and overwrites a field
 * only when its key holds usable text. An unusable entry ends the reading with an error, while a
 * store that cannot be opened yields the defaults.
 */
#include "nas_sdk/api/discovery/device_discovery_settings.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/storage/settings_store.h"

#include <QCoro/QCoroFuture>

#include <memory>
#include <optional>
#include <utility>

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

// The port stored under `key`, nothing when missing or blank, an error naming the key when unusable.
Result<std::optional<quint16>, QString> storedPort(const SettingsStore& store, const QString& key)
{
    const std::optional<QString> port = storedText(store, key);
    if (!port) {
        return std::optional<quint16>();
    }
    bool isNumber = false;
    const uint value = port->toUInt(&isNumber);
    // toUInt clears the flag for text that is no number or does not fit. The range has to be
    // tested before the cast, which would cut 65616 down to port 80.
    if (!isNumber || value == 0 || value > 65535) {
        return key + QStringLiteral(" is no port from 1 to 65535: ") + *port;
    }
    return std::optional<quint16>(static_cast<quint16>(value));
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
    // The pairs hold pointers, so both ports go through the same check and the result is written
    // straight into `settings`.
    for (const auto& [key, field] : {std::pair {&portKey, &settings.port}, std::pair {&devicePortKey, &settings.devicePort}}) {
        Result<std::optional<quint16>, QString> port = storedPort(store, *key);
        if (!port.ok()) {
            return port.error();
        }
        // No value here means a missing or blank entry, so the field keeps its default.
        if (port.value()) {
            *field = *port.value();
        }
    }
    return settings;
}

QCoro::Task<Result<DeviceDiscoverySettings, QString>> DeviceDiscoverySettings::load()
{
    // The local shared_ptr keeps the storage state alive while the coroutine is suspended below.
    const std::shared_ptr<LocalStorageState> storage = LocalStorageState::current();
    QFuture<StorageResult<void>> opening = storage->ensureInitialized();
    const StorageResult<void> opened = co_await std::move(opening);
    // An opening that succeeds may still leave no store, so both are tested before the pointer is
    // followed; the log text tells the two cases apart.
    if (!opened.ok() || storage->store() == nullptr) {
        Log::e(QStringLiteral("discovery settings unreadable, using the defaults: ")
               + (opened.ok() ? QStringLiteral("no settings store") : opened.error().toString()));
        co_return DeviceDiscoverySettings {};
    }
    co_return read(*storage->store());
}

QString DeviceDiscoverySettings::deviceServer(const QString& address) const
{
    if (devicePort == defaultDevicePort) {
        return address;
    }
    return address + QLatin1Char(':') + QString::number(devicePort);
}

QString DeviceDiscoverySettings::toString() const
{
    return QStringLiteral("DeviceDiscoverySettings(group: ") + group.toString() + QStringLiteral(", port: ")
           + QString::number(port) + QStringLiteral(", device port: ") + QString::number(devicePort) + QLatin1Char(')');
}

#pragma once

#include "nas_sdk/util/result.h"

#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QString>

class SettingsStore;

// Where the discovery probe goes, as settings of the user's settings store: the address of the
// group (an IP address, "239.0.0.88" unless configured) and its UDP port (90 unless
// configured); and the port of the HTTP service of devices on the local network (80 unless
// configured). Tests and trials point them at a loopback responder and a fake device.
struct DeviceDiscoverySettings {
    static inline const QString groupKey = QStringLiteral("network/discoveryGroup");
    static inline const QString portKey = QStringLiteral("network/discoveryPort");
    static inline const QString devicePortKey = QStringLiteral("network/localDevicePort");

    static inline const QString defaultGroup = QStringLiteral("239.0.0.88");
    static constexpr quint16 defaultPort = 90;
    static constexpr quint16 defaultDevicePort = 80;

    QHostAddress group {defaultGroup};
    quint16 port = defaultPort;
    quint16 devicePort = defaultDevicePort;

    // The "host" or "host:port" of the device at `address` on the local network.
    QString deviceServer(const QString& address) const;

    // The settings stored in `store`; a missing or blank entry keeps its default. An entry that
    // is no IP address (group) or no port from 1 to 65535 (the ports) gives an error naming it, so
    // that a mistyped setting never falls back to the group silently.
    static Result<DeviceDiscoverySettings, QString> read(const SettingsStore& store);
    // The settings of the calling worker's settings store; the defaults when the store cannot
    // be opened (the failure is logged).
    static QCoro::Task<Result<DeviceDiscoverySettings, QString>> load();

    QString toString() const;

    bool operator==(const DeviceDiscoverySettings&) const = default;
};

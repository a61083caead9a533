#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class SdkNetworkWlan0;

// One interface of the device as the network page shows it, read once from its record.
struct NetworkPort {
    QString name;
    QString type;        // "bond" for the bonded interface
    qint64 index = -1;   // -1: no port number
    QString ipv4Address;
    QString ipv4Mask;
    QStringList dns;
    QString mtu;
    qint64 speed = 0;    // Mb/s
    QString duplex;
    qint64 carrier = 0;  // 1: link up
    qint64 rxSpeed = 0;  // bits per second
    qint64 txSpeed = 0;

    bool isConnected() const { return carrier == 1; }
    bool operator==(const NetworkPort&) const = default;

    // None when a member has a type the record does not allow.
    static std::optional<NetworkPort> from(const SdkNetworkWlan0& record);
};

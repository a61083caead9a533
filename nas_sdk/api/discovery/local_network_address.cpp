#include "nas_sdk/api/discovery/local_network_address.h"

#include <array>
#include <utility>

namespace LocalNetworkAddress {

bool isLocal(const QHostAddress& address)
{
    QHostAddress plain = address;
    if (plain.protocol() == QAbstractSocket::IPv6Protocol) {
        bool mapped = false;
        const quint32 ipv4 = plain.toIPv4Address(&mapped);
        if (mapped) {
            plain = QHostAddress(ipv4);
        }
    }
    if (plain.isNull()) {
        return false;
    }
    if (plain.isLoopback() || plain.isLinkLocal() || plain.isUniqueLocalUnicast()) {
        return true;
    }
    if (plain.protocol() != QAbstractSocket::IPv4Protocol) {
        return false;
    }
    static const std::array<std::pair<QHostAddress, int>, 3> privateRanges {{
        {QHostAddress(QStringLiteral("10.0.0.0")), 8},
        {QHostAddress(QStringLiteral("172.16.0.0")), 12},
        {QHostAddress(QStringLiteral("192.168.0.0")), 16},
    }};
    for (const auto& [subnet, length] : privateRanges) {
        if (plain.isInSubnet(subnet, length)) {
            return true;
        }
    }
    return false;
}

bool isLocal(const QString& text)
{
    if (text.isEmpty() || text != text.trimmed()) {
        return false;
    }
    const QHostAddress address(text);
    return !address.isNull() && isLocal(address);
}

} // namespace LocalNetworkAddress

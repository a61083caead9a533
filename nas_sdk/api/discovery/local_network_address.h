#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringView>

// Whether an address that a device reports for itself lies on a local network: a loopback
// address (127.0.0.0/8, ::1), a private one (10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16,
// fc00::/7) or a link-local one (169.254.0.0/16, fe80::/10). An IPv4 address written as an
// IPv4-mapped IPv6 address counts as that IPv4 address. Host names count as not local: they
// may resolve anywhere.
namespace LocalNetworkAddress {

bool isLocal(const QHostAddress& address);
// The text must be an IP address as it stands (no port, no brackets, no blanks).
bool isLocal(const QString& text);

// An IPv4 address in its one canonical spelling: four decimal numbers from 0 to 255 joined by
// dots, without leading zeros ("127.0.0.1"; not "0177.0.0.1", "127.1" or "2130706433", which
// the system's parsers also read as addresses).
bool isCanonicalIPv4(QStringView text);
// What a device may give as its own address: a canonical IPv4 address on a local network.
bool isDeviceAddress(const QString& text);

} // namespace LocalNetworkAddress

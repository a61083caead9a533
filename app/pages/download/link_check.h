#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Which lines of the link dialog may be handed to the device. Each non-empty line is one link:
// an http, https or ftp address, or a magnet link. The device fetches what it is given, so an
// address that names the device itself or a place only the device's own network reaches is
// never sent.
namespace link_check {

// Longest link, in UTF-8 bytes.
inline constexpr qsizetype maxLinkBytes = 8 * 1024;

enum class LinkKind {
    plain,   // http, https or ftp to a host elsewhere
    magnet,  // "magnet:?" with an "xt=urn:btih:" of 40 hex or 32 base32 characters
    refused, // anything else
};

// `deviceHosts`: the device's own addresses and names (compared without letter case).
LinkKind classify(QStringView link, const QStringList& deviceHosts);

// True for a magnet link with a well-formed BitTorrent info hash.
bool isMagnet(QStringView link);
// True for a host that names this computer or the device's own network: loopback (127/8, ::1,
// "localhost" and names below it), unspecified (0.0.0.0, ::), link-local (169.254/16, fe80::/10),
// also written as IPv4 inside IPv6.
bool isLocalHost(const QString& host);

// The links of a text, sorted by kind, in their order; lines are split at CR, LF or CR LF and
// trimmed, empty lines skipped.
struct Links {
    QStringList plain;
    QStringList magnets;
    QStringList refused;

    bool isEmpty() const { return plain.isEmpty() && magnets.isEmpty(); }
};
Links split(const QString& text, const QStringList& deviceHosts);

} // namespace link_check

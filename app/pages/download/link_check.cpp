/*
 * Sorts entered text into plain links, magnets and refused lines. split() cuts the text into lines
 * and classify() judges each: length and control characters first, then magnets, then scheme and
 * host of an ordinary URL. Links to the local machine or to one of the given device hosts are
 * refused. Hosts are judged by their written form, with no name lookup, and both sides go through
 * bareHost() first so that spelling differences do not matter.
 */
#include "app/pages/download/link_check.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace link_check {

namespace {

bool hasControlCharacter(QStringView text)
{
    for (const QChar c : text) {
        // This category includes the tab, so a tab inside a line refuses it; split() trims those
        // at the ends.
        if (c.category() == QChar::Other_Control) {
            return true;
        }
    }
    return false;
}

// Accepts both spellings of a 160-bit hash: 40 hex digits of 4 bits or 32 base32 characters of 5
// bits.
bool isHashOfLength(QStringView hash)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{40}$"));
    static const QRegularExpression base32(QStringLiteral("^[A-Za-z2-7]{32}$"));
    const QString text = hash.toString();
    return hex.match(text).hasMatch() || base32.match(text).hasMatch();
}

// A host as the device lists compare it: lower case, without brackets, port or final dot.
QString bareHost(QString host)
{
    host = host.trimmed().toLower();
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype end = host.indexOf(QLatin1Char(']'));
        // "[fe80::1]:80" has its closing bracket at 8, so the 7 characters after the opening one
        // remain: "fe80::1".
        return end < 0 ? host.mid(1) : host.mid(1, end - 1);
    }
    // "a.b:8080", but not a bare IPv6 address.
    if (host.count(QLatin1Char(':')) == 1) {
        host = host.left(host.indexOf(QLatin1Char(':')));
    }
    // A host of dots alone ends up empty, which isLocalHost() counts as local.
    while (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    return host;
}

// An address as IPv4 when it is one written inside IPv6.
QHostAddress plainAddress(const QHostAddress& address)
{
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        if (isV4) {
            return QHostAddress(v4);
        }
    }
    return address;
}

bool sameHost(const QString& host, const QString& other)
{
    if (host == other) {
        return true;
    }
    // Names do not parse as addresses, so two different names never match. Two spellings of one
    // address do, such as "::1" and "0:0:0:0:0:0:0:1".
    const QHostAddress left(host);
    const QHostAddress right(other);
    return !left.isNull() && !right.isNull() && plainAddress(left).isEqual(plainAddress(right));
}

} // namespace

bool isLocalHost(const QString& rawHost)
{
    const QString host = bareHost(rawHost);
    if (host.isEmpty()) {
        return true;
    }
    // The leading dot matters: "a.localhost" is local, "mylocalhost" is not.
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))) {
        return true;
    }
    const QHostAddress parsed(host);
    if (parsed.isNull()) {
        return false;
    }
    const QHostAddress address = plainAddress(parsed);
    if (address.isLoopback() || address.isLinkLocal()) {
        return true;
    }
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        return address.toIPv4Address() == 0;
    }
    return address.isEqual(QHostAddress(QHostAddress::AnyIPv6));
}

bool isMagnet(QStringView link)
{
    if (!link.startsWith(QLatin1String("magnet:?"), Qt::CaseInsensitive)) {
        return false;
    }
    const QStringView query = link.mid(8);
    // One xt part with a well-formed hash is enough, wherever it stands; other parts are skipped.
    for (const QStringView part : query.split(QLatin1Char('&'))) {
        if (!part.startsWith(QLatin1String("xt="), Qt::CaseInsensitive)) {
            continue;
        }
        const QStringView value = part.mid(3);
        if (value.startsWith(QLatin1String("urn:btih:"), Qt::CaseInsensitive) && isHashOfLength(value.mid(9))) {
            return true;
        }
    }
    return false;
}

LinkKind classify(QStringView link, const QStringList& deviceHosts)
{
    // The limit counts UTF-8 bytes, not characters: a Chinese character usually takes 3.
    if (link.isEmpty() || link.toUtf8().size() > maxLinkBytes || hasControlCharacter(link)) {
        return LinkKind::refused;
    }
    if (link.startsWith(QLatin1String("magnet:"), Qt::CaseInsensitive)) {
        // A malformed magnet is refused here and never tried as an ordinary URL.
        return isMagnet(link) ? LinkKind::magnet : LinkKind::refused;
    }
    const QUrl url(link.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        return LinkKind::refused;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp")) {
        return LinkKind::refused;
    }
    const QString host = bareHost(url.host());
    if (host.isEmpty() || isLocalHost(host)) {
        return LinkKind::refused;
    }
    for (const QString& device : deviceHosts) {
        const QString deviceHost = bareHost(device);
        // Blank device entries are skipped.
        if (!deviceHost.isEmpty() && sameHost(host, deviceHost)) {
            return LinkKind::refused;
        }
    }
    return LinkKind::plain;
}

Links split(const QString& text, const QStringList& deviceHosts)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    Links links;
    for (const QString& rawLine : text.split(lineBreak)) {
        // The trimmed line is what gets judged and stored. Blank lines land in no list, and
        // duplicates are kept in order.
        const QString line = rawLine.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        switch (classify(line, deviceHosts)) {
        case LinkKind::plain:
            links.plain.append(line);
            break;
        case LinkKind::magnet:
            links.magnets.append(line);
            break;
        case LinkKind::refused:
            links.refused.append(line);
            break;
        }
    }
    return links;
}

} // namespace link_check

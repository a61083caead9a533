/*
 * Classifies addresses as local or not, both parsed ones and text. Device addresses pass two
 * checks: a strict one on the spelling, then the range test on the parsed address. The text
 * overload of isLocal parses and then relies on the QHostAddress overload, so the ranges are held
 * in one place.
 */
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
    // The local IPv6 ranges have been answered above, and the table below holds IPv4 ranges only.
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

bool isCanonicalIPv4(QStringView text)
{
    int parts = 0;
    qsizetype start = 0;
    while (parts < 4) {
        qsizetype end = start;
        int value = 0;
        // Stopping after three digits keeps the value at 999 or less. A fourth digit is then found
        // where a dot or the end must be, so "1921.0.0.1" fails.
        while (end < text.size() && end - start < 3 && text[end] >= u'0' && text[end] <= u'9') {
            value = value * 10 + (text[end].unicode() - u'0');
            ++end;
        }
        const qsizetype digits = end - start;
        // A lone "0" passes, since the leading-zero rule applies only to parts of two or more
        // digits.
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == u'0')) {
            return false;
        }
        ++parts;
        if (parts == 4) {
            return end == text.size();
        }
        if (end >= text.size() || text[end] != u'.') {
            return false;
        }
        start = end + 1;
    }
    return false;
}

bool isDeviceAddress(const QString& text)
{
    // The spelling is checked first, so shortened or octal forms never reach the more lenient
    // parser in isLocal.
    return isCanonicalIPv4(text) && isLocal(text);
}

} // namespace LocalNetworkAddress

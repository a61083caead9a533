/*
 * Turns interface names into kinds by prefix and kinds into short names; as toString gives the
 * bare prefix, each kind comes back unchanged through both functions.
 */
#include "nas_sdk/struct/network_type.h"

QString toString(NetworkType type)
{
    switch (type) {
    case NetworkType::eth:
        return QStringLiteral("eth");
    case NetworkType::wlan:
        return QStringLiteral("wlan");
    case NetworkType::bond:
        return QStringLiteral("bond");
    case NetworkType::tun:
        return QStringLiteral("tun");
    }
    // Reached only by a value outside the enumerators; it gets the same fallback as an unknown
    // name.
    return QStringLiteral("eth");
}

NetworkType networkTypeFromString(QStringView name)
{
    if (name.startsWith(u"tun")) {
        return NetworkType::tun;
    }
    if (name.startsWith(u"bond")) {
        return NetworkType::bond;
    }
    if (name.startsWith(u"wlan")) {
        return NetworkType::wlan;
    }
    return NetworkType::eth;
}

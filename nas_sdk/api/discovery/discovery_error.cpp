/*
 * Renders a discovery error as text, with the name of its kind before the message.
 */
#include "nas_sdk/api/discovery/discovery_error.h"

QString toString(DiscoveryError::Kind kind)
{
    switch (kind) {
    case DiscoveryError::Kind::settings:
        return QStringLiteral("settings");
    case DiscoveryError::Kind::bind:
        return QStringLiteral("bind");
    case DiscoveryError::Kind::send:
        return QStringLiteral("send");
    // Leaves the switch, so the last return serves both this kind and a value outside the
    // enumeration.
    case DiscoveryError::Kind::ended:
        break;
    }
    return QStringLiteral("ended");
}

QString DiscoveryError::toString() const
{
    // The leading :: is needed because the member toString hides the free function here.
    return QStringLiteral("DiscoveryError(") + ::toString(kind) + QStringLiteral(", ") + message + QLatin1Char(')');
}

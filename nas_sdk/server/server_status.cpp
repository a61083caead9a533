/*
 * Turns connection states into fixed texts, one switch per enum, with the last enumerator's text
 * returned after the switch.
 */
#include "nas_sdk/server/server_status.h"

QString toString(ServerConnectivity connectivity)
{
    switch (connectivity) {
    case ServerConnectivity::none:
        return QStringLiteral("none");
    case ServerConnectivity::lan:
        return QStringLiteral("lan");
    case ServerConnectivity::wan:
        break;
    }
    return QStringLiteral("wan");
}

QString toString(ServerDisconnectType type)
{
    switch (type) {
    case ServerDisconnectType::none:
        return QStringLiteral("none");
    case ServerDisconnectType::localToNas:
        return QStringLiteral("localToNas");
    case ServerDisconnectType::localToPortal:
        return QStringLiteral("localToPortal");
    // Leaves the switch for the final return, which also covers a value outside the enum, so each
    // path returns a text.
    case ServerDisconnectType::portalToNas:
        break;
    }
    return QStringLiteral("portalToNas");
}

#pragma once

#include <QString>

// How the device is reached: not at all, over a direct address, or through the portal or relay.
enum class ServerConnectivity { none, lan, wan };

// Where the path to the device fails: nowhere, between this computer and a direct address,
// before the portal, or between the portal and the device.
enum class ServerDisconnectType { none, localToNas, localToPortal, portalToNas };

// "none", "lan", "wan".
QString toString(ServerConnectivity connectivity);
// "none", "localToNas", "localToPortal", "portalToNas".
QString toString(ServerDisconnectType type);

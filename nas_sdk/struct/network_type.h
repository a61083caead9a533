#pragma once

#include <QString>
#include <QStringView>

// The kind of one network interface of the device, told by the interface's name.
enum class NetworkType { eth, wlan, bond, tun };

// The value's name: "eth", "wlan", "bond" or "tun".
QString toString(NetworkType type);

// The kind of the interface called `name`, by the start of the name (letter case counts):
// "tun..." is tun, "bond..." is bond, "wlan..." is wlan, anything else (the empty name too) eth.
NetworkType networkTypeFromString(QStringView name);

/*
 * Copies one SDK interface record into a plain NetworkPort value, turning an exception from the
 * record into an empty result.
 */
#include "app/pages/setting/network/network_port.h"

#include "nas_sdk/struct/sdk_device_setting_records.h"

#include <exception>

std::optional<NetworkPort> NetworkPort::from(const SdkNetworkWlan0& record)
{
    // The port is filled locally, so a throw at mtu(), say, drops the fields already copied and no
    // half-filled port gets out.
    try {
        NetworkPort port;
        port.name = record.name();
        port.type = record.type();
        port.index = record.index();
        port.ipv4Address = record.ipv4_addr();
        port.ipv4Mask = record.ipv4_mask();
        port.dns = record.dnsL();
        port.mtu = record.mtu();
        port.speed = record.speed();
        port.duplex = record.duplex();
        port.carrier = record.carrier();
        port.rxSpeed = record.rxSpeed();
        port.txSpeed = record.txSpeed();
        return port;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

#pragma once

#include <memory>
#include <string>
#include <string_view>

class DeviceStateEndpoints;
class FakeDevice;
struct NetworkMotion;

// The network page's side of the device over the ports of DeviceStateEndpoints: rates that move
// on every read of "/network/getNetworkConfig2", the cable of the second port of a dual-port
// model, and the switch into and out of the bonded interface ("/network/enableBondMode6",
// "/network/disableBondMode6", the administrator's; a single-port model or a single cable is
// refused). The switch is answered and takes effect at once on the same port.
class NetworkEndpoints {
public:
    NetworkEndpoints(FakeDevice& device, DeviceStateEndpoints& deviceState);
    NetworkEndpoints(const NetworkEndpoints&) = delete;
    NetworkEndpoints& operator=(const NetworkEndpoints&) = delete;
    ~NetworkEndpoints();

    void setSecondCable(bool plugged);
    // Typed commands: "cable eth1 out|in", "wifi on|off", "slow N" (network answers after N
    // seconds; 0 ends it). The reply to print, "" when the line is none of these.
    std::string command(std::string_view line);
    static std::string helpText();

private:
    FakeDevice& device_;
    std::shared_ptr<NetworkMotion> motion_;
};

#pragma once

#include "tests/support/fake_device/device_state.h"

#include <atomic>
#include <memory>
#include <string>

class FakeDevice;

// The device's own status and settings endpoints over one DeviceState: "/misc/getSystemStatus",
// "/misc/getPerformanceParameters", "/misc/getHardwareInfo", "/misc/getUnitStatus",
// "/misc/setUnitStatus", "/misc/getFanSpeed", "/misc/setFanSpeed", "/misc/nasReboot",
// "/misc/nasShutdown", "/disk/getDiskList" and "/network/getNetworkConfig2". Power, fan and
// unit changes are the administrator's: a member is answered "MSG_PERMISSION_ERR". While the
// state is away (restarting or off) the device answers no request at all.
class DeviceStateEndpoints {
public:
    // The model the device reports unless told otherwise.
    static constexpr const char* defaultModel = "Dravik 1";

    DeviceStateEndpoints(FakeDevice& device, std::string model = defaultModel);
    DeviceStateEndpoints(const DeviceStateEndpoints&) = delete;
    DeviceStateEndpoints& operator=(const DeviceStateEndpoints&) = delete;

    DeviceState& state() { return *state_; }
    const DeviceState& state() const { return *state_; }
    // Whether the signed-in account is the administrator; at first, whether its user id is the
    // administrator's ("U1000").
    void setAdministrator(bool administrator) { *administrator_ = administrator; }
    bool isAdministrator() const { return *administrator_; }
    // For endpoints of other services over the same device, which may outlive these.
    std::shared_ptr<DeviceState> sharedState() const { return state_; }
    std::shared_ptr<const std::atomic<bool>> sharedAdministrator() const { return administrator_; }

private:
    void addReads(FakeDevice& device);
    void addChanges(FakeDevice& device);

    // Shared with the device's routes and away check, which outlive these endpoints.
    std::shared_ptr<DeviceState> state_;
    std::shared_ptr<std::atomic<bool>> administrator_;
};

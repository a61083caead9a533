#pragma once

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <string>

class FakeDevice;

// The device side of the device list's flows on a fake device: the password reset by code or by
// user name, the short status asked before a reset, the administrator's password change of
// another account, and sign-out. Each answers success unless scripted otherwise. Safe to script
// from the test's thread while the device serves.
class CloudDeviceEndpoints {
public:
    explicit CloudDeviceEndpoints(FakeDevice& device);
    CloudDeviceEndpoints(const CloudDeviceEndpoints&) = delete;
    CloudDeviceEndpoints& operator=(const CloudDeviceEndpoints&) = delete;

    // The msg of a refused "/user/resetPwd"; none: accepted.
    void setResetRefusal(std::optional<std::string> msg);
    // The msg of a refused "/user/subAccountPwd"; none: accepted.
    void setSubAccountRefusal(std::optional<std::string> msg);
    // The data of "/misc/getSimpleSystemStatus"; none: refused with MSG_INTERNAL_ERR.
    void setSimpleStatus(std::optional<nlohmann::ordered_json> data);

private:
    mutable std::mutex mutex_;
    std::optional<std::string> resetRefusal_;
    std::optional<std::string> subAccountRefusal_;
    std::optional<nlohmann::ordered_json> simpleStatus_;
};

/*
 * Registers four open routes, three of which answer from optional values kept under mutex_. The
 * setters replace those values under the same lock, so a change takes effect with the next request
 * that reads it. The handlers look at no part of the request. Those three keep a pointer to this
 * object, so it has to outlive the device's serving.
 */
#include "tests/support/fake_device/cloud_device_endpoints.h"

#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"

CloudDeviceEndpoints::CloudDeviceEndpoints(FakeDevice& device)
{
    const RouteOptions open {RouteAccess::open};
    // An empty optional means accepted and gives empty data; a set one becomes the msg of the
    // failure. The handlers capture this helper by copy because they run after the constructor has
    // returned.
    const auto refusalOr = [](const std::optional<std::string>& refusal) {
        return refusal ? DeviceEnvelope::failure(*refusal) : DeviceEnvelope::success(nlohmann::ordered_json::object());
    };
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/resetPwd")),
        [this, refusalOr](const DeviceRequest&) {
            const std::lock_guard lock(mutex_);
            return refusalOr(resetRefusal_);
        },
        open);
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/subAccountPwd")),
        [this, refusalOr](const DeviceRequest&) {
            const std::lock_guard lock(mutex_);
            return refusalOr(subAccountRefusal_);
        },
        open);
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getSimpleSystemStatus")),
        [this](const DeviceRequest&) {
            const std::lock_guard lock(mutex_);
            // Empty means the reverse here: until setSimpleStatus() supplies data, the request
            // fails.
            return simpleStatus_ ? DeviceEnvelope::success(*simpleStatus_) : DeviceEnvelope::failure(DeviceCodes::internalError);
        },
        open);
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/user/logout")),
        [](const DeviceRequest&) { return DeviceEnvelope::success(nlohmann::ordered_json::object()); }, open);
}

void CloudDeviceEndpoints::setResetRefusal(std::optional<std::string> msg)
{
    const std::lock_guard lock(mutex_);
    resetRefusal_ = std::move(msg);
}

void CloudDeviceEndpoints::setSubAccountRefusal(std::optional<std::string> msg)
{
    const std::lock_guard lock(mutex_);
    subAccountRefusal_ = std::move(msg);
}

void CloudDeviceEndpoints::setSimpleStatus(std::optional<nlohmann::ordered_json> data)
{
    const std::lock_guard lock(mutex_);
    simpleStatus_ = std::move(data);
}

/*
 * Connects a DeviceState to the fake device's HTTP routes. The constructor creates the state,
 * fills in disk totals from the user record, then registers the reads, the changes and the check
 * that tells the device when to stay silent. Reads wrap the state's JSON in a success envelope;
 * changes first pass an administrator check and then validate the body. Handlers hold shared
 * pointers to the state and the administrator flag, so they do not depend on this object's
 * lifetime.
 */
#include "tests/support/fake_device/device_state_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"

#include <optional>

namespace {

using Json = nlohmann::ordered_json;

// An integer member of a JSON body; none when it is missing or no integer.
std::optional<std::int64_t> integerIn(const std::optional<Json>& body, const char* key)
{
    // The order matters: the key must be known to exist before it is indexed, because indexing a
    // const JSON object with a missing key is undefined. A text "5" and a fractional 5.0 both
    // count as no integer.
    if (!body.has_value() || !body->is_object() || !body->contains(key) || !(*body)[key].is_number_integer()) {
        return std::nullopt;
    }
    return (*body)[key].get<std::int64_t>();
}

} // namespace

DeviceStateEndpoints::DeviceStateEndpoints(FakeDevice& device, std::string model)
    : state_(std::make_shared<DeviceState>(device.storage().clock(), std::move(model), device.options().serial.toStdString()))
    , administrator_(std::make_shared<std::atomic<bool>>(device.options().uname == QStringLiteral("U1000")))
{
    const auto record = device.userRecord();
    // Both totals must be integers, or neither is used and the state keeps its own defaults; a
    // lone figure would not match the other default.
    if (record.value("disksize_mbytes", Json()).is_number_integer() && record.value("diskfree_mbytes", Json()).is_number_integer()) {
        state_->setDiskTotals(record["disksize_mbytes"].get<std::int64_t>(), record["diskfree_mbytes"].get<std::int64_t>());
    }
    addReads(device);
    addChanges(device);
    // Captures the shared state rather than this object, so the check still works once the
    // endpoints are gone.
    device.setAwayWhile([state = state_] { return state->isAway(); });
}

void DeviceStateEndpoints::addReads(FakeDevice& device)
{
    // The reference to the device serves only the registration; the stored handler keeps just the
    // data function. That function runs on each request, so an answer shows the state of that
    // moment.
    const auto read = [&device](const char* path, std::function<Json()> data) {
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath(path)),
            [data = std::move(data)](const DeviceRequest&) { return DeviceEnvelope::success(data()); });
    };
    const std::shared_ptr<DeviceState> state = state_;
    read("/misc/getSystemStatus", [state] { return state->systemStatus(); });
    read("/misc/getPerformanceParameters", [state] { return state->performance(); });
    read("/misc/getHardwareInfo", [state] { return state->hardware(); });
    read("/misc/getUnitStatus", [state] { return state->unitStatus(); });
    read("/misc/getFanSpeed", [state] { return state->fanSpeed(); });
    read("/disk/getDiskList", [state] { return state->diskList(); });
    read("/network/getNetworkConfig2", [state] { return state->networkConfig(); });
}

void DeviceStateEndpoints::addChanges(FakeDevice& device)
{
    const std::shared_ptr<DeviceState> state = state_;
    const auto change = [administrator = administrator_, &device](const char* path,
                            std::function<DeviceAnswer(const std::optional<Json>&)> apply) {
        device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath(path)),
            [administrator, apply = std::move(apply)](const DeviceRequest& request) {
                // Read on each request, so a switch of account type applies from the next one. It
                // comes before the body is looked at, so a member gets the permission error even
                // for a bad body.
                if (!*administrator) {
                    return DeviceEnvelope::failure(DeviceCodes::permissionError);
                }
                return apply(request.request.jsonBody());
            });
    };
    change("/misc/setUnitStatus", [state](const std::optional<Json>& body) {
        const auto light = integerIn(body, "light");
        const auto diskSleep = integerIn(body, "disk_sleep");
        // One usable setting is enough. If the other is missing or of the wrong type, it is left
        // unchanged and not reported.
        if (!light.has_value() && !diskSleep.has_value()) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        state->setUnits(light, diskSleep);
        return DeviceEnvelope::success(Json::object());
    });
    change("/misc/setFanSpeed", [state](const std::optional<Json>& body) {
        const auto speed = integerIn(body, "speed");
        // Both ends are allowed: 0 and 100 are accepted, -1 and 101 are refused, and a refused
        // speed leaves the old one in place.
        if (!speed.has_value() || *speed < 0 || *speed > 100) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        state->setFanSpeed(*speed);
        // Answers with the stored speed read back from the state, unlike the other changes, which
        // answer with an empty object.
        return DeviceEnvelope::success(state->fanSpeed());
    });
    // Answered first; the device goes away from the next request on.
    change("/misc/nasReboot", [state](const std::optional<Json>&) {
        state->restart();
        return DeviceEnvelope::success(Json::object());
    });
    change("/misc/nasShutdown", [state](const std::optional<Json>&) {
        state->shutDown();
        return DeviceEnvelope::success(Json::object());
    });
}

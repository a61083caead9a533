/*
 * Answers the device's task requests: the state of one task, its cancellation and the list of
 * those still running. Each handler takes the storage lock, moves the storage forward so that
 * steps already due have run, and then asks the task book. addTo() registers the handlers as GET
 * routes.
 */
#include "tests/support/fake_device/device_task_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"

namespace {

using Json = nlohmann::ordered_json;

DeviceAnswer detail(FakeDevice& device, const DeviceRequest& request)
{
    const auto id = request.request.queryValue("task");
    if (!id.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    // The lock is held until the answer has been built, because the task book does no locking of
    // its own and advance() changes what detail() reads.
    const auto held = storage.lock();
    storage.advance();
    auto state = storage.tasks().detail(*id, storage.clock().nowMs());
    if (!state.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::notFound);
    }
    return DeviceEnvelope::success(std::move(*state));
}

DeviceAnswer cancel(FakeDevice& device, const DeviceRequest& request)
{
    const auto id = request.request.queryValue("task");
    if (!id.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    // detail() serves here as the test for an unknown id. The result of cancel() is dropped, so a
    // known task that has already ended still gets a success answer.
    if (!storage.tasks().detail(*id, storage.clock().nowMs()).has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::notFound);
    }
    storage.tasks().cancel(*id);
    return DeviceEnvelope::success(Json::object());
}

DeviceAnswer running(FakeDevice& device)
{
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    return DeviceEnvelope::success(storage.tasks().running(storage.clock().nowMs()));
}

} // namespace

namespace DeviceTaskEndpoints {

void addTo(FakeDevice& device)
{
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/task/getTempTaskDetail")),
        [&device](const DeviceRequest& request) { return detail(device, request); });
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/task/cancelTempTask")),
        [&device](const DeviceRequest& request) { return cancel(device, request); });
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/task/getOperationTaskList")),
        [&device](const DeviceRequest&) { return running(device); });
}

} // namespace DeviceTaskEndpoints

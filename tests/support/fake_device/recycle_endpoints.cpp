/*
 * Answers the recycle bin requests: each handler takes its parameters from the query or JSON body,
 * works on the bin of the DeviceStorage and wraps the outcome in a DeviceEnvelope. Where there are
 * parameters, their form is checked before the storage lock is taken, so a malformed request
 * leaves the storage untouched. The lock is then held until the handler returns, and addTo ties
 * the handlers to their paths.
 */
#include "tests/support/fake_device/recycle_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/request_fields.h"

#include <QFileInfo>

namespace {

using Json = nlohmann::ordered_json;
using namespace RequestFields;

constexpr std::int64_t kDefaultPageSize = 200;

DeviceAnswer list(FakeDevice& device, const DeviceRequest& request)
{
    const auto page = count(request.request, "page", 0);
    const auto size = count(request.request, "size", kDefaultPageSize);
    // `count` has already turned negative or malformed numbers into none, but zero passes it, so a
    // size of 0 is refused here. Without any query the values are page 0 and size 200.
    if (!page.has_value() || !size.has_value() || *size == 0 || *page > 1'000'000'000) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    return DeviceEnvelope::success(storage.bin().page(*page, *size));
}

DeviceAnswer restore(FakeDevice& device, const DeviceRequest& request)
{
    const auto body = objectBody(request.request);
    const auto target = body ? text(*body, "dst_dir") : std::nullopt;
    const auto ids = body ? integers(*body, "recycle_idL") : std::nullopt;
    if (!target.has_value() || !ids.has_value() || ids->empty()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.advance();
    // Tested before the target folder is resolved, so a disk that refuses writes answers
    // diskWriteDisable even when `dst_dir` is wrong too.
    if (storage.writesRefused()) {
        return DeviceEnvelope::failure(DeviceCodes::diskWriteDisable);
    }
    const auto folder = storage.folder().resolve(target->toStdString());
    if (!folder.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::permissionError);
    }
    // A path can resolve without existing, so the folder must be looked up on disk before anything
    // is moved into it.
    if (!QFileInfo(folder->localPath).isDir()) {
        return DeviceEnvelope::failure(DeviceCodes::notFound);
    }
    bool all = true;
    for (const std::int64_t id : *ids) {
        // `restore` stands left of `&&` so that it runs for every id, even after a failure. With
        // ids 7, 8 and 9 where 8 fails, 9 is still restored and the answer is notFound.
        all = storage.bin().restore(id, folder->localPath) && all;
    }
    storage.changed();
    return all ? DeviceEnvelope::success(Json::object()) : DeviceEnvelope::failure(DeviceCodes::notFound);
}

DeviceAnswer removeForGood(FakeDevice& device, const DeviceRequest& request)
{
    const auto body = objectBody(request.request);
    const auto ids = body ? integers(*body, "recycle_idL") : std::nullopt;
    // Unlike restoring, an empty id list is accepted here and ends in success with nothing
    // removed.
    if (!ids.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    for (const std::int64_t id : *ids) {
        storage.bin().remove(id);
    }
    return DeviceEnvelope::success(Json::object());
}

DeviceAnswer clear(FakeDevice& device)
{
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    storage.bin().clear();
    return DeviceEnvelope::success(Json::object());
}

} // namespace

namespace RecycleEndpoints {

// The handlers keep a reference to `device`, so it must outlive the routes registered here.
void addTo(FakeDevice& device)
{
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/recycle/getAll")),
        [&device](const DeviceRequest& request) { return list(device, request); });
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/recycle/restore")),
        [&device](const DeviceRequest& request) { return restore(device, request); });
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/recycle/rm")),
        [&device](const DeviceRequest& request) { return removeForGood(device, request); });
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/recycle/clearAll")),
        [&device](const DeviceRequest&) { return clear(device); });
}

} // namespace RecycleEndpoints

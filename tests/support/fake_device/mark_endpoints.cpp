/*
 * Turns five POST routes into changes of the marks a fake device keeps for entries of its served
 * space. Each route pairs a body key with a small mark function; one shared handler reads the
 * path, resolves it, checks the entry on disk and then runs that function under the storage lock.
 * A request refused at any of these steps leaves the marks untouched.
 */
#include "tests/support/fake_device/mark_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/device_storage.h"
#include "tests/support/fake_device/fake_device.h"

#include <QFileInfo>

#include <functional>
#include <optional>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

std::optional<QString> textOf(const std::optional<Json>& body, const char* key)
{
    // The type is tested too, because get<std::string>() throws on a number or null; such a value
    // counts as absent.
    if (!body.has_value() || !body->is_object() || !body->contains(key) || !body->at(key).is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(body->at(key).get<std::string>());
}

// Applies `mark` to the entry the body's `key` names, when it is an existing entry of the space.
DeviceAnswer marked(FakeDevice& device, const DeviceRequest& request, const char* key, bool foldersOnly,
    const std::function<void(EntryMarks&, const QString&)>& mark)
{
    const std::optional<QString> path = textOf(request.request.jsonBody(), key);
    if (!path.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    const auto resolved = device.folder().resolve(path->toStdString());
    if (!resolved.has_value() || !resolved->mount.isEmpty()) {
        return DeviceEnvelope::failure(DeviceCodes::permissionError);
    }
    const QFileInfo info(resolved->localPath);
    // Only the shortcut route passes foldersOnly as false, so a plain file can become a favourite
    // but not be shared or dual.
    if (!info.exists() || (foldersOnly && !info.isDir())) {
        return DeviceEnvelope::failure(DeviceCodes::notFound);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    // The mark and changed() run under one lock, so no other holder can get in between.
    mark(storage.marks(), resolved->devicePath);
    storage.changed();
    return DeviceEnvelope::success(Json::object());
}

} // namespace

namespace MarkEndpoints {

void addTo(FakeDevice& device)
{
    const auto post = [&device](const char* path, const char* key, bool foldersOnly,
                          std::function<void(EntryMarks&, const QString&)> mark) {
        // The handler outlives this call: it copies `mark`, but keeps `key` as a bare pointer,
        // hence the string literals below.
        device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath(path)),
            [&device, key, foldersOnly, mark](const DeviceRequest& request) {
                return marked(device, request, key, foldersOnly, mark);
            });
    };
    post("/share/addToShare", "path", true, [](EntryMarks& marks, const QString& path) { marks.setShared(path, true); });
    post("/share/removeFromShare", "path", true,
        [](EntryMarks& marks, const QString& path) { marks.setShared(path, false); });
    post("/misc/addDualDir", "path", true, [](EntryMarks& marks, const QString& path) { marks.setDual(path, true); });
    post("/misc/removeDualDir", "absolute_path", true,
        [](EntryMarks& marks, const QString& path) { marks.setDual(path, false); });
    const QString uname = device.storage().uname();
    post("/misc/addToShortcut", "path", false,
        [uname](EntryMarks& marks, const QString& path) { marks.addFavourite(uname, path); });
}

} // namespace MarkEndpoints

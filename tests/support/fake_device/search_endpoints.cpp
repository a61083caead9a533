/*
 * Answers searches by walking the served tree, and lists or removes the favourites kept in the
 * storage's marks. Each handler holds the storage lock while it gathers its result, so files and
 * marks are read under the same guard. Nothing is indexed or cached: a search visits the tree anew
 * for each request. Entries are built by FileEntryJson, and addTo registers the handlers on the
 * device.
 */
#include "tests/support/fake_device/search_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/device_storage.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/file_entry_json.h"
#include "tests/support/fake_device/request_fields.h"
#include "tests/support/fake_device/served_tree.h"

#include <QFileInfo>

using Json = nlohmann::ordered_json;
using namespace RequestFields;

namespace {
constexpr std::int64_t kSearchPageSize = 50;

DeviceAnswer search(FakeDevice& device, const DeviceRequest& request)
{
    const auto page = count(request.request, "page", 0);
    const auto size = count(request.request, "size", kSearchPageSize);
    if (!page.has_value() || !size.has_value() || *size <= 0 || *page < 0 || *page > 1'000'000) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    // A missing `q` is treated like an empty one and leads to a successful answer with total 0.
    const QString query = QString::fromStdString(request.request.queryValue("q").value_or(std::string()));
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    Json list = Json::array();
    std::int64_t total = 0;
    // Pages count from 0: page 2 with size 50 gives 100, so the matches numbered 100 to 149 in
    // walking order are listed.
    const std::int64_t first = *page * *size;
    if (!query.isEmpty()) {
        ServedTree::walk(device.folder().root(), [&](const QFileInfo& entry, const QString& devicePath) {
            // Only the entry's own name is compared, so a match in the name of a parent folder
            // does not count.
            if (!entry.fileName().contains(query, Qt::CaseInsensitive)) {
                return;
            }
            // `total` is still the number of matches before this one, which makes it the
            // zero-based position of the current match.
            if (total >= first && static_cast<std::int64_t>(list.size()) < *size) {
                Json item = FileEntryJson::make(entry, devicePath, storage.uname());
                storage.marks().apply(item);
                list.push_back(std::move(item));
            }
            // Counted for matches outside the page too, so the walk goes on after the page is full
            // and `total` covers all pages.
            ++total;
        });
    }
    return DeviceEnvelope::success(Json {{"total", total}, {"list", std::move(list)}});
}

DeviceAnswer favourites(FakeDevice& device)
{
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    Json list = Json::array();
    for (const EntryMarks::Favourite& favourite : storage.marks().favourites()) {
        // The stored path is resolved again for each request, so a favourite whose path no longer
        // resolves is left out of the list.
        const auto resolved = device.folder().resolve(favourite.path.toStdString());
        if (!resolved.has_value()) {
            continue;
        }
        const QFileInfo info(resolved->localPath);
        // Resolving does not require the file to exist, so favourites of deleted files are skipped
        // here; their marks are not removed.
        if (!info.exists()) {
            continue;
        }
        Json item = FileEntryJson::make(info, favourite.path, favourite.uname);
        // Added after the entry is built, as these fields belong to favourites and are set on top
        // of the common layout.
        item["shortcut_id"] = favourite.id;
        item["path_uname"] = favourite.uname.toStdString();
        item["file_path"] = favourite.path.toStdString();
        list.push_back(std::move(item));
    }
    // Taken from the finished list, so skipped favourites are not counted. All of them come in one
    // answer, without paging.
    const auto total = static_cast<std::int64_t>(list.size());
    return DeviceEnvelope::success(Json {{"total", total}, {"list", std::move(list)}});
}

DeviceAnswer removeFavourites(FakeDevice& device, const DeviceRequest& request)
{
    const auto body = objectBody(request.request);
    const auto ids = body ? integers(*body, "shortcut_idL") : std::nullopt;
    if (!ids.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    const auto held = storage.lock();
    // Fails only when ids were given and none was removed. If one of two ids is known, the answer
    // is success, and an empty list also succeeds.
    if (storage.marks().removeFavourites(*ids) == 0 && !ids->empty()) {
        return DeviceEnvelope::failure(DeviceCodes::notFound);
    }
    return DeviceEnvelope::success(Json::object());
}
} // namespace

namespace SearchEndpoints {
void addTo(FakeDevice& device)
{
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/es/file")),
        [&device](const DeviceRequest& request) { return search(device, request); });
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getAllShortcut")),
        [&device](const DeviceRequest&) { return favourites(device); });
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/misc/removeFromShortcut")),
        [&device](const DeviceRequest& request) { return removeFavourites(device, request); });
}
} // namespace SearchEndpoints

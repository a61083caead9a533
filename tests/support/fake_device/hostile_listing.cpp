/*
 * Builds route handlers whose listings are made up from the request alone, with no folder behind
 * them. They share one entry builder and one reader of the paging numbers, and differ in how they
 * run on: a fixed list ends after its first page, another fills every page asked for, and the last
 * grows in depth instead of length.
 */
#include "tests/support/fake_device/hostile_listing.h"

#include "tests/support/fake_device/device_answer.h"

#include <charconv>
#include <string>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

std::int64_t countOr(const RecordedRequest& request, const char* key, std::int64_t fallback)
{
    const auto text = request.queryValue(key);
    if (!text.has_value()) {
        return fallback;
    }
    std::int64_t value = fallback;
    // Text that is no number or does not fit leaves `value` at the fallback.
    std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

} // namespace

namespace HostileListing {

Json entry(const QString& devicePath, bool isFile, std::int64_t size)
{
    // "/a/b" splits into parent "/a" and name "b". For "/a" the slash is at 0, and the parent is
    // "/" and not an empty text.
    const auto slash = devicePath.lastIndexOf(QLatin1Char('/'));
    Json item = Json::object();
    item["absolute_path"] = devicePath.toStdString();
    item["absolute_path_parent"] = (slash <= 0 ? QStringLiteral("/") : devicePath.left(slash)).toStdString();
    item["file_name"] = devicePath.mid(slash + 1).toStdString();
    item["file_path"] = devicePath.toStdString();
    item["file_size"] = isFile ? size : std::int64_t {0};
    item["is_file"] = isFile;
    item["uname"] = "U1000";
    return item;
}

RouteHandler fixed(std::vector<Json> entries)
{
    return [entries = std::move(entries)](const DeviceRequest& request) {
        Json list = Json::array();
        if (countOr(request.request, "page", 0) == 0) {
            for (const Json& item : entries) {
                list.push_back(item);
            }
        }
        return DeviceEnvelope::success(std::move(list));
    };
}

RouteHandler endless(QString folder, std::shared_ptr<std::atomic<int>> pagesAnswered)
{
    return [folder = std::move(folder), pagesAnswered](const DeviceRequest& request) {
        const std::int64_t page = countOr(request.request, "page", 0);
        const std::int64_t size = countOr(request.request, "size", 100);
        Json list = Json::array();
        // The client's own page size sets the length, so no page comes up short to signal the end:
        // page 2 with size 3 lists p2-0 to p2-2.
        for (std::int64_t n = 0; n < size; ++n) {
            list.push_back(entry(folder + QStringLiteral("/p%1-%2.bin").arg(page).arg(n), true, 1));
        }
        ++*pagesAnswered;
        return DeviceEnvelope::success(std::move(list));
    };
}

RouteHandler nestedForEver(QString child)
{
    return [child = std::move(child)](const DeviceRequest& request) {
        const std::string prefix = "/orvanas/fs/file";
        const std::string& path = request.request.path;
        // The folder is read back from the request path: with child "x", asking for "/a" lists
        // "/a/x", and asking for that lists "/a/x/x".
        const QString folder = QString::fromStdString(path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path);
        Json list = Json::array();
        if (countOr(request.request, "page", 0) == 0) {
            list.push_back(entry(folder + QLatin1Char('/') + child, false, 0));
        }
        return DeviceEnvelope::success(std::move(list));
    };
}

} // namespace HostileListing

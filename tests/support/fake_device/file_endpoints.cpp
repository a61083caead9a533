/*
 * Answers the read side of the device's file API: folder pages, file lengths, file bytes and
 * existence checks. addTo binds each route to a handler, which resolves the requested path inside
 * the served folder, checks it, and returns either an envelope or a byte stream. A GET under the
 * file address tries the made-up folder first and falls back to the real listing. Only the real
 * listing takes the storage lock, because it reads the shared entry list; the other handlers work
 * without it.
 */
#include "tests/support/fake_device/file_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/device_storage.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/file_stream.h"

#include <QFileInfo>

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kDefaultPageSize = 100;
// Given to the HEAD and download routes only; the listing and existence routes keep the default
// refusal.
constexpr int kStreamRefusal = 401;

// A whole non-negative decimal number; none when the text is anything else.
std::optional<std::int64_t> countOf(const std::string& text)
{
    // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail, "12a" stops before
    // the end, and a number too large for 64 bits reports an error. "-1" does parse, which is why
    // the sign is checked as well.
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

// The query entry as a count, `fallback` when it is absent; none when it is not a count.
std::optional<std::int64_t> countEntry(const RecordedRequest& request, const char* key, std::int64_t fallback)
{
    // Absent and malformed stay apart: without "page" the caller gets its fallback, while "page=x"
    // gives no value and lets the caller refuse the request.
    const auto text = request.queryValue(key);
    return text.has_value() ? countOf(*text) : fallback;
}

// The file a request names, or the failure to answer with the given statuses.
struct FileLookup {
    std::optional<ResolvedPath> path;
    std::optional<DeviceAnswer> failure;
};

// Exactly one member of the result is set, so callers test `failure` and may then dereference
// `path`. With httpStatuses the failures carry 403, 404 or 400; without it they go out as 200 and
// only the device code tells them apart.
FileLookup lookUpFile(const FakeDevice& device, std::string_view pathRest, bool httpStatuses)
{
    auto resolved = device.folder().resolve(pathRest);
    if (!resolved.has_value()) {
        return {std::nullopt, DeviceEnvelope::failure(DeviceCodes::permissionError, httpStatuses ? 403 : 200)};
    }
    const QFileInfo info(resolved->localPath);
    if (!info.exists()) {
        return {std::nullopt, DeviceEnvelope::failure(DeviceCodes::notFound, httpStatuses ? 404 : 200)};
    }
    if (info.isDir()) {
        return {std::nullopt, DeviceEnvelope::failure(DeviceCodes::parameterInvalid, httpStatuses ? 400 : 200)};
    }
    return {std::move(resolved), std::nullopt};
}

// Page `page` of `size` entries out of `count`, each made by `entryAt`.
template <typename EntryAt>
Json pageOf(std::int64_t page, std::int64_t size, std::int64_t count, const EntryAt& entryAt)
{
    // The size must be above 0, since it divides below; both callers refuse 0 first. Page 2 of
    // size 100 out of 250 starts at index 200 and ends at 249 with 50 entries, and page 3 is
    // empty.
    Json list = Json::array();
    // Keeps page * size within 64 bits. A page number beyond this quotient yields an empty page
    // instead of an overflowing start index.
    if (page > std::numeric_limits<std::int64_t>::max() / size) {
        return list;
    }
    // The page is limited by the list's own length, because index + size could overflow for a very
    // large size.
    for (std::int64_t index = page * size; index < count && static_cast<std::int64_t>(list.size()) < size; ++index) {
        list.push_back(entryAt(index));
    }
    return list;
}

// Serves both folders and files: a folder gives a page of entries, a file without "page" gives its
// bytes, and a file with "page" is refused as a wrong parameter. Apart from a file that cannot be
// opened, failures here keep the envelope's default status.
DeviceAnswer listing(FakeDevice& device, const DeviceRequest& request)
{
    const auto resolved = device.folder().resolve(request.pathRest);
    if (!resolved.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::permissionError);
    }
    const QFileInfo folder(resolved->localPath);
    if (!folder.exists()) {
        return DeviceEnvelope::failure(DeviceCodes::notFound);
    }
    if (folder.isFile() && !request.request.queryValue("page").has_value()) {
        // A file's own address without a page gives its bytes, as document downloads read them.
        auto stream = FileStream::open(resolved->localPath);
        if (!stream.has_value()) {
            return DeviceEnvelope::failure(DeviceCodes::internalError, 500);
        }
        DeviceAnswer answer;
        answer.contentType = "application/octet-stream";
        // An empty file is answered without a stream, as in fileLength.
        if (stream->length > 0) {
            answer.stream = std::move(stream);
        }
        return answer;
    }
    const auto page = countEntry(request.request, "page", 0);
    const auto size = countEntry(request.request, "size", kDefaultPageSize);
    if (!folder.isDir() || !page.has_value() || !size.has_value() || *size == 0) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    DeviceStorage& storage = device.storage();
    // The lock lives until the function returns, because `entries` is a reference into the storage
    // and is still read while the page is built.
    const auto held = storage.lock();
    storage.advance();
    const auto& entries = storage.entriesOf(*resolved);
    // The made-up folder leads the top level's folders.
    const SyntheticFolder* big = resolved->devicePath == QStringLiteral("/") ? device.bigFolder() : nullptr;
    // The made-up folder shifts the real entries by one. With 3 real entries the count is 4, index
    // 0 is the made-up folder and index 1 is entries[0].
    const std::int64_t lead = big != nullptr ? 1 : 0;
    const auto count = static_cast<std::int64_t>(entries.size()) + lead;
    return DeviceEnvelope::success(pageOf(*page, *size, count, [&](std::int64_t index) {
        return index < lead ? big->rootEntry() : entries[static_cast<std::size_t>(index - lead)];
    }));
}

// The made-up folder's listing (its own sub-folders are empty); none for any other path.
std::optional<DeviceAnswer> bigFolderListing(const FakeDevice& device, const DeviceRequest& request)
{
    const SyntheticFolder* big = device.bigFolder();
    const auto resolved = device.folder().resolve(request.pathRest);
    // An entry that really exists on the disk wins over a made-up one of the same path; listing
    // then answers for it.
    if (big == nullptr || !resolved.has_value() || QFileInfo::exists(resolved->localPath)) {
        return std::nullopt;
    }
    const bool whole = resolved->devicePath == big->path();
    const auto inside = big->indexOf(resolved->devicePath);
    // A made-up file is not listed here. It falls through to listing, which finds nothing on the
    // disk and answers notFound.
    if (!whole && !(inside.has_value() && big->kindOf(*inside) == SyntheticFolder::Kind::folder)) {
        return std::nullopt;
    }
    const auto page = countEntry(request.request, "page", 0);
    const auto size = countEntry(request.request, "size", kDefaultPageSize);
    if (!page.has_value() || !size.has_value() || *size == 0) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    // A made-up sub-folder passes a count of 0, so each of its pages is empty, yet its page and
    // size are still checked above.
    return DeviceEnvelope::success(
        pageOf(*page, *size, whole ? big->count() : 0, [big](std::int64_t index) { return big->entry(index); }));
}

// Opens the file just as a download would, so a file that cannot be read fails with 500 here too.
DeviceAnswer fileLength(const FakeDevice& device, const DeviceRequest& request)
{
    auto lookup = lookUpFile(device, request.pathRest, true);
    if (lookup.failure.has_value()) {
        return std::move(*lookup.failure);
    }
    auto stream = FileStream::open(lookup.path->localPath);
    if (!stream.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::internalError, 500);
    }
    DeviceAnswer answer;
    answer.contentType = "application/octet-stream";
    // An empty stream would go out without any length; a whole empty body declares 0.
    if (stream->length > 0) {
        answer.stream = std::move(stream);
    }
    return answer;
}

// Sends the file from byte `start` on. A start equal to the size is accepted and leaves nothing to
// send; one past it is answered with 416.
DeviceAnswer download(const FakeDevice& device, const DeviceRequest& request)
{
    auto lookup = lookUpFile(device, request.pathRest, true);
    if (lookup.failure.has_value()) {
        return std::move(*lookup.failure);
    }
    const auto start = countEntry(request.request, "start", 0);
    if (!start.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid, 400);
    }
    if (*start > QFileInfo(lookup.path->localPath).size()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid, 416);
    }
    auto stream = FileStream::open(lookup.path->localPath, static_cast<std::uint64_t>(*start));
    if (!stream.has_value()) {
        return DeviceEnvelope::failure(DeviceCodes::internalError, 500);
    }
    DeviceAnswer answer;
    answer.contentType = "application/octet-stream";
    // A resumed download is answered as a part of the file, as the device does.
    const auto whole = static_cast<std::uint64_t>(*start) + stream->length;
    // For a 10-byte file and start 4, the stream holds 6 bytes, `whole` is 10, and the answer is
    // 206 with "bytes 4-9/10". The length check also keeps whole - 1 from describing an empty
    // range.
    if (*start > 0 && stream->length > 0) {
        answer.status = 206;
    }
    // The header is set here only when the request has no Range of its own, since a Range selects
    // a further part of what remains.
    if (*start > 0 && stream->length > 0 && !request.request.header("Range").has_value()) {
        answer.withHeader("Content-Range", "bytes " + std::to_string(*start) + "-" + std::to_string(whole - 1) + "/" + std::to_string(whole));
    }
    // Moved last, because the status and the header above read the stream's length.
    answer.stream = std::move(stream);
    return answer;
}

// {infoM: {path: 1 when an entry exists there, else 0}} for each path of `fileL`.
DeviceAnswer fileListExist(const FakeDevice& device, const DeviceRequest& request)
{
    const auto body = request.request.jsonBody();
    if (!body.has_value() || !body->is_object() || !body->contains("fileL") || !body->at("fileL").is_array()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    Json info = Json::object();
    for (const auto& entry : body->at("fileL")) {
        // Entries that are not strings are left out of the answer instead of failing the whole
        // request.
        if (!entry.is_string()) {
            continue;
        }
        const std::string path = entry.get<std::string>();
        const auto resolved = device.folder().resolve(path);
        // The key is the path as the client sent it, not the resolved one, so the client can look
        // its own strings up. A path that does not resolve counts as 0, and a repeated path keeps
        // a single key.
        info[path] = resolved.has_value() && QFileInfo::exists(resolved->localPath) ? 1 : 0;
    }
    return DeviceEnvelope::success(Json {{"infoM", std::move(info)}});
}

} // namespace

namespace FileEndpoints {

void addTo(FakeDevice& device)
{
    // The handlers below hold the device by reference, so it must outlive its routes.
    const auto files = PathPattern::under(FakeDevice::apiPath("/fs/file"));
    const RouteOptions streamRoute{.access = RouteAccess::session, .refusalStatus = kStreamRefusal};

    device.addRoute(HttpMethod::get, files, [&device](const DeviceRequest& request) {
        // The made-up folder has to be asked first: its paths do not exist on the disk, and
        // listing would answer notFound for them.
        auto big = bigFolderListing(device, request);
        return big.has_value() ? std::move(*big) : listing(device, request);
    });
    device.addRoute(
        HttpMethod::head, files, [&device](const DeviceRequest& request) { return fileLength(device, request); },
        streamRoute);
    device.addRoute(
        HttpMethod::get, PathPattern::under(FakeDevice::apiPath("/fs/download")),
        [&device](const DeviceRequest& request) { return download(device, request); }, streamRoute);
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/fs/fileListExist")),
        [&device](const DeviceRequest& request) { return fileListExist(device, request); });
}

} // namespace FileEndpoints

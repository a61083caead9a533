/*
 * Connects the fake device's HTTP routes and its typed commands to the one FakeSyncService the
 * device holds. A route handler checks that the parameters and body it needs are there, calls the
 * service, and wraps the result as a success or failure envelope. The typed commands change
 * switches on that same service, so the next request shows their effect. Handlers keep a reference
 * to the service, which therefore has to outlive the routes.
 */
#include "tests/support/fake_device/sync_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/sync_service.h"

#include <sstream>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

const std::string localApi = FakeDevice::apiPath("/verysync/rest/localapi");

// A set code decides for failure, and the data is then dropped; without a code the data goes out
// as success.
DeviceAnswer answerOf(const FakeSyncService::Answer& answer)
{
    if (answer.code.has_value()) {
        return DeviceEnvelope::failure(*answer.code);
    }
    return DeviceEnvelope::success(answer.data);
}

void addReads(FakeDevice& device)
{
    FakeSyncService& sync = device.sync();
    // The callback is moved into the route's handler and runs for each request, so an answer
    // reflects the state at that moment and not at registration.
    const auto read = [&device](std::string path, std::function<Json()> data) {
        device.addRoute(HttpMethod::get, PathPattern::exact(localApi + path),
            [data = std::move(data)](const DeviceRequest&) { return DeviceEnvelope::success(data()); });
    };
    read("/config/folders", [&sync] { return sync.folderList(); });
    read("/folders/summary", [&sync] { return sync.summaryMap(); });
    read("/stats/folder", [&sync] { return sync.folderStats(); });
    // Answered at once: the device only holds this request while it has no event at all.
    read("/events", [&sync] { return sync.events(); });
    read("/system/connections", [&sync] { return sync.connections(); });
    device.addRoute(HttpMethod::get, PathPattern::exact(localApi + "/folder/completion"),
        [&sync](const DeviceRequest& request) {
            const auto folder = request.request.queryValue("folder");
            // Only a missing parameter fails here; an unknown folder id goes on to completion(),
            // which answers notFound.
            if (!folder.has_value()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            return answerOf(sync.completion(*folder));
        });
    // A GET that changes state: each successful call issues and remembers a new pair of keys.
    device.addRoute(HttpMethod::get, PathPattern::exact(localApi + "/secret"),
        [&sync](const DeviceRequest&) { return answerOf(sync.newSecret()); });
    device.addRoute(HttpMethod::get, PathPattern::exact(localApi + "/secret/check"),
        [&sync](const DeviceRequest& request) {
            // A missing key is passed on as empty text, which checkSecret answers as a key that
            // does not validate, not as a parameter error.
            return answerOf(sync.checkSecret(request.request.queryValue("key").value_or(std::string())));
        });
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/disk/getDiskList")),
        [&sync](const DeviceRequest&) { return DeviceEnvelope::success(sync.diskList()); });
}

void addWrites(FakeDevice& device)
{
    FakeSyncService& sync = device.sync();
    device.addRoute(HttpMethod::put, PathPattern::exact(localApi + "/config/folders"),
        [&sync](const DeviceRequest& request) {
            const auto body = request.request.jsonBody();
            const auto fromto = request.request.queryValue("fromto");
            // Only the presence of fromto is checked here; addFolders rejects values other than
            // "from" and "to".
            if (!body.has_value() || !fromto.has_value()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            return answerOf(sync.addFolders(*body, *fromto));
        });
    // "/config/folders/<id>": the id is the one segment after the list's path.
    const auto folderId = [](const DeviceRequest& request) -> std::optional<std::string> {
        std::string_view rest = request.pathRest;
        // "/abc" gives "abc", while "", "/" and "/a/b" give no id. The size test comes first
        // because front() needs a non-empty view.
        if (rest.size() < 2 || rest.front() != '/' || rest.find('/', 1) != std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(rest.substr(1));
    };
    device.addRoute(HttpMethod::patch, PathPattern::under(localApi + "/config/folders"),
        [&sync, folderId](const DeviceRequest& request) {
            const auto id = folderId(request);
            const auto body = request.request.jsonBody();
            // The order matters: the type and the key are tested before the lookup, since reading
            // a missing key of a const JSON object is undefined.
            if (!id.has_value() || !body.has_value() || !body->is_object() || !body->contains("paused")
                || !(*body)["paused"].is_boolean()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            return answerOf(sync.setPaused(*id, (*body)["paused"].get<bool>()));
        });
    device.addRoute(HttpMethod::del, PathPattern::under(localApi + "/config/folders"),
        [&sync, folderId](const DeviceRequest& request) {
            const auto id = folderId(request);
            if (!id.has_value()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            return answerOf(sync.removeFolder(*id));
        });
}

// Splits on any run of whitespace, so a blank line gives an empty vector and repeated spaces give
// no empty words.
std::vector<std::string> wordsOf(std::string_view line)
{
    std::vector<std::string> words;
    std::istringstream stream {std::string(line)};
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

} // namespace

namespace SyncEndpoints {

void addTo(FakeDevice& device)
{
    addReads(device);
    addWrites(device);
}

// Returns empty text when the first word is not "sync". A known switch with a bad value, such as
// "sync disks 3", matches no case and falls through to the list of commands at the end.
std::string command(FakeDevice& device, std::string_view line)
{
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty() || words[0] != "sync") {
        return {};
    }
    FakeSyncService& sync = device.sync();
    // Missing words become empty text, so the cases below can compare them without checking the
    // word count.
    const std::string what = words.size() > 1 ? words[1] : std::string();
    const std::string value = words.size() > 2 ? words[2] : std::string();
    const bool on = value == "on";
    const auto onOff = [&value] { return value == "on" || value == "off"; };
    if (what == "stop" && onOff()) {
        // The user record's verysync_status: the client reads it at its next refresh (25 s).
        nlohmann::ordered_json record = device.userRecord();
        // The record is a copy, so the change takes effect only through the call that hands it
        // back. "on" stores "stop", "off" stores empty text.
        record["verysync_status"] = on ? "stop" : "";
        device.setUserRecordEntries(record);
        return std::string("verysync_status is now \"") + (on ? "stop" : "") + "\"";
    }
    if (what == "write-disabled" && onOff()) {
        sync.setWritesRefused(on);
        return std::string("sync writes ") + (on ? "refused with MSG_DISK_WRITE_DISABLE" : "accepted");
    }
    if (what == "disks" && (value == "1" || value == "2")) {
        sync.setValidDiskCount(value == "1" ? 1 : 2);
        return "valid disks: " + value;
    }
    if (what == "refuse-deletes" && onOff()) {
        sync.setDeletesRefused(on);
        return std::string("sync folder deletes ") + (on ? "refused" : "accepted");
    }
    // Here the second word is the folder id, so hiding is the default: "hide-summary demo-music"
    // hides the folder and "hide-summary demo-music off" lists it again.
    if (what == "hide-summary" && !value.empty()) {
        const bool show = words.size() > 3 && words[3] == "off";
        sync.hideFromSummary(value, !show);
        return "folder " + value + (show ? " listed in" : " left out of") + " the summary";
    }
    if (what == "rw-for-ro" && onOff()) {
        sync.setReadWriteForReadOnly(on);
        return std::string("the check of a read-only key ") + (on ? "also returns the read-write key" : "returns it alone");
    }
    // The switch is the fourth word, because the third holds the device id; onOff() would test the
    // wrong one.
    if (what == "peer" && !value.empty() && words.size() > 3 && (words[3] == "on" || words[3] == "off")) {
        sync.setRemoteConnected(value, words[3] == "on");
        return "device " + value + (words[3] == "on" ? " connected" : " disconnected");
    }
    if (what == "keys") {
        return startText(device);
    }
    // Reached by any word after "sync" that no case took, "help" among them, and by "sync" alone.
    return "sync commands: stop on|off, write-disabled on|off, disks 1|2, refuse-deletes on|off, "
           "hide-summary <folder id> [off], rw-for-ro on|off, peer <device id> on|off, keys";
}

// Also the answer to "sync keys", so the text has to make sense after the start too.
std::string startText(const FakeDevice& /*device*/)
{
    return "sync: the key of a remote folder, read-only " + FakeSyncService::remoteReadOnlyKey + ", read-write "
        + FakeSyncService::remoteReadWriteKey + "; remote devices " + FakeSyncService::remoteNasId + ", "
        + FakeSyncService::officePcId + "; type \"sync help\" for the switches";
}

} // namespace SyncEndpoints

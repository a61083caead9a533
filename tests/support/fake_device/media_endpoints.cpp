/*
 * Plays the part of a device's streaming service under one route, with faults that a test can
 * switch on. HEAD tells whether a file can be played; GET counts stops, answers quality lists,
 * rewrites HLS lists or streams a file's bytes, depending on how the path ends. Tests store their
 * settings by bare file name under mutex_, and the handlers look them up there on each request.
 * Requests told to hang wait on a shared Hold until release() or its time limit ends the wait.
 */
#include "tests/support/fake_device/media_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/file_stream.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sstream>
#include <string_view>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view playRoute = "/media/play";
constexpr std::string_view listLeaf = "/index.list";
constexpr std::string_view stopLeaf = "/index.stop";
constexpr int streamRefusal = 403;

bool endsWith(std::string_view text, std::string_view tail)
{
    // The length test must come first: with a shorter text the subtraction would wrap around and
    // substr would throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string fileNameOf(std::string_view path)
{
    // Settings are keyed by this name alone, so files of the same name in two folders share them.
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Takes what follows the last dot, so "a.b.MKV" gives "mkv"; a name without a dot gives "". Only
// ASCII letters are lowered, whatever the locale.
std::string lowerExtension(const std::string& name)
{
    const auto dot = name.find_last_of('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return extension;
}

std::string contentTypeOf(const std::string& name)
{
    static const std::map<std::string, std::string> types {{"mp4", "video/mp4"}, {"mkv", "video/x-matroska"},
        {"mov", "video/quicktime"}, {"m3u8", "application/vnd.apple.mpegurl"}, {"ts", "video/mp2t"},
        {"srt", "application/x-subrip"}, {"vtt", "text/vtt"}, {"html", "text/html"}};
    const auto found = types.find(lowerExtension(name));
    return found == types.end() ? "application/octet-stream" : found->second;
}

// The query of a request target, "" when it has none.
std::string queryOf(const std::string& target)
{
    const auto question = target.find('?');
    return question == std::string::npos ? std::string() : target.substr(question + 1);
}

// An HLS list whose relative entries take the request's query, as a transcoder's list carries
// the session in its segment addresses. Absolute entries stay as they are.
std::string withQueryOnEntries(const std::string& list, const std::string& query)
{
    std::istringstream lines(list);
    std::string out;
    std::string line;
    while (std::getline(lines, line)) {
        // getline leaves the '\r' of a CRLF list in place, and the query would otherwise be put
        // behind it.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // With the query "sid=1", "a.ts" becomes "a.ts?sid=1" and "a.ts?n=2" becomes
        // "a.ts?n=2&sid=1". Lines starting with '#' are kept, including any address inside them.
        if (!line.empty() && line.front() != '#' && line.find("://") == std::string::npos && !query.empty()) {
            line += (line.find('?') == std::string::npos ? "?" : "&") + query;
        }
        out += line + "\n";
    }
    return out;
}

// One quality is an object with a single key, such as {"480P": ["src", "?caps=..."]}; the array
// around these objects keeps their order.
Json qualityEntry(const std::string& title, const std::string& query)
{
    return Json {{title, Json::array({"src", query})}};
}

} // namespace

void MediaEndpoints::Hold::wait()
{
    std::unique_lock lock(mutex);
    // The predicate lets a wait that starts after the release return at once and ignores spurious
    // wake-ups. The bound ends the wait when no release comes, and callers are not told which of
    // the two happened.
    released.wait_for(lock, holdBound, [this] { return done; });
}

MediaEndpoints::MediaEndpoints(FakeDevice& device)
    : device_(device)
{
    addRoutes(device);
}

MediaEndpoints::~MediaEndpoints()
{
    release();
}

Json MediaEndpoints::playInfoWithoutUntranscoded()
{
    return Json {{"plist", Json::array({qualityEntry("480P", "?caps=demin10X&ffmode=3&resolution=480P"),
                               qualityEntry("720P", "?caps=demin10X&ffmode=3&resolution=720P")})},
        {"info", Json {{"base", Json::object()}, {"video", Json::object()}, {"audio", Json::object()}}}};
}

// Adds the entry "0P", whose query names no resolution. It stands between the other two, so a
// reader has to find it by its title, not its position.
Json MediaEndpoints::playInfoWithUntranscoded()
{
    return Json {{"plist", Json::array({qualityEntry("480P", "?caps=demin10X&ffmode=3&resolution=480P"),
                               qualityEntry("0P", "?caps=demin10X&ffmode=3"),
                               qualityEntry("720P", "?caps=demin10X&ffmode=3&resolution=720P")})},
        {"info", Json {{"base", Json::object()}, {"video", Json::object()}, {"audio", Json::object()}}}};
}

void MediaEndpoints::setPlayInfo(const std::string& fileName, Json body)
{
    setPlayInfoBody(fileName, body.dump());
}

// The body is kept as raw text and sent unchanged, so it can also be something that is not JSON. A
// second call for the same name replaces the first.
void MediaEndpoints::setPlayInfoBody(const std::string& fileName, std::string body, std::string contentType)
{
    const std::lock_guard lock(mutex_);
    playInfo_[fileName] = {std::move(body), std::move(contentType)};
}

// The status replaces the result of the file check, so an existing file can be reported missing
// and the reverse.
void MediaEndpoints::setCheckStatus(const std::string& fileName, int status)
{
    const std::lock_guard lock(mutex_);
    checkStatus_[fileName] = status;
}

void MediaEndpoints::silenceCheck(const std::string& fileName)
{
    const std::lock_guard lock(mutex_);
    silentChecks_[fileName] = true;
}

// With 0 bytes the very first read already waits.
void MediaEndpoints::stallStreamAfter(const std::string& fileName, std::size_t bytes)
{
    const std::lock_guard lock(mutex_);
    stalls_[fileName] = bytes;
}

// Wakes the requests that hang now, but not later ones: a fresh Hold takes the old one's place
// first, so a file that is still silenced or stalled hangs again on its next request.
void MediaEndpoints::release()
{
    std::shared_ptr<Hold> hold;
    {
        const std::lock_guard lock(mutex_);
        hold = hold_;
        hold_ = std::make_shared<Hold>();
    }
    {
        // Setting `done` under the Hold's own mutex keeps a waiter from missing it between testing
        // the predicate and falling asleep.
        const std::lock_guard lock(hold->mutex);
        hold->done = true;
    }
    hold->released.notify_all();
}

// The path is counted without its leading slash but with the leaf, as in "Films/a.mkv/index.stop".
int MediaEndpoints::stopCount(const std::string& stopPath) const
{
    const std::lock_guard lock(mutex_);
    const auto found = stops_.find(stopPath);
    return found == stops_.end() ? 0 : found->second;
}

int MediaEndpoints::stopCount() const
{
    const std::lock_guard lock(mutex_);
    int total = 0;
    for (const auto& [path, count] : stops_) {
        total += count;
    }
    return total;
}

void MediaEndpoints::addRoutes(FakeDevice& device)
{
    const auto base = FakeDevice::apiPath(playRoute);

    device.addRoute(HttpMethod::head, PathPattern::under(base),
        [this](const DeviceRequest& request) {
            const std::string name = fileNameOf(request.pathRest);
            std::shared_ptr<Hold> hold;
            std::optional<int> status;
            {
                // Everything needed is copied out under the lock and the wait happens after it.
                // Waiting with mutex_ held would block release(), which needs the same mutex.
                const std::lock_guard lock(mutex_);
                if (silentChecks_.count(name) != 0) {
                    hold = hold_;
                }
                if (const auto found = checkStatus_.find(name); found != checkStatus_.end()) {
                    status = found->second;
                }
            }
            // Silence goes before a set status: once the wait ends the answer is 504, whatever
            // setCheckStatus stored.
            if (hold != nullptr) {
                hold->wait();
                return DeviceAnswer {504, {}, "text/plain", std::string()};
            }
            const auto resolved = device_.folder().resolve(request.pathRest);
            // isFile() is false for a folder, so a folder answers 404 as well.
            const bool exists = resolved.has_value() && QFileInfo(resolved->localPath).isFile();
            return DeviceAnswer {status.value_or(exists ? 200 : 404), {}, "text/plain", std::string()};
        },
        RouteOptions {RouteAccess::session, streamRefusal});

    device.addRoute(HttpMethod::get, PathPattern::under(base),
        [this](const DeviceRequest& request) {
            const std::string_view rest = request.pathRest;
            const auto& recorded = request.request;
            // The session of the address, as players send no other; `nas` only when it is sent
            // (the direct stream of a film carries `sid` alone).
            const FakeDeviceOptions& options = device_.options();
            const auto nas = recorded.queryValue("nas");
            // The route is registered as open, so the session is checked here. A missing `sid`
            // compares unequal and is refused; a missing `nas` passes, a wrong one does not. This
            // comes before the leaves, so a refused stop is not counted.
            if (recorded.queryValue("sid") != options.sessionId.toStdString()
                || (nas.has_value() && *nas != options.serial.toStdString())) {
                return DeviceEnvelope::failure(DeviceCodes::sidInvalid, streamRefusal);
            }
            if (endsWith(rest, stopLeaf)) {
                const std::lock_guard lock(mutex_);
                ++stops_[std::string(rest.substr(1))];
                return DeviceAnswer {200, {}, "text/plain", "ok"};
            }
            if (endsWith(rest, listLeaf)) {
                // "/Films/a.mkv/index.list" loses its leaf and yields "a.mkv". Whether that film
                // exists is not checked, and without a stored body the default list is sent.
                const std::string name = fileNameOf(rest.substr(0, rest.size() - listLeaf.size()));
                const std::lock_guard lock(mutex_);
                if (const auto found = playInfo_.find(name); found != playInfo_.end()) {
                    return DeviceAnswer {200, {}, found->second.second, found->second.first};
                }
                return DeviceAnswer {200, {}, "application/json", playInfoWithoutUntranscoded().dump()};
            }

            const auto resolved = device_.folder().resolve(rest);
            if (!resolved.has_value()) {
                return DeviceEnvelope::failure(DeviceCodes::permissionError, 403);
            }
            const std::string name = fileNameOf(rest);
            DeviceAnswer answer;
            answer.contentType = contentTypeOf(name);
            if (lowerExtension(name) == "m3u8") {
                QFile list(resolved->localPath);
                if (!list.open(QIODevice::ReadOnly)) {
                    return DeviceEnvelope::failure(DeviceCodes::notFound, 404);
                }
                // The whole list is read into memory, since its lines change. The query passed on
                // includes the `sid`, without which the requests for the segments would be refused
                // above.
                answer.body = withQueryOnEntries(list.readAll().toStdString(), queryOf(recorded.target));
                return answer;
            }
            auto stream = FileStream::open(resolved->localPath);
            if (!stream.has_value()) {
                return DeviceEnvelope::failure(DeviceCodes::notFound, 404);
            }
            std::optional<std::size_t> stallAfter;
            std::shared_ptr<Hold> hold;
            {
                const std::lock_guard lock(mutex_);
                if (const auto found = stalls_.find(name); found != stalls_.end()) {
                    stallAfter = found->second;
                    // Taken when the request arrives, so an earlier release() does not free this
                    // stream.
                    hold = hold_;
                }
            }
            if (stallAfter.has_value()) {
                // The head of the file, then silence until released.
                stream->read = [read = stream->read, limit = *stallAfter, hold](
                                   std::uint64_t offset, std::size_t maxBytes, std::string& out) {
                    // For a limit of 1000, a read of 600 bytes at offset 600 is cut to 400, and
                    // the next one, at 1000, waits and then fails. This test also keeps `limit -
                    // offset` from wrapping. The stream's length stays that of the whole file.
                    if (offset >= limit) {
                        hold->wait();
                        return false;
                    }
                    return read(offset, std::min<std::size_t>(maxBytes, limit - offset), out);
                };
            }
            if (stream->length == 0) {
                return answer; // an empty file: a whole empty body
            }
            answer.stream = std::move(stream);
            return answer;
        },
        RouteOptions {RouteAccess::open});
}

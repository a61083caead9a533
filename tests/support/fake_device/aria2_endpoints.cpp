#include "tests/support/fake_device/aria2_endpoints.h"

#include "tests/support/fake_device/bencode.h"
#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/file_operation_endpoints.h"

#include <httplib.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

using Json = Aria2Endpoints::Json;

// At the simulated speed a download of this length takes 8 seconds of advance(): 64 MiB at 8 MiB
// per second.
constexpr std::int64_t simulatedLength = 64 * 1024 * 1024;
constexpr std::int64_t simulatedSpeed = 8 * 1024 * 1024;
// Compared with the size of the body received; a larger one turns the task into an error.
constexpr std::size_t fetchLimit = 16 * 1024 * 1024;
constexpr std::size_t activeLimit = 3;

const std::string alreadyCreated = "task already created";

// "/a/b.iso" gives "b.iso"; a path that ends in a slash, or an empty one, gives "index.html", so
// the task has a file name in any case.
std::string lastSegment(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? "index.html" : name;
}

// The info hash of a magnet link ("xt=urn:btih:<hash>"), lower case; "" when it has none.
std::string magnetHash(const std::string& link)
{
    const std::string marker = "xt=urn:btih:";
    const std::size_t at = link.find(marker);
    if (at == std::string::npos) {
        return {};
    }
    std::string hash = link.substr(at + marker.size());
    // Without a further parameter find() returns npos, and substr() then keeps the whole rest.
    // "xt=urn:btih:ABCD&dn=x" gives "abcd"; lower case makes two spellings of one hash the same
    // source.
    hash = hash.substr(0, hash.find('&'));
    std::transform(hash.begin(), hash.end(), hash.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return hash;
}

// The "dn=" name of a magnet link, decoded; "" when it has none.
std::string magnetName(const std::string& link)
{
    const std::size_t at = link.find("dn=");
    if (at == std::string::npos) {
        return {};
    }
    std::string name = link.substr(at + 3);
    name = name.substr(0, name.find('&'));
    // Decodes "%20" to a space but leaves "+" as it is.
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(name)).toStdString();
}

// Also usable on a body that is not an object: find() then returns end(), and the result is "".
std::string textOf(const Json& body, const char* key)
{
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Whether some entry of `pathL` lies in "/Download" or "/下载" (or names no path at all).
bool inDownloadFolders(const nlohmann::ordered_json& body)
{
    const auto list = body.is_object() ? body.find("pathL") : body.end();
    if (list == body.end() || !list->is_array()) {
        // A body without a usable list goes to the downloads' handler too, which records it.
        return true;
    }
    for (const auto& path : *list) {
        if (!path.is_string()) {
            return true;
        }
        const QString text = QString::fromStdString(path.get<std::string>());
        // The first part that is not empty: "/Download/Album" gives "Download", while
        // "/data/x/Download" gives "data" and does not count. One matching entry is enough to send
        // the whole request to the downloads' handler.
        const QString first = text.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
        if (first == QStringLiteral("Download") || first == QStringLiteral("下载")) {
            return true;
        }
    }
    return false;
}

} // namespace

Aria2Endpoints::Aria2Endpoints(FakeDevice& device)
    : device_(device)
{
    // Registers one GET command. `change` runs with `mutex_` held and returns whether the request
    // found its target; false becomes the not-found answer. The helpers below are copied into the
    // handlers, since the constructor's locals are gone when a request arrives.
    const auto command = [this](const std::string& path, auto change) {
        device_.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath(path)),
            [this, path, change](const DeviceRequest& request) {
                const std::string gid = request.request.queryValue("gid").value_or("");
                const std::lock_guard lock(mutex_);
                // Recorded before a refusal is looked up, so commands() lists the refused requests
                // as well.
                record(path, gid);
                if (auto refused = refusal(path)) {
                    return DeviceAnswer {200, {}, "application/json", DeviceEnvelope::text(*refused), std::nullopt};
                }
                const bool found = change(gid);
                return found ? DeviceEnvelope::success(Json("OK")) : DeviceEnvelope::failure(DeviceCodes::notFound);
            });
    };
    const auto each = [this](const std::function<bool(const Task&)>& which, const std::function<void(Task&)>& change) {
        for (Task& task : tasks_) {
            if (which(task)) {
                change(task);
            }
        }
        // True even when no task matched: pausing an empty list is a success, not a missing task.
        return true;
    };
    // `change` returns whether the task stays; false erases it. The loop ends right after, because
    // erasing invalidates the iterator. The result says only that the gid exists, not that
    // anything was altered.
    const auto byGid = [this](const std::string& gid, const std::function<bool(Task&)>& change) {
        for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
            if (it->gid == gid) {
                if (!change(*it)) {
                    tasks_.erase(it);
                }
                return true;
            }
        }
        return false;
    };
    command("/aria2/pause", [byGid](const std::string& gid) {
        return byGid(gid, [](Task& task) {
            // A task in any other status stays as it is and the request still succeeds.
            if (task.status == "active" || task.status == "waiting") {
                task.status = "paused";
                task.downloadSpeed = 0;
            }
            return true;
        });
    });
    command("/aria2/unpause", [byGid](const std::string& gid) {
        return byGid(gid, [](Task& task) {
            if (task.status == "paused") {
                // Back to waiting rather than active, so that the task takes its turn under
                // `activeLimit` at the next advance(), which also sets its speed again.
                task.status = "waiting";
            }
            return true;
        });
    });
    command("/aria2/remove", [byGid](const std::string& gid) {
        // Keeps a finished task and drops a running, waiting or paused one at once.
        // "/aria2/removeDownloadResult" below is the exact opposite, so a client has to pick the
        // command by the task's status.
        return byGid(gid, [](Task& task) { return task.status == "complete" || task.status == "error" || task.status == "removed"; });
    });
    command("/aria2/removeDownloadResult", [byGid](const std::string& gid) {
        return byGid(gid, [](Task& task) { return !(task.status == "complete" || task.status == "error" || task.status == "removed"); });
    });
    command("/aria2/pauseAll", [each](const std::string&) {
        return each([](const Task& task) { return task.status == "active" || task.status == "waiting"; },
            [](Task& task) {
                task.status = "paused";
                task.downloadSpeed = 0;
            });
    });
    command("/aria2/unpauseAll", [each](const std::string&) {
        return each([](const Task& task) { return task.status == "paused"; }, [](Task& task) { task.status = "waiting"; });
    });
    command("/aria2/purgeDownloadResult", [this](const std::string&) {
        std::erase_if(tasks_, [](const Task& task) { return task.status == "complete" || task.status == "error" || task.status == "removed"; });
        return true;
    });

    device_.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/aria2/getList")), [this](const DeviceRequest&) {
        // A unique_lock, since the wait below must release the mutex; otherwise no other request
        // or setter could run while a list is held.
        std::unique_lock lock(mutex_);
        if (hold_) {
            ++held_;
            // Wakes every 50 ms as well as on a notification, because the device can stop without
            // telling `released_`.
            while (hold_ && !stopping_ && device_.isRunning()) {
                released_.wait_for(lock, std::chrono::milliseconds(50));
            }
            --held_;
        }
        // Looked up after the hold, so a refusal set while the request was waiting still applies
        // to it. This route does not call record(), so commands() has no entries for it.
        if (auto refused = refusal("/aria2/getList")) {
            return DeviceAnswer {200, {}, "application/json", DeviceEnvelope::text(*refused), std::nullopt};
        }
        if (diskFull_) {
            return DeviceEnvelope::failure("MSG_DISK_WRITE_DISABLE");
        }
        // Built at the moment of the answer: a held request shows the tasks as they are after its
        // release.
        return DeviceEnvelope::success(listData_ ? *listData_ : listData());
    });
    // The common path of the POST requests: record, refuse if scripted, check the body, then run
    // `handle`. The lock covers all of it, so `handle` must not lock `mutex_` again.
    const auto answer = [this](const std::string& path, const std::function<Json(const Json&)>& handle,
                            const DeviceRequest& request) {
        const std::optional<Json> body = request.request.jsonBody();
        const std::lock_guard lock(mutex_);
        // Comes before the check of the body, so a request with an unusable body is recorded too,
        // with an empty gid.
        record(path, body ? textOf(*body, "gid") : std::string());
        if (auto refused = refusal(path)) {
            return DeviceAnswer {200, {}, "application/json", DeviceEnvelope::text(*refused), std::nullopt};
        }
        if (!body || !body->is_object()) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        const Json envelope = handle(*body);
        return DeviceAnswer {200, {}, "application/json", DeviceEnvelope::text(envelope), std::nullopt};
    };
    const auto post = [this, answer](const std::string& path, std::function<Json(const Json&)> handle) {
        device_.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath(path)),
            [answer, path, handle](const DeviceRequest& request) { return answer(path, handle, request); });
    };
    post("/aria2/createTasks", [this](const Json& body) { return createTasks(body); });
    post("/aria2/createPikPakTasks", [this](const Json& body) { return createPikpak(body); });
    post("/aria2/retryDownloadTask", [this](const Json& body) {
        const std::string gid = textOf(body, "gid");
        for (Task& task : tasks_) {
            // A task that is still under way, paused or removed is not retried and gets the same
            // answer as an unknown gid.
            if (task.gid == gid && (task.status == "error" || task.status == "complete")) {
                task.status = "waiting";
                task.completedLength = 0;
                return DeviceEnvelope::make(true, "", Json {{"task_id", task.gid}});
            }
        }
        return DeviceEnvelope::make(false, DeviceCodes::notFound, Json::object());
    });
    // Deletions in the download folders are the downloads' (only what the fake wrote goes);
    // any other deletion, as the file page sends, is the device's ordinary one.
    device_.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/fs/rm")),
        [this, answer](const DeviceRequest& request) {
            const std::optional<Json> body = request.request.jsonBody();
            if (body && !inDownloadFolders(*body)) {
                // Returns without the lock and without a record, so commands() and removals() show
                // only the deletions treated as the downloads'.
                return FileOperationEndpoints::remove(device_, request);
            }
            return answer("/fs/rm", [this](const Json& removal) { return removeFiles(removal); }, request);
        });
}

Aria2Endpoints::~Aria2Endpoints()
{
    {
        const std::lock_guard lock(mutex_);
        // Both flags change under the lock, so a held request cannot miss them between its test
        // and its wait. It then leaves the loop and answers.
        stopping_ = true;
        hold_ = false;
    }
    released_.notify_all();
}

// Sixteen hex digits with leading zeros, plus the terminator, fill the buffer of 17. Gids count up
// from a fixed base, so the same calls in the same order give the same gids. The counter needs
// `mutex_` held.
std::string Aria2Endpoints::newGid()
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(0x2089b05ecca3d829ULL + nextGid_++));
    return text;
}

void Aria2Endpoints::record(const std::string& path, const std::string& gid)
{
    commands_.emplace_back(path, gid);
}

// Uses up the first entry for the path. With a skip of 2 the first and second requests pass, the
// third is refused and the fourth passes again.
std::optional<Json> Aria2Endpoints::refusal(const std::string& path)
{
    for (auto it = refusals_.begin(); it != refusals_.end(); ++it) {
        if (it->path != path) {
            continue;
        }
        if (it->skip > 0) {
            --it->skip;
            // Stops at this entry, so a second refusal for the same path starts to count only
            // after the first has been used.
            return std::nullopt;
        }
        Json envelope = DeviceEnvelope::make(false, it->msg, Json::object());
        refusals_.erase(it);
        return envelope;
    }
    return std::nullopt;
}

// Lengths and speed are written as text, the way aria2's own interface gives its numbers. Each
// file entry carries the length of the whole task.
Json Aria2Endpoints::taskJson(const Task& task) const
{
    Json files = Json::array();
    for (const std::string& path : task.files) {
        files.push_back(Json {{"path", path}, {"length", std::to_string(task.totalLength)}, {"selected", "true"}});
    }
    Json item {{"gid", task.gid}, {"status", task.status}, {"dir", task.dir},
        {"totalLength", std::to_string(task.totalLength)}, {"completedLength", std::to_string(task.completedLength)},
        {"downloadSpeed", std::to_string(task.downloadSpeed)}, {"files", std::move(files)}};
    // Only torrents and magnet links have a name here; a plain link gets no `bittorrent` entry at
    // all.
    if (!task.torrentName.empty()) {
        item["bittorrent"] = Json {{"mode", task.torrentMode}, {"info", Json {{"name", task.torrentName}}}};
    }
    return item;
}

Json Aria2Endpoints::listData() const
{
    Json list = Json::array();
    std::int64_t active = 0;
    std::int64_t waiting = 0;
    std::int64_t stopped = 0;
    for (const Task& task : tasks_) {
        list.push_back(taskJson(task));
        if (task.status == "active") {
            // Paused tasks count as waiting, and whatever is left counts as stopped. The tasks of
            // seedEveryStatus() alone give 2 active, 2 waiting and 4 stopped, with a total of 8.
            ++active;
        } else if (task.status == "waiting" || task.status == "paused") {
            ++waiting;
        } else {
            ++stopped;
        }
    }
    return Json {{"total", static_cast<std::int64_t>(tasks_.size())}, {"list", std::move(list)},
        {"result", Json {{"numActive", std::to_string(active)}, {"numWaiting", std::to_string(waiting)},
                       {"numStoppedTotal", std::to_string(stopped)}}}};
}

// Needs `mutex_` held for `written_`. A path that does not resolve is skipped without a word.
void Aria2Endpoints::writeFile(const std::string& devicePath, const std::string& bytes)
{
    const auto resolved = device_.folder().resolve(devicePath);
    if (!resolved) {
        return;
    }
    QDir().mkpath(QFileInfo(resolved->localPath).absolutePath());
    QFile file(resolved->localPath);
    // A file that is already there is neither overwritten nor entered in `written_`, so
    // removeFiles() will not delete something the test put there itself.
    if (file.exists() || !file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Kept in the form the folder resolved it to; removeFiles() compares the requested paths with
    // this text.
    written_.insert(resolved->devicePath.toStdString());
}

// Gives one result per link, in the order of the request. A bad link gets an error entry and the
// others still become tasks, so the envelope reports success even when no link was usable. An
// empty list gives an empty result.
Json Aria2Endpoints::createTasks(const Json& body)
{
    const std::string uname = textOf(body, "uname").empty() ? device_.options().uname.toStdString() : textOf(body, "uname");
    Json results = Json::array();
    const auto uris = body.find("uris");
    if (uris == body.end() || !uris->is_array()) {
        return DeviceEnvelope::make(false, DeviceCodes::parameterInvalid, Json::object());
    }
    for (const Json& uri : *uris) {
        const std::string link = uri.is_string() ? uri.get<std::string>() : std::string();
        const QUrl url(QString::fromStdString(link));
        // A link the downloader cannot take: error code 1.
        if (!url.isValid() || url.host().isEmpty() || link.find("/notfound") != std::string::npos) {
            results.push_back(Json {{"id", ""}, {"error", Json {{"code", 1}, {"message", "resource not found"}}}});
            continue;
        }
        Task task;
        task.gid = newGid();
        task.dir = downloadDir(uname);
        task.files = {task.dir + "/" + lastSegment(url.path().toStdString())};
        task.status = "waiting";
        if (url.host() == QLatin1String("127.0.0.1")) {
            // Makes advance() fetch the link. The length stays 0 until the bytes have arrived.
            task.fetchUrl = link;
            task.totalLength = 0;
        } else {
            // Another host: the task runs on the clock and fetches nothing.
            task.totalLength = simulatedLength;
        }
        results.push_back(Json {{"id", task.gid}});
        tasks_.push_back(std::move(task));
    }
    return DeviceEnvelope::make(true, "", std::move(results));
}

Json Aria2Endpoints::createPikpak(const Json& body)
{
    const std::string uname = textOf(body, "uname").empty() ? device_.options().uname.toStdString() : textOf(body, "uname");
    // contains() has to come first: on a constant JSON object, [] with a missing key is undefined.
    // Anything but a true boolean counts as not forced.
    const bool force = body.contains("force") && body["force"].is_boolean() && body["force"].get<bool>();
    Task task;
    task.gid = newGid();
    task.dir = downloadDir(uname);
    // Starts at once, without waiting for a free place under `activeLimit`.
    task.status = "active";
    task.downloadSpeed = simulatedSpeed;
    const std::string link = textOf(body, "dlink");
    const std::string base64 = textOf(body, "torrents_base64");
    // When a request carries both, the link wins and the torrent is not read.
    if (!link.empty()) {
        task.source = magnetHash(link);
        if (task.source.empty()) {
            return DeviceEnvelope::make(false, DeviceCodes::parameterInvalid, Json::object());
        }
        // A link without a name is called after the first eight digits of its hash:
        // "abcdef0123..." gives "magnet-abcdef01".
        task.torrentName = magnetName(link).empty() ? "magnet-" + task.source.substr(0, 8) : magnetName(link);
        task.torrentMode = "single";
        task.totalLength = simulatedLength;
        task.files = {task.dir + "/" + task.torrentName};
    } else if (!base64.empty()) {
        // Stops at a decoding error instead of skipping illegal characters, which would give a
        // different torrent.
        const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(base64), QByteArray::AbortOnBase64DecodingErrors);
        const std::string torrent = bytes.toStdString();
        const std::optional<BValue> root = Bencode::parse(torrent);
        const BValue* info = root && root->kind == BValue::Kind::dictionary ? root->find("info") : nullptr;
        const BValue* name = info != nullptr ? info->find("name") : nullptr;
        // A name is required because the file paths and the list entry are built from it.
        if (info == nullptr || info->kind != BValue::Kind::dictionary || name == nullptr || name->kind != BValue::Kind::text) {
            return DeviceEnvelope::make(false, DeviceCodes::parameterInvalid, Json::object());
        }
        // The info hash is the SHA-1 of the dictionary's bytes exactly as they stand in the
        // torrent, so they are cut out by position. Writing the parsed values out again might give
        // other bytes and so another hash.
        task.source = QCryptographicHash::hash(QByteArray::fromStdString(torrent.substr(info->begin, info->end - info->begin)),
            QCryptographicHash::Sha1).toHex().toStdString();
        task.torrentName = name->text;
        if (const BValue* files = info->find("files"); files != nullptr && files->kind == BValue::Kind::list) {
            task.torrentMode = "multi";
            for (const BValue& file : files->list) {
                const BValue* length = file.find("length");
                const BValue* path = file.find("path");
                std::string joined;
                if (path != nullptr) {
                    for (const BValue& part : path->list) {
                        // With the name "Show", the path parts "s1" and "e01.mkv" give
                        // "<dir>/Show/s1/e01.mkv".
                        joined += "/" + part.text;
                    }
                }
                task.files.push_back(task.dir + "/" + task.torrentName + joined);
                // The task's length is the sum over its files; a file without a length adds
                // nothing.
                task.totalLength += length != nullptr ? length->integer : 0;
            }
        } else {
            task.torrentMode = "single";
            const BValue* length = info->find("length");
            task.totalLength = length != nullptr ? length->integer : 0;
            task.files = {task.dir + "/" + task.torrentName};
        }
    } else {
        return DeviceEnvelope::make(false, DeviceCodes::parameterInvalid, Json::object());
    }
    // A repeated source is answered as a success with a message and no gid, so a client has to
    // read `msg` to notice that no task was made. Removing a task leaves its source known, so
    // adding it again still needs `force`.
    if (sources_.count(task.source) != 0 && !force) {
        return DeviceEnvelope::make(true, alreadyCreated, Json::object());
    }
    sources_.insert(task.source);
    // Copied first, because the move below takes the task's texts with it.
    const std::string gid = task.gid;
    tasks_.push_back(std::move(task));
    return DeviceEnvelope::make(true, "", Json {{"gid", gid}});
}

Json Aria2Endpoints::removeFiles(const Json& body)
{
    std::vector<std::string> paths;
    if (const auto list = body.find("pathL"); list != body.end() && list->is_array()) {
        for (const Json& path : *list) {
            // An entry that is not a text is kept as its JSON, so removals() still shows what was
            // sent.
            paths.push_back(path.is_string() ? path.get<std::string>() : path.dump());
        }
    }
    // Before the refusal, so removals() lists a deletion that setRemoveRefusal() turned down. One
    // refused by refuseNext() does not get this far.
    removals_.push_back(paths);
    if (removeRefusal_) {
        return DeviceEnvelope::make(false, *removeRefusal_, Json::object());
    }
    // Only what the fake itself wrote goes, and only below a download folder.
    for (const std::string& path : paths) {
        for (auto it = written_.begin(); it != written_.end();) {
            // The slash keeps neighbours apart: "/Download/Album" takes "/Download/Album/01.flac"
            // but not "/Download/Album2/01.flac".
            const bool below = *it == path || it->rfind(path + "/", 0) == 0;
            if (below) {
                if (const auto resolved = device_.folder().resolve(*it)) {
                    QFile::remove(resolved->localPath);
                }
                // erase() returns the next entry, so the loop must not step on as well. The entry
                // goes even when its path no longer resolves.
                it = written_.erase(it);
            } else {
                ++it;
            }
        }
    }
    return DeviceEnvelope::make(true, "", Json {{"task_id", ""}});
}

void Aria2Endpoints::seedEveryStatus()
{
    const std::string uname = device_.options().uname.toStdString();
    const std::string en = downloadDir(uname);
    const std::string zh = "/data/" + uname + "/下载";
    // Held to the end, since newGid(), `tasks_` and writeFile() all need it.
    const std::lock_guard lock(mutex_);
    const auto task = [this](std::string status, std::string dir, std::vector<std::string> files, std::int64_t total,
                          std::int64_t done, std::int64_t speed, std::string torrent = {}, std::string mode = {}) {
        Task made;
        made.gid = newGid();
        made.status = std::move(status);
        made.dir = std::move(dir);
        made.files = std::move(files);
        made.totalLength = total;
        made.completedLength = done;
        made.downloadSpeed = speed;
        made.torrentName = std::move(torrent);
        made.torrentMode = std::move(mode);
        tasks_.push_back(std::move(made));
    };
    // Has 3,693,656,256 bytes left; at 12,400,000 per second it completes after 298 seconds of
    // advance().
    task("active", en, {en + "/ubuntu-24.04-desktop-amd64.iso"}, 6'114'656'256, 2'421'000'000, 12'400'000);
    task("active", zh, {zh + "/Show/e01.mkv", zh + "/Show/e02.mkv"}, 2'400'000'000, 600'000'000, 3'100'000, "Show", "multi");
    // The two active tasks leave one place under `activeLimit`, so the first advance() starts this
    // one.
    task("waiting", en, {en + "/debian-12-netinst.iso"}, 660'000'000, 0, 0);
    task("paused", en, {en + "/Big Buck Bunny.mp4"}, 276'134'947, 120'000'000, 0, "Big Buck Bunny.mp4", "single");
    task("complete", en, {en + "/Album/01.flac", en + "/Album/02.flac"}, 96'000'000, 96'000'000, 0, "Album", "multi");
    task("complete", zh, {zh + "/a.iso"}, 4'096, 4'096, 0);
    task("error", en, {en + "/broken.bin"}, 1'000'000, 120'000, 0);
    task("removed", en, {en + "/cancelled.zip"}, 50'000'000, 10'000'000, 0);
    // The finished ones are on the device's disk.
    writeFile("/Download/Album/01.flac", std::string(2048, 'a'));
    writeFile("/Download/Album/02.flac", std::string(2048, 'b'));
    // As long as its task says, 4,096 bytes. The two album files are 2,048 bytes each, far less
    // than the length their task reports.
    writeFile("/下载/a.iso", std::string(4096, 'c'));
}

// A given gid is not compared with the existing ones, so the caller keeps it unique; the commands
// act on the first match. A task with a `fetchUrl` needs at least one file, whose name advance()
// uses for the result.
void Aria2Endpoints::addTask(Task task)
{
    const std::lock_guard lock(mutex_);
    if (task.gid.empty()) {
        task.gid = newGid();
    }
    tasks_.push_back(std::move(task));
}

std::vector<Aria2Endpoints::Task> Aria2Endpoints::tasks() const
{
    const std::lock_guard lock(mutex_);
    return tasks_;
}

// Works in two passes: under the lock it starts waiting tasks, counts bytes and collects the links
// to fetch; then it fetches them one by one without the lock, so requests are still answered
// meanwhile. It returns when all fetches are done, and tasks() then shows their results.
void Aria2Endpoints::advance(std::chrono::seconds step)
{
    std::vector<std::pair<std::string, std::string>> fetches; // gid, url
    {
        const std::lock_guard lock(mutex_);
        std::size_t active = static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(),
            [](const Task& task) { return task.status == "active"; }));
        for (Task& task : tasks_) {
            // Links to 127.0.0.1 are small: they are fetched at once.
            if (task.status == "waiting" && (active < activeLimit || !task.fetchUrl.empty())) {
                task.status = "active";
                task.downloadSpeed = task.fetchUrl.empty() ? simulatedSpeed : 0;
                ++active;
            }
            if (task.status != "active") {
                continue;
            }
            if (!task.fetchUrl.empty()) {
                fetches.emplace_back(task.gid, task.fetchUrl);
                continue;
            }
            // Capped at the total: a task of 64 MiB stands at 40 MiB after 5 seconds, and 5 more
            // would make 80, so it stops at 64 and is complete.
            task.completedLength = std::min(task.totalLength, task.completedLength + task.downloadSpeed * step.count());
            if (task.completedLength >= task.totalLength) {
                task.status = "complete";
                task.downloadSpeed = 0;
            }
        }
    }
    // Only 127.0.0.1 is ever fetched; the lock is not held meanwhile.
    for (const auto& [gid, link] : fetches) {
        const QUrl url(QString::fromStdString(link));
        std::optional<std::string> bytes;
        // Tested again here because addTask() can bring in any `fetchUrl`. Another host or scheme
        // leaves `bytes` empty, and the task ends as an error.
        if (url.host() == QLatin1String("127.0.0.1") && (url.scheme() == QLatin1String("http"))) {
            httplib::Client client("127.0.0.1", url.port(80));
            client.set_connection_timeout(std::chrono::seconds(2));
            client.set_read_timeout(std::chrono::seconds(5));
            // Path and query stay percent-encoded, since they go straight into the request line.
            const std::string target = url.path(QUrl::FullyEncoded).toStdString()
                + (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toStdString() : std::string());
            if (auto answer = client.Get(target.c_str()); answer && answer->status == 200 && answer->body.size() <= fetchLimit) {
                bytes = answer->body;
            }
        }
        const std::lock_guard lock(mutex_);
        // Looked up anew by gid, because the list may have changed while the lock was free. If the
        // task has been removed, the bytes are dropped and no file is written.
        for (Task& task : tasks_) {
            if (task.gid != gid) {
                continue;
            }
            // Cleared for a failure as well, so that a later advance() does not fetch the link
            // again.
            task.fetchUrl.clear();
            task.downloadSpeed = 0;
            if (!bytes) {
                task.status = "error";
                break;
            }
            task.totalLength = static_cast<std::int64_t>(bytes->size());
            task.completedLength = task.totalLength;
            task.status = "complete";
            const std::string name = lastSegment(task.files.front());
            // Lands in "/Download" whatever the task's `dir` says. If a file of that name exists
            // it stays as it is, and the task is complete all the same.
            writeFile("/Download/" + name, *bytes);
            break;
        }
    }
}

void Aria2Endpoints::setDiskFull(bool full)
{
    {
        const std::lock_guard lock(mutex_);
        diskFull_ = full;
    }
    // The state shows in two places: the list request fails, and the user record carries the flag.
    // The lock is released before the device is called.
    device_.setUserRecordEntries(Json {{"bWriteDisk_Disable", full}});
}

void Aria2Endpoints::holdLists(bool hold)
{
    {
        const std::lock_guard lock(mutex_);
        hold_ = hold;
    }
    // Wakes the held requests so that they test `hold_` again; after holdLists(true) they simply
    // go back to waiting.
    released_.notify_all();
}

// The number of list requests waiting right now. A test can watch it to learn that a request has
// arrived before it changes the tasks.
std::size_t Aria2Endpoints::heldLists() const
{
    const std::lock_guard lock(mutex_);
    return held_;
}

// `skip` is the number of requests to let pass first; 0 refuses the very next one. Each entry
// refuses once.
void Aria2Endpoints::refuseNext(const std::string& path, const std::string& msg, int skip)
{
    const std::lock_guard lock(mutex_);
    refusals_.push_back(Refusal {path, msg, skip});
}

// Replaces the computed list until it is set to none again. Scripted refusals and a full disk
// still come first.
void Aria2Endpoints::setListData(std::optional<Json> data)
{
    const std::lock_guard lock(mutex_);
    listData_ = std::move(data);
}

// Stays in force for each deletion until it is set to none, unlike refuseNext(), which is used up.
void Aria2Endpoints::setRemoveRefusal(std::optional<std::string> msg)
{
    const std::lock_guard lock(mutex_);
    removeRefusal_ = std::move(msg);
}

std::vector<std::vector<std::string>> Aria2Endpoints::removals() const
{
    const std::lock_guard lock(mutex_);
    return removals_;
}

// The gids in order of arrival, with "" for a request that named none, so the size is the number
// of requests to that path.
std::vector<std::string> Aria2Endpoints::commands(const std::string& path) const
{
    const std::lock_guard lock(mutex_);
    std::vector<std::string> gids;
    for (const auto& [commandPath, gid] : commands_) {
        if (commandPath == path) {
            gids.push_back(gid);
        }
    }
    return gids;
}

// The files that are there now: a deletion through "/fs/rm" takes its entries out again.
std::set<std::string> Aria2Endpoints::writtenFiles() const
{
    const std::lock_guard lock(mutex_);
    return written_;
}

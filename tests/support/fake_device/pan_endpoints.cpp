/*
 * Answers a fake device's cloud-drive requests from in-memory accounts, folder trees and import
 * tasks. API requests pass through one dispatcher that takes the mutex, moves the tasks to the
 * device clock, applies scripted refusals and account checks, and then hands over to a handler. No
 * timer or worker runs the tasks: progress is computed when a request or a slot change calls for
 * it, and a finished import writes its file there and then. The mutex is not recursive, so private
 * methods expect it held, while the public setters and getters take it themselves.
 */
#include "tests/support/fake_device/pan_endpoints.h"

#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/request_fields.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* needLogin = "MSG_PAN_NEED_LOGIN";
constexpr const char* accessExpired = "INVALID_THIRD_PARTY_ACCESS";
constexpr const char* transferLimit = "MSG_PAN_ERR";
constexpr std::string_view signInPath = "/pan-sign-in";
// The trailing slash matters: URLs are made by appending a file name straight to this, and the
// route serves what lies under it.
constexpr std::string_view thumbnailPath = "/pan-thumb/";

bool isKnownDrive(const std::string& panType)
{
    return panType == PanEndpoints::baidu || panType == PanEndpoints::mobile139;
}

// The query wins over the body when both name a drive. With neither, the result is empty, which
// isKnownDrive refuses, so callers need no separate check for a missing value.
std::string panTypeOf(const DeviceRequest& request, const std::optional<Json>& body)
{
    if (const auto fromQuery = request.request.queryValue("panType")) {
        return *fromQuery;
    }
    if (body) {
        if (const auto fromBody = RequestFields::text(*body, "panType")) {
            return fromBody->toStdString();
        }
    }
    return {};
}

// A missing key, a number such as 1 or the text "true" counts as off; just a JSON true switches a
// flag on.
bool flag(const Json& body, const char* key)
{
    const auto found = body.find(key);
    return found != body.end() && found->is_boolean() && found->get<bool>();
}

// Works in one pass over the input, so the ampersands it writes are not escaped again. The Baidu
// link needs this: its "&state=" must become "&amp;state=" inside the href and the code element.
std::string htmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The colour comes from the name, so one name keeps its colour while the program runs; std::hash
// does not promise the same value in another run, so a test should not expect a fixed colour.
DeviceAnswer pngAnswer(const std::string& name)
{
    QImage image(64, 64, QImage::Format_RGB32);
    // The remainder keeps the hue within 0 to 359, the range QColor::fromHsv accepts.
    const auto hue = static_cast<int>(std::hash<std::string> {}(name) % 360);
    image.fill(QColor::fromHsv(hue, 120, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    DeviceAnswer answer;
    answer.contentType = "image/png";
    answer.body = bytes.toStdString();
    return answer;
}

} // namespace

// Both drives get an account entry before the routes exist, because serve and globalInfo read
// accounts_ with at(), which throws on a missing key.
PanEndpoints::PanEndpoints(FakeDevice& device) : device_(device)
{
    accounts_[baidu] = PanAccount::unbound;
    accounts_[mobile139] = PanAccount::unbound;
    addRoutes();
}

// The handlers capture this, so the object has to stay alive and in place for as long as the
// device may call its routes.
void PanEndpoints::addRoutes()
{
    struct Endpoint {
        HttpMethod method;
        const char* name;
    };
    const Endpoint endpoints[] = {
        {HttpMethod::get, "getUserInfo"},
        {HttpMethod::get, "getLoginUrl"},
        {HttpMethod::post, "panInit"},
        {HttpMethod::post, "panLogout"},
        {HttpMethod::post, "clearTasks"},
        {HttpMethod::post, "getDirList"},
        {HttpMethod::post, "createDownloadTask"},
        {HttpMethod::get, "getTaskList"},
        {HttpMethod::post, "startTasks"},
        {HttpMethod::post, "stopTasks"},
        {HttpMethod::post, "removeTasks"},
        {HttpMethod::get, "getGlobalInfo"},
    };
    for (const Endpoint& endpoint : endpoints) {
        // Each handler keeps its own copy of the name as a string, since the loop variable and the
        // table are gone by the time a request arrives.
        const std::string name = endpoint.name;
        device_.addRoute(endpoint.method, PathPattern::exact(FakeDevice::apiPath("/pan/" + name)),
            [this, name](const DeviceRequest& request) { return serve(name, request); });
    }
    const RouteOptions open {RouteAccess::open};
    device_.addRoute(HttpMethod::get, PathPattern::exact(std::string(signInPath)),
        [this](const DeviceRequest& request) {
            // This route bypasses serve, so it takes the lock itself before signInPage reads the
            // pending sign-ins.
            const std::lock_guard lock(mutex_);
            DeviceAnswer answer;
            answer.contentType = "text/html; charset=utf-8";
            answer.body = signInPage(request.request.target);
            return answer;
        },
        open);
    // The picture depends on the rest of the path alone, so this handler touches no shared state
    // and takes no lock.
    device_.addRoute(HttpMethod::get, PathPattern::under(std::string(thumbnailPath)),
        [](const DeviceRequest& request) { return pngAnswer(std::string(request.pathRest)); }, open);
}

// The order of the checks decides which error a caller sees: scripted refusal, then unknown drive,
// then account state, then a missing body. An unbound drive asked for getDirList without a body
// therefore answers needLogin, not parameterInvalid.
DeviceAnswer PanEndpoints::serve(std::string_view endpoint, const DeviceRequest& request)
{
    const std::lock_guard lock(mutex_);
    // Comes first so that the handlers below see tasks at the current device time, and so that
    // lastMs_ is up to date when they stamp a change.
    advance();
    if (const auto refused = refusals_.find(std::string(endpoint)); refused != refusals_.end()) {
        return DeviceEnvelope::failure(refused->second);
    }
    const std::optional<Json> body = RequestFields::objectBody(request.request);
    // Answered before the drive check because it reports on both drives and needs no panType.
    if (endpoint == "getGlobalInfo") {
        return DeviceEnvelope::success(globalInfo());
    }
    const std::string panType = panTypeOf(request, body);
    if (!isKnownDrive(panType)) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    const PanAccount account = accounts_.at(panType);
    // Signing in, signing out and clearing tasks are handled above the unbound check, so they work
    // without an authorised account.
    if (endpoint == "getLoginUrl") {
        return loginUrl(panType);
    }
    if (endpoint == "panInit") {
        return body ? init(panType, *body) : DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    if (endpoint == "getUserInfo") {
        if (account == PanAccount::unbound) {
            return DeviceEnvelope::failure(needLogin);
        }
        // An expired Baidu account still gives its user data here and fails later, when a folder
        // is listed or an import is created; the 139 drive already fails at this point.
        if (account == PanAccount::expired && panType == mobile139) {
            return DeviceEnvelope::failure(accessExpired);
        }
        const std::string avatar = device_.baseUrl().toStdString() + std::string(thumbnailPath) + "avatar.png";
        return DeviceEnvelope::success(panType == baidu
                ? Json {{"baidu_name", baiduAccountName}, {"msisdn", ""}, {"avatar_url", avatar}}
                : Json {{"baidu_name", ""}, {"msisdn", mobileAccountNumber}, {"avatar_url", ""}});
    }
    if (endpoint == "panLogout") {
        // Signing out leaves the drive's tasks in place, and they keep running; clearTasks is what
        // drops them.
        accounts_[panType] = PanAccount::unbound;
        return DeviceEnvelope::success(Json::object());
    }
    if (endpoint == "clearTasks") {
        std::erase_if(tasks_, [&](const Task& task) { return task.panType == panType; });
        return DeviceEnvelope::success(Json::object());
    }
    // From here on a drive has to be bound or expired. Expiry blocks just listing and creating, so
    // imports created earlier can still be listed, started, stopped and removed.
    if (account == PanAccount::unbound) {
        return DeviceEnvelope::failure(needLogin);
    }
    if (endpoint == "getDirList") {
        if (account == PanAccount::expired) {
            return DeviceEnvelope::failure(accessExpired);
        }
        return body ? dirList(panType, *body) : DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    if (endpoint == "createDownloadTask") {
        if (account == PanAccount::expired) {
            return DeviceEnvelope::failure(accessExpired);
        }
        return body ? createTasks(panType, *body) : DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    if (endpoint == "getTaskList") {
        return taskList(panType, request);
    }
    // Three endpoints are left at this point: startTasks, stopTasks and removeTasks. A route added
    // to the table without a branch above would land here, change nothing and answer success.
    return body ? changeTasks(endpoint, panType, *body) : DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
}

// Each call adds a pending sign-in and keeps the earlier ones, so an older page still works until
// its own credential is used. For Baidu the answer holds just the page URL, and the token is
// reached through the link; for the 139 drive the uuid is both key and credential and is returned
// directly.
DeviceAnswer PanEndpoints::loginUrl(const std::string& panType)
{
    const std::string secret = randomText();
    const std::string key = randomText();
    const bool isBaidu = panType == baidu;
    const std::string query = isBaidu ? "state=" + key : "uuid=" + key;
    pendingByState_[key] = SignIn {panType, isBaidu ? secret : key};
    latestLoginUrl_ = device_.baseUrl().toStdString() + std::string(signInPath) + "?" + query;
    // Built with the callback base of this moment. A later setCallbackBase changes the link on the
    // page, which signInPage builds anew, but not this stored one.
    latestLink_ = isBaidu ? callbackBase_ + "#access_token=" + secret + "&expires_in=2592000&state=" + key
                          : callbackBase_ + "?uuid=" + key;
    Json data {{"LoginUrl", latestLoginUrl_}};
    if (!isBaidu) {
        data["uuid"] = key;
    }
    return DeviceEnvelope::success(data);
}

// Turns a pending sign-in into a bound account. A refused credential leaves the account and the
// pending sign-ins as they were.
DeviceAnswer PanEndpoints::init(const std::string& panType, const Json& body)
{
    // Only a credential this device handed out binds, and only once.
    const std::string given = panType == baidu ? RequestFields::text(body, "access_token").value_or(QString()).toStdString()
                                               : RequestFields::text(body, "uuid").value_or(QString()).toStdString();
    // Searches by token instead of by map key, because Baidu's key is the state and the caller
    // sends the access token. The drive has to match too, so a uuid from the 139 drive cannot bind
    // Baidu, and an empty credential matches nothing.
    const auto pending = std::find_if(pendingByState_.begin(), pendingByState_.end(), [&](const auto& entry) {
        return entry.second.panType == panType && !given.empty() && entry.second.token == given;
    });
    if (pending == pendingByState_.end()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    pendingByState_.erase(pending);
    accepted_.push_back(given);
    accounts_[panType] = PanAccount::bound;
    return DeviceEnvelope::success(Json::object());
}

// Pages count from 0, and "total" is the size of the whole folder, not of the page. An unknown
// folder, a negative page and a size below 1 all answer notFound.
DeviceAnswer PanEndpoints::dirList(const std::string& panType, const Json& body)
{
    const std::string dir = RequestFields::text(body, "dir").value_or(QStringLiteral("/")).toStdString();
    // A missing value, or one that is not an integer, such as "2" in quotes, falls back to the
    // default instead of being refused.
    const auto number = [&](const char* key, std::int64_t fallback) {
        const auto found = body.find(key);
        return found != body.end() && found->is_number_integer() ? found->get<std::int64_t>() : fallback;
    };
    const std::int64_t page = number("page", 0);
    const std::int64_t size = number("size", 100);
    const PanCloudTree& tree = treeOf(panType);
    const auto* entries = tree.folder(dir.empty() ? "/" : dir);
    if (entries == nullptr || page < 0 || size < 1) {
        return DeviceEnvelope::failure(DeviceCodes::notFound);
    }
    Json list = Json::array();
    const std::string thumbnails = device_.baseUrl().toStdString() + std::string(thumbnailPath);
    // Both ends are cut to the folder's length. With 250 entries and size 100, page 2 gives
    // indexes 200 to 249, and page 3 gives 250 to 250, an empty list that still answers success.
    const auto first = static_cast<std::size_t>(std::min<std::int64_t>(page * size, std::ssize(*entries)));
    const auto last = static_cast<std::size_t>(std::min<std::int64_t>(page * size + size, std::ssize(*entries)));
    for (std::size_t i = first; i < last; ++i) {
        list.push_back(tree.toJson((*entries)[i], thumbnails));
    }
    return DeviceEnvelope::success(Json {{"list", std::move(list)}, {"total", entries->size()}});
}

// Works all or nothing: the new tasks are collected in a separate list and join tasks_ after each
// entry is found and the limit is checked, so a refused request leaves no partial import behind.
DeviceAnswer PanEndpoints::createTasks(const std::string& panType, const Json& body)
{
    QString dstDir = RequestFields::text(body, "dst_dir").value_or(QString());
    const auto entries = body.find("pathInfoL");
    const auto resolved = device_.folder().resolve(dstDir.toStdString());
    if (dstDir.isEmpty() || !resolved || entries == body.end() || !entries->is_array() || entries->empty()) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    const PanCloudTree& tree = treeOf(panType);
    std::vector<Task> created;
    for (const Json& item : *entries) {
        const auto fsId = item.is_object() ? RequestFields::text(item, "fs_id") : std::nullopt;
        const auto entry = fsId ? tree.entry(fsId->toStdString()) : std::nullopt;
        if (!entry) {
            return DeviceEnvelope::failure(DeviceCodes::notFound);
        }
        // A folder becomes one task per file, and the relative path starts with the folder's own
        // name, so its structure is rebuilt under dst_dir. A folder without files adds no task,
        // and the request still succeeds.
        for (const auto& [file, relative] : tree.filesOf(*entry)) {
            Task task;
            task.panType = panType;
            task.dstPath = RequestFields::childPath(resolved->devicePath, QString::fromStdString(relative)).toStdString();
            task.size = file.size;
            task.breaks = file.breaks;
            created.push_back(std::move(task));
        }
    }
    // Stopped and failed tasks count as live as well; they hold room until they are finished or
    // removed.
    const auto live = std::count_if(tasks_.begin(), tasks_.end(),
        [&](const Task& task) { return task.panType == panType && task.code != finishedCode; });
    // Reaching the limit exactly is allowed: with a limit of 500 and 498 live tasks, two new files
    // pass and three are refused.
    if (live + std::ssize(created) > taskLimit_) {
        return DeviceEnvelope::failure(transferLimit);
    }
    for (Task& task : created) {
        task.id = nextId_++;
        task.updateMs = lastMs_;
        tasks_.push_back(std::move(task));
    }
    // Gives free slots to the new tasks at once, so the next getTaskList can already show them as
    // running.
    advance();
    return DeviceEnvelope::success(Json::object());
}

// Without a status the active tasks are listed, meaning waiting and running ones. An unknown
// status is not an error: it matches no task and gives an empty list with total 0.
DeviceAnswer PanEndpoints::taskList(const std::string& panType, const DeviceRequest& request)
{
    const std::string status = request.request.queryValue("status").value_or("Active");
    const auto page = RequestFields::count(request.request, "page", 0);
    const auto size = RequestFields::count(request.request, "size", 100);
    if (!page || !size || *size < 1) {
        return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
    }
    const auto matches = [&](const Task& task) {
        if (task.panType != panType) {
            return false;
        }
        if (status == "Active") {
            return task.code == waitingCode || task.code == runningCode;
        }
        return (status == "Stopped" && task.code == stoppedCode) || (status == "Failed" && task.code == failedCode)
            || (status == "Finished" && task.code == finishedCode);
    };
    // Points into tasks_, which holds as long as nothing adds or removes tasks before the answer
    // is built; the lock held by serve ensures that.
    std::vector<const Task*> listed;
    for (const Task& task : tasks_) {
        if (matches(task)) {
            listed.push_back(&task);
        }
    }
    // Newest change first. Running tasks are stamped together in each step of advance and so often
    // share a time; the higher id then goes first, which keeps the order fixed from page to page.
    std::stable_sort(listed.begin(), listed.end(), [](const Task* a, const Task* b) {
        return a->updateMs != b->updateMs ? a->updateMs > b->updateMs : a->id > b->id;
    });
    Json list = Json::array();
    const auto first = std::min<std::int64_t>(*page * *size, std::ssize(listed));
    const auto last = std::min<std::int64_t>(first + *size, std::ssize(listed));
    for (auto i = first; i < last; ++i) {
        const Task& task = *listed[static_cast<std::size_t>(i)];
        list.push_back(Json {{"task_id", task.id}, {"status", task.code}, {"size", task.size}, {"cur_size", task.curSize},
            {"speed", task.code == runningCode ? bytesPerSecond : 0}, {"dst_path", task.dstPath},
            {"update_time", updateTime(task.updateMs)}});
    }
    return DeviceEnvelope::success(Json {{"list", std::move(list)}, {"total", listed.size()}});
}

// Ids of the other drive, and tasks in a state the action does not apply to, are skipped silently,
// and the answer is success even when nothing changed.
DeviceAnswer PanEndpoints::changeTasks(std::string_view endpoint, const std::string& panType, const Json& body)
{
    const auto ids = RequestFields::integers(body, "task_idL").value_or(std::vector<std::int64_t> {});
    const auto listed = [&](const Task& task) { return std::find(ids.begin(), ids.end(), task.id) != ids.end(); };
    if (endpoint == "startTasks") {
        for (Task& task : tasks_) {
            const bool startable = task.code == stoppedCode || task.code == failedCode;
            const bool chosen = listed(task) || (flag(body, "allStoppedTasks") && task.code == stoppedCode)
                || (flag(body, "allFailedTasks") && task.code == failedCode);
            if (task.panType == panType && startable && chosen) {
                // A failed import starts over from zero bytes, while a stopped one keeps curSize
                // and continues from there.
                if (task.code == failedCode) {
                    task.curSize = 0;
                    task.breaks = false; // a retry goes through
                }
                task.code = waitingCode;
                task.updateMs = lastMs_;
            }
        }
    } else if (endpoint == "stopTasks") {
        for (Task& task : tasks_) {
            const bool runs = task.code == waitingCode || task.code == runningCode;
            // Here allWaitingTasks stops running tasks as well as waiting ones; in removeTasks the
            // same flag covers just the waiting ones, and running ones have a flag of their own.
            if (task.panType == panType && runs && (listed(task) || flag(body, "allWaitingTasks"))) {
                task.code = stoppedCode;
                task.updateMs = lastMs_;
            }
        }
    } else if (endpoint == "removeTasks") {
        std::erase_if(tasks_, [&](const Task& task) {
            if (task.panType != panType) {
                return false;
            }
            return listed(task) || (flag(body, "allRunningTasks") && task.code == runningCode)
                || (flag(body, "allWaitingTasks") && task.code == waitingCode)
                || (flag(body, "allStoppedTasks") && task.code == stoppedCode)
                || (flag(body, "allFailedTasks") && task.code == failedCode)
                || (flag(body, "allFinishedTasks") && task.code == finishedCode);
        });
    }
    // Stopping or removing a running task frees its slot, and this hands the slot to the next
    // waiting task before the answer goes out.
    advance();
    return DeviceEnvelope::success(Json::object());
}

Json PanEndpoints::globalInfo() const
{
    Json data = Json::object();
    int running = 0;
    for (const char* panType : {baidu, mobile139}) {
        const auto count = [&](int code) {
            return std::count_if(tasks_.begin(), tasks_.end(),
                [&](const Task& task) { return task.panType == panType && task.code == code; });
        };
        // Added before the account check, so running tasks of an unbound drive still count in
        // panTaskNum although that drive gets no section of its own.
        running += static_cast<int>(count(runningCode));
        if (accounts_.at(panType) != PanAccount::unbound) {
            data[panType] = Json {{"runningNum", count(runningCode)}, {"waitingNum", count(waitingCode)},
                {"stoppedNum", count(stoppedCode)}, {"failedNum", count(failedCode)},
                {"finishedNum", count(finishedCode)}};
        }
    }
    // While the slots are lent, the device reports them all as taken, even though this user's own
    // running count drops to zero.
    data["panTaskNum"] = slotsLent_ ? deviceSlots : running;
    return data;
}

// Opening the page uses nothing up: the sign-in stays pending until panInit accepts its
// credential, so the page can be reloaded. After that, or with an unknown key, the expired text is
// shown.
std::string PanEndpoints::signInPage(const std::string& target) const
{
    const auto query = QueryText::parse(target);
    std::string key;
    for (const auto& [name, value] : query) {
        if (name == "state" || name == "uuid") {
            key = value;
        }
    }
    const auto pending = pendingByState_.find(key);
    if (pending == pendingByState_.end()) {
        return "<!doctype html><meta charset=utf-8><title>Sign-in</title><p>This sign-in has expired.</p>";
    }
    const SignIn& signIn = pending->second;
    const std::string link = signIn.panType == baidu
        ? callbackBase_ + "#access_token=" + signIn.token + "&expires_in=2592000&state=" + key
        : callbackBase_ + "?uuid=" + key;
    const std::string drive = signIn.panType == baidu ? "Baidu Netdisk (fake)" : "139 cloud (fake)";
    return "<!doctype html><meta charset=utf-8><title>" + drive + " sign-in</title>"
           "<body style=\"font-family:sans-serif;margin:3em\"><h1>" + drive + "</h1>"
           "<p>Allow the device to import from this account?</p>"
           "<p><a id=allow href=\"" + htmlEscaped(link) + "\" style=\"padding:.6em 1.2em;background:#4887F8;"
           "color:#fff;text-decoration:none;border-radius:4px\">Allow</a></p>"
           "<p style=\"color:#777;font-size:small\">Or hand this link to the application:<br><code>"
           + htmlEscaped(link) + "</code></p></body>";
}

// Replays the time since lastMs_ in steps of at most one second, handing out slots before the
// first step and after each one. A gap of 2500 ms runs as 1000, 1000 and 500. Without the steps, a
// task waiting for a slot would get nothing from a long gap in which an earlier task finished.
void PanEndpoints::advance()
{
    const std::int64_t now = device_.storage().clock().nowMs();
    // Counts the running tasks first and fills the rest afterwards, because running and waiting
    // tasks are mixed in the list. Waiting tasks start in list order, which is creation order, and
    // both drives share the three slots. While the slots are lent, running tasks go back to
    // waiting and keep their progress.
    const auto promote = [this] {
        int free = deviceSlots;
        for (Task& task : tasks_) {
            if (task.code == runningCode) {
                if (slotsLent_) {
                    task.code = waitingCode;
                } else {
                    --free;
                }
            }
        }
        for (Task& task : tasks_) {
            if (free > 0 && !slotsLent_ && task.code == waitingCode) {
                task.code = runningCode;
                --free;
            }
        }
    };
    promote();
    while (lastMs_ < now) {
        const std::int64_t step = std::min<std::int64_t>(1000, now - lastMs_);
        const bool anyRunning
            = std::any_of(tasks_.begin(), tasks_.end(), [](const Task& task) { return task.code == runningCode; });
        // With nothing running, no size can change, so the clock jumps to now instead of stepping
        // through an idle hour 3600 times.
        if (!anyRunning) {
            lastMs_ = now;
            break;
        }
        lastMs_ += step;
        for (Task& task : tasks_) {
            if (task.code != runningCode) {
                continue;
            }
            // A full step adds 1 MiB and a 250 ms step adds 262144 bytes; the sum is capped at the
            // file's size.
            task.curSize = std::min(task.size, task.curSize + bytesPerSecond * step / 1000);
            task.updateMs = lastMs_;
            // Tested before completion because one step can carry a small file past both marks. A
            // 1 MiB file reaches its full size in the first second, yet has to fail, and its
            // progress is set back to 512 KiB.
            if (task.breaks && task.curSize >= task.size / 2) {
                task.curSize = task.size / 2;
                task.code = failedCode;
            } else if (task.curSize >= task.size) {
                finish(task);
            }
        }
        promote();
    }
}

// Writes the imported file, filled with the letter x, to the task's size. The task is marked
// finished first, and a path that does not resolve or a file that does not open turns it into a
// failed one, which startTasks can retry.
void PanEndpoints::finish(Task& task)
{
    task.code = finishedCode;
    DeviceStorage& storage = device_.storage();
    // The storage lock is taken while this class's mutex is already held. Code that holds the
    // storage lock must therefore not call into this class, or the two threads can block each
    // other.
    const auto lock = storage.lock();
    const auto target = storage.folder().resolve(task.dstPath);
    if (!target) {
        task.code = failedCode;
        return;
    }
    QDir().mkpath(QFileInfo(target->localPath).absolutePath());
    QFile file(target->localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        task.code = failedCode;
        return;
    }
    const QByteArray chunk(64 * 1024, 'x');
    // The last write is shortened to what remains: 100000 bytes are written as 65536 and 34464. A
    // size of 0 skips the loop and leaves an empty file.
    for (std::int64_t written = 0; written < task.size; written += chunk.size()) {
        file.write(chunk.constData(), std::min<std::int64_t>(chunk.size(), task.size - written));
    }
    storage.changed();
}

// Device time zero maps to a fixed start at 08:00:00 UTC, so the text is the same in each run:
// 90500 ms shows as 08:01:30, with the fraction dropped.
std::string PanEndpoints::updateTime(std::int64_t ms) const
{
    static const QDateTime start(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC);
    return start.addMSecs(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// Joins two 64-bit random numbers in hex. Leading zeros are not padded, so the length varies, up
// to 32 characters.
std::string PanEndpoints::randomText() const
{
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16).toStdString()
        + QByteArray::number(QRandomGenerator::system()->generate64(), 16).toStdString();
}

// Any name other than Baidu's gives the 139 tree, so callers have to check the drive first, as
// serve does.
const PanCloudTree& PanEndpoints::treeOf(const std::string& panType) const
{
    return panType == baidu ? baiduTree_ : mobileTree_;
}

void PanEndpoints::setAccount(const std::string& panType, PanAccount account)
{
    const std::lock_guard lock(mutex_);
    accounts_[panType] = account;
}

// Looks the drive up without inserting it, so an unknown name reads as unbound.
PanAccount PanEndpoints::account(const std::string& panType) const
{
    const std::lock_guard lock(mutex_);
    const auto found = accounts_.find(panType);
    return found == accounts_.end() ? PanAccount::unbound : found->second;
}

void PanEndpoints::setSlotsLent(bool lent)
{
    const std::lock_guard lock(mutex_);
    // Time already passed is settled under the old setting before the switch. The new one takes
    // effect at the next advance, whose first slot round comes before its first step, so time
    // after the switch follows the new setting.
    advance();
    slotsLent_ = lent;
}

void PanEndpoints::setRefusal(const std::string& endpoint, std::optional<std::string> msg)
{
    const std::lock_guard lock(mutex_);
    if (msg) {
        refusals_[endpoint] = *msg;
    } else {
        refusals_.erase(endpoint);
    }
}

// Takes effect at the next createDownloadTask; tasks already held stay, even when they exceed the
// new limit.
void PanEndpoints::setTaskLimit(int limit)
{
    const std::lock_guard lock(mutex_);
    taskLimit_ = limit;
}

void PanEndpoints::setCallbackBase(std::string base)
{
    const std::lock_guard lock(mutex_);
    callbackBase_ = std::move(base);
}

std::string PanEndpoints::latestLoginUrl() const
{
    const std::lock_guard lock(mutex_);
    return latestLoginUrl_;
}

std::string PanEndpoints::latestCallbackLink() const
{
    const std::lock_guard lock(mutex_);
    return latestLink_;
}

std::vector<std::string> PanEndpoints::acceptedSecrets() const
{
    const std::lock_guard lock(mutex_);
    return accepted_;
}

std::string PanEndpoints::helpText()
{
    return "cloud drives: getLoginUrl leads to a sign-in page on this address whose button gives the link; "
           "type \"pan link\" for the newest link, \"pan bind|unbind|expire [139]\", \"pan lend on|off\" "
           "(another account takes the task slots), \"pan refuse ENDPOINT [MSG|off]\"";
}

// Takes no lock itself, because the setters and getters it calls do, and locking twice would hang.
// A line starting with "pan" that has an unknown or incomplete command gives the help text.
std::string PanEndpoints::command(std::string_view line)
{
    // Needs the whole word: "pan" and "pan link" are taken, while "panic" is left for others by
    // returning an empty text.
    if (line.rfind("pan", 0) != 0 || (line.size() > 3 && line[3] != ' ')) {
        return {};
    }
    const std::string rest(line.size() > 4 ? line.substr(4) : std::string_view {});
    const auto words = QString::fromStdString(rest).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::string verb = words.value(0).toStdString();
    const std::string panType = words.value(1) == QLatin1String("139") ? mobile139 : baidu;
    if (verb == "link") {
        const std::string link = latestCallbackLink();
        return link.empty() ? "no sign-in was asked for yet" : link;
    }
    if (verb == "bind" || verb == "unbind" || verb == "expire") {
        setAccount(panType, verb == "bind" ? PanAccount::bound : verb == "unbind" ? PanAccount::unbound : PanAccount::expired);
        return panType + ": " + (verb == "bind" ? "bound" : verb == "unbind" ? "unbound" : "expired");
    }
    if (verb == "lend" && (words.value(1) == QLatin1String("on") || words.value(1) == QLatin1String("off"))) {
        setSlotsLent(words.value(1) == QLatin1String("on"));
        return std::string("task slots lent: ") + words.value(1).toStdString();
    }
    if (verb == "refuse" && words.size() >= 2) {
        const std::string endpoint = words.value(1).toStdString();
        // Without a message the endpoint is refused with MSG_INTERNAL_ERR. The word "off" is kept
        // for lifting the refusal and so cannot serve as a message.
        const QString msg = words.value(2, QStringLiteral("MSG_INTERNAL_ERR"));
        setRefusal(endpoint, msg == QLatin1String("off") ? std::nullopt : std::optional(msg.toStdString()));
        return endpoint + (msg == QLatin1String("off") ? " served again" : " refused with " + msg.toStdString());
    }
    return helpText();
}

/*
 * Answers the merge service's requests and plays its tasks through on a clock driven from outside.
 * Tasks come from seeding, from addTask(), or from add(), which reads a list over HTTP and
 * collects its segment links; advance() then fetches the segments, joins them in memory and writes
 * the result into the served folder. Request handlers and callers share the tasks, the recorded
 * bodies and the scripted answers under one mutex. That mutex must be free during fetch(), because
 * the list or segment may come from this object's own "/hls" route, which locks it too.
 */
#include "tests/support/fake_device/m3u8_endpoints.h"

#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/fake_device.h"

#include <httplib.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

using Json = M3u8Endpoints::Json;

// 16 MiB, the most that fetch() accepts as one body and that the "/hls" route reads from a local
// file. Both hold the whole content in memory.
constexpr std::size_t fetchLimit = 16 * 1024 * 1024;

DeviceAnswer jsonAnswer(const Json& body)
{
    // The replace handler puts a substitute character where a string holds invalid UTF-8; the
    // default handler would throw in the middle of a request.
    DeviceAnswer answer;
    answer.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return answer;
}

std::string encodedDest(const std::string& name)
{
    return "Download/" + QUrl::toPercentEncoding(QString::fromStdString(name)).toStdString();
}

bool isLoopbackHttp(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
}

} // namespace

M3u8Endpoints::M3u8Endpoints(FakeDevice& device)
    : device_(device)
{
    RouteOptions session;
    session.refusalStatus = 403;
    device_.addRoute(HttpMethod::post, PathPattern::exact(std::string(path)), [this](const DeviceRequest& request) {
        const std::optional<Json> body = request.request.jsonBody();
        if (!body || !body->is_object()) {
            DeviceAnswer refused = jsonAnswer(Json {{"status", "fail"}, {"msg", "not json"}});
            refused.status = 400;
            return refused;
        }
        const std::lock_guard lock(mutex_);
        // Recorded before it is answered, so bodies() and countOf() also include requests that
        // fail, such as one with an unknown action. Bodies that are not a JSON object are turned
        // away above and leave no trace.
        bodies_.push_back(*body);
        return jsonAnswer(answer(*body));
    },
        session);
    device_.addRoute(HttpMethod::get, PathPattern::under("/hls"), [this](const DeviceRequest& request) {
        // The rest starts with a slash, which is dropped: "/list.m3u8" looks up "list.m3u8". The
        // empty case is tested first because substr(1) throws on an empty view.
        const std::string file(request.pathRest.empty() ? std::string_view() : request.pathRest.substr(1));
        const std::lock_guard lock(mutex_);
        if (const auto found = hlsFiles_.find(file); found != hlsFiles_.end()) {
            DeviceAnswer served;
            served.contentType = "application/octet-stream";
            served.body = found->second;
            return served;
        }
        // Only files inside the folder, links followed.
        const QString root = QFileInfo(hlsFolder_).canonicalFilePath();
        // Canonical paths have ".." and links resolved and are empty for a missing file, so the
        // prefix test below compares real places. Its added slash keeps "/srv/hls2/a.ts" out of
        // "/srv/hls". The test for an empty root matters when no folder is set: the name would
        // then resolve against the working directory.
        const QString wanted = QFileInfo(QDir(root).filePath(QString::fromStdString(file))).canonicalFilePath();
        if (!root.isEmpty() && !wanted.isEmpty() && wanted.startsWith(root + QLatin1Char('/'))) {
            QFile local(wanted);
            if (local.open(QIODevice::ReadOnly) && local.size() <= static_cast<qint64>(fetchLimit)) {
                DeviceAnswer served;
                served.contentType = "application/octet-stream";
                served.body = local.readAll().toStdString();
                return served;
            }
        }
        DeviceAnswer missing;
        missing.status = 404;
        missing.contentType = "text/plain";
        missing.body = "not found";
        return missing;
    },
        RouteOptions {RouteAccess::open});
}

// Runs with mutex_ held by the route handler and must not lock it again. A replaced list answer
// wins over a scripted failure for "all"; under a failure alone, "all" still carries its results,
// while the other actions change nothing and return just the status.
Json M3u8Endpoints::answer(const Json& body)
{
    const std::string status = failure_.value_or("success");
    const std::string action = body.value("action", std::string());
    if (action == "all") {
        if (listAnswer_) {
            return *listAnswer_;
        }
        Json results = Json::array();
        for (const Task& task : tasks_) {
            Json rates = Json::array();
            for (const double rate : task.bitrate) {
                rates.push_back(rate);
            }
            results.push_back(Json {{"source", task.source}, {"dest", task.dest}, {"status", task.status},
                {"hadcount", task.hadcount}, {"totalcount", task.totalcount}, {"duration", task.duration},
                {"bitrate", std::move(rates)}});
        }
        return Json {{"status", status}, {"results", std::move(results)}};
    }
    if (failure_) {
        return Json {{"status", status}};
    }
    const std::string source = body.value("source", std::string());
    const std::string dest = body.value("dest", std::string());
    // A task is identified by source and dest together, dest in its percent-encoded form: "My
    // Clip.mp4" must be sent as "Download/My%20Clip.mp4". "clear" works by status instead and so
    // comes before the check for a missing task.
    const auto named = std::find_if(tasks_.begin(), tasks_.end(),
        [&](const Task& task) { return task.source == source && task.dest == dest; });
    if (action == "clear") {
        const std::string state = body.value("status", std::string());
        std::erase_if(tasks_, [&state](const Task& task) { return task.status == state; });
        return Json {{"status", "success"}};
    }
    if (named == tasks_.end()) {
        return Json {{"status", "fail"}, {"msg", "no such task"}};
    }
    // A stopped task goes straight on, a failed one queues again as pending. hadcount and the
    // joined bytes stay, so either resumes at the segment it had reached. In other states "start"
    // changes nothing and still succeeds.
    if (action == "start") {
        if (named->status == "stop") {
            named->status = "start";
        } else if (named->status == "error") {
            named->status = "pending";
        }
    } else if (action == "stop") {
        if (named->status == "start" || named->status == "pending") {
            named->status = "stop";
            named->bitrate.clear();
        }
    } else if (action == "close") {
        tasks_.erase(named);
    } else {
        return Json {{"status", "fail"}, {"msg", "unknown action"}};
    }
    return Json {{"status", "success"}};
}

void M3u8Endpoints::seedEveryStatus()
{
    const std::lock_guard lock(mutex_);
    const auto task = [this](std::string name, std::string status, std::int64_t had, std::int64_t total,
                          std::int64_t duration, std::vector<double> rate) {
        Task made;
        made.source = "https://video.example.invalid/" + name + "/index.m3u8";
        // Source and dest are built from the name before it is moved away on the next line.
        made.dest = encodedDest(name);
        made.name = std::move(name);
        made.status = std::move(status);
        made.hadcount = had;
        made.totalcount = total;
        made.duration = duration;
        made.bitrate = std::move(rate);
        tasks_.push_back(std::move(made));
    };
    // Without segments the first three keep their status however far advance() runs; the complete
    // one turns to done on the first step, without a file.
    task("Travel Diary.mp4", "start", 120, 480, 3725, {8'000'000});
    task("Cooking Show.mp4", "stop", 50, 200, 1800, {});
    task("Lecture 3.mp4", "pending", 0, 0, -1, {});
    task("Concert.mp4", "complete", 300, 300, 5400, {4'000'000});
    task("My Clip.mp4", "done", 90, 90, 95, {});
    task("Broken Stream.mp4", "error", 10, 400, 2000, {});
}

void M3u8Endpoints::addTask(Task task)
{
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::optional<std::string> M3u8Endpoints::fetch(const std::string& link) const
{
    const QUrl url(QString::fromStdString(link));
    if (!isLoopbackHttp(url)) {
        return std::nullopt;
    }
    httplib::Client client("127.0.0.1", url.port(80));
    client.set_connection_timeout(std::chrono::seconds(2));
    client.set_read_timeout(std::chrono::seconds(5));
    // The request target is path plus query, both still percent-encoded; QUrl's path() leaves the
    // query out, and a fragment is dropped.
    const std::string target = url.path(QUrl::FullyEncoded).toStdString()
        + (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toStdString() : std::string());
    auto answer = client.Get(target.c_str());
    if (!answer || answer->status != 200 || answer->body.size() > fetchLimit) {
        return std::nullopt;
    }
    return answer->body;
}

bool M3u8Endpoints::add(const std::string& link, const std::string& name, std::string* error)
{
    // Gives each refusal one shape: the reason goes to the caller if it asked for one, and add()
    // returns false before a task is stored.
    const auto fail = [error](std::string why) {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return false;
    };
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return fail("the name must be one file name");
    }
    const QUrl list(QString::fromStdString(link));
    if (!isLoopbackHttp(list)) {
        return fail("only http lists on 127.0.0.1 are read");
    }
    const std::optional<std::string> text = fetch(link);
    if (!text) {
        return fail("the list cannot be read");
    }
    Task task;
    task.source = link;
    task.dest = encodedDest(name);
    task.name = name;
    double seconds = 0;
    bool elsewhere = false;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) {
            end = text->size();
        }
        std::string line = text->substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // atof() starts after the 8 characters of the tag and stops at the comma, so
        // "#EXTINF:9.5,intro" adds 9.5 seconds. The sum is cut to whole seconds only at the end:
        // 9.5 + 9.5 + 3.2 gives 22.
        if (line.rfind("#EXTINF:", 0) == 0) {
            seconds += std::atof(line.c_str() + 8);
            continue;
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const QUrl segment = list.resolved(QUrl(QString::fromStdString(line)));
        elsewhere = elsewhere || !isLoopbackHttp(segment);
        task.segments.push_back(segment.toString(QUrl::FullyEncoded).toStdString());
    }
    if (task.segments.empty()) {
        return fail("the list names no segment");
    }
    // Counted before the segments may be cleared below, so a task in error still reports its
    // total.
    task.totalcount = static_cast<std::int64_t>(task.segments.size());
    task.duration = static_cast<std::int64_t>(seconds);
    // A segment anywhere else: the task fails and nothing of it is read.
    if (elsewhere) {
        task.status = "error";
        task.segments.clear();
    }
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    return true;
}

std::vector<M3u8Endpoints::Task> M3u8Endpoints::tasks() const
{
    const std::lock_guard lock(mutex_);
    return tasks_;
}

void M3u8Endpoints::advance(std::chrono::seconds step)
{
    // Each second makes one move per task, in two phases: states change and reads are collected
    // under the lock, then the reads run without it. A task of three segments starts in second 1,
    // reads in seconds 2 to 4, and is written and done in second 5.
    for (std::int64_t second = 0; second < step.count(); ++second) {
        std::vector<std::pair<std::string, std::string>> reads; // source, segment
        {
            const std::lock_guard lock(mutex_);
            for (Task& task : tasks_) {
                if (task.status == "pending" && !task.segments.empty()) {
                    task.status = "start";
                } else if (task.status == "start" && static_cast<std::size_t>(task.hadcount) < task.segments.size()) {
                    reads.emplace_back(task.source, task.segments.at(static_cast<std::size_t>(task.hadcount)));
                } else if (task.status == "complete") {
                    // A seeded task has nothing joined: it writes no file.
                    const auto resolved = task.joined.empty() ? std::nullopt : device_.folder().resolve("/Download/" + task.name);
                    if (resolved) {
                        QDir().mkpath(QFileInfo(resolved->localPath).absolutePath());
                        QFile file(resolved->localPath);
                        // A file already there is left as it is; the task still becomes done.
                        if (!file.exists() && file.open(QIODevice::WriteOnly)) {
                            file.write(task.joined.data(), static_cast<qint64>(task.joined.size()));
                        }
                    }
                    task.joined.clear();
                    task.bitrate.clear();
                    task.status = "done";
                }
            }
        }
        for (const auto& [source, segment] : reads) {
            const std::optional<std::string> bytes = fetch(segment);
            const std::lock_guard lock(mutex_);
            for (Task& task : tasks_) {
                // Checked again because a request may have stopped or closed the task during the
                // fetch. The bytes are then dropped and hadcount stays, so a later start reads the
                // same segment again.
                if (task.source != source || task.status != "start") {
                    continue;
                }
                if (!bytes) {
                    task.status = "error";
                    break;
                }
                task.joined += *bytes;
                ++task.hadcount;
                // One segment stands for one second, so its bits are the rate: 500,000 bytes give
                // 4,000,000.
                task.bitrate = {static_cast<double>(bytes->size()) * 8.0};
                if (task.hadcount == task.totalcount) {
                    task.status = "complete";
                }
                break;
            }
        }
    }
}

void M3u8Endpoints::setListAnswer(std::optional<Json> answer)
{
    const std::lock_guard lock(mutex_);
    listAnswer_ = std::move(answer);
}

void M3u8Endpoints::setFailure(std::optional<std::string> status)
{
    const std::lock_guard lock(mutex_);
    failure_ = std::move(status);
}

std::vector<Json> M3u8Endpoints::bodies() const
{
    const std::lock_guard lock(mutex_);
    return bodies_;
}

std::size_t M3u8Endpoints::countOf(const std::string& action) const
{
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(bodies_.begin(), bodies_.end(),
        [&action](const Json& body) { return body.value("action", std::string()) == action; }));
}

void M3u8Endpoints::serveHls(const std::string& file, std::string bytes)
{
    const std::lock_guard lock(mutex_);
    hlsFiles_[file] = std::move(bytes);
}

void M3u8Endpoints::serveHlsFolder(const QString& folder)
{
    const std::lock_guard lock(mutex_);
    hlsFolder_ = folder;
}

#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FakeDevice;

// The device's offline downloads on a fake device ("/aria2"), and the file removal that their
// deletion asks for ("/fs/rm", recorded). Tasks move on the device's own clock, which advance()
// turns: links to 127.0.0.1 are fetched for real into the served folder's "Download" (nothing
// else is ever fetched: a task of another host runs on the clock and fetches nothing), magnets
// and torrents simulate their download. The first creation of a magnet or torrent succeeds,
// the same again answers "task already created" unless forced. Safe to script from the test's
// thread while the device serves.
class Aria2Endpoints {
public:
    using Json = nlohmann::ordered_json;

    struct Task {
        std::string gid;
        std::string status = "active"; // active, waiting, paused, error, complete, removed
        std::string dir;               // absolute, below the user's folder
        std::int64_t totalLength = 0;
        std::int64_t completedLength = 0;
        std::int64_t downloadSpeed = 0;
        std::vector<std::string> files; // absolute paths
        std::string torrentName;
        std::string torrentMode;        // "single" or "multi" for torrents
        // A link to 127.0.0.1 that the next advance fetches.
        std::string fetchUrl;
        // The info hash of a magnet or torrent, for "task already created".
        std::string source;
    };

    // The device folders of the user's downloads.
    static std::string downloadDir(const std::string& uname) { return "/data/" + uname + "/Download"; }

    explicit Aria2Endpoints(FakeDevice& device);
    Aria2Endpoints(const Aria2Endpoints&) = delete;
    Aria2Endpoints& operator=(const Aria2Endpoints&) = delete;
    ~Aria2Endpoints();

    // A task of every status, with files below "/Download" and "/下载" (written into the served
    // folder, so that a deletion with files removes something).
    void seedEveryStatus();
    void addTask(Task task);
    std::vector<Task> tasks() const;
    // Moves the device's clock on: active tasks download at their speed, finish, and free a
    // place for a waiting one.
    void advance(std::chrono::seconds step);

    // The list answers MSG_DISK_WRITE_DISABLE and the user record says writing is disabled.
    void setDiskFull(bool full);
    // List requests wait until released (or the device stops).
    void holdLists(bool hold);
    std::size_t heldLists() const;
    // A request to `path` ("/aria2/remove", ...) is refused with `msg`: the next one, or the one
    // after `skip` more.
    void refuseNext(const std::string& path, const std::string& msg, int skip = 0);
    // A list answer that replaces the real one (hostile data); none: the real one.
    void setListData(std::optional<Json> data);
    // "/fs/rm" refuses with `msg`; none: it removes.
    void setRemoveRefusal(std::optional<std::string> msg);

    // The pathL of every "/fs/rm", in order.
    std::vector<std::vector<std::string>> removals() const;
    // The gid of every command of that path, in order ("/aria2/pause" ...).
    std::vector<std::string> commands(const std::string& path) const;
    // The served folder's files that the fake has written and not yet removed.
    std::set<std::string> writtenFiles() const;

private:
    Json listData() const;
    Json taskJson(const Task& task) const;
    std::string newGid();
    std::optional<Json> refusal(const std::string& path);
    void record(const std::string& path, const std::string& gid);
    void writeFile(const std::string& devicePath, const std::string& bytes);
    Json createTasks(const Json& body);
    Json createPikpak(const Json& body);
    Json removeFiles(const Json& body);

    FakeDevice& device_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::vector<Task> tasks_;
    struct Refusal {
        std::string path;
        std::string msg;
        int skip = 0;
    };
    std::vector<Refusal> refusals_;
    std::vector<std::pair<std::string, std::string>> commands_;
    std::vector<std::vector<std::string>> removals_;
    std::set<std::string> written_;
    std::set<std::string> sources_;
    std::optional<Json> listData_;
    std::optional<std::string> removeRefusal_;
    std::uint64_t nextGid_ = 1;
    bool diskFull_ = false;
    bool hold_ = false;
    std::size_t held_ = 0;
    bool stopping_ = false;
};

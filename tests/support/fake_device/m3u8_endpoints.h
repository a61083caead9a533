#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FakeDevice;

// The device's m3u8 merge service on a fake device: "POST /hlsvod/merge" at the root (not under
// "/orvanas"), answered only with the device's `sid` and `nas` in the query, without the
// envelope. add() takes an HLS list on 127.0.0.1 and joins its segments, one per second of the
// device's clock (advance()), into the served folder's "Download"; a list naming a segment
// anywhere but 127.0.0.1 gives a task in "error" whose segments are never read. Safe to script
// from the test's thread while the device serves.
class M3u8Endpoints {
public:
    using Json = nlohmann::ordered_json;
    static constexpr std::string_view path = "/hlsvod/merge";

    struct Task {
        std::string source;
        std::string dest; // "Download/<name>", percent-encoded
        std::string status = "pending";
        std::int64_t hadcount = 0;
        std::int64_t totalcount = 0;
        std::int64_t duration = 0;
        std::vector<double> bitrate;
        // The segments still to read, and what was read.
        std::vector<std::string> segments;
        std::string joined;
        std::string name;
    };

    explicit M3u8Endpoints(FakeDevice& device);
    M3u8Endpoints(const M3u8Endpoints&) = delete;
    M3u8Endpoints& operator=(const M3u8Endpoints&) = delete;

    // Tasks in every state, without segments to read.
    void seedEveryStatus();
    void addTask(Task task);
    // Reads the HLS list at `url` (http on 127.0.0.1 only) and adds a task that joins it into
    // "/Download/<name>"; the reason in `error` when it cannot.
    bool add(const std::string& url, const std::string& name, std::string* error = nullptr);
    std::vector<Task> tasks() const;
    // One second per segment: pending tasks start, running ones read a segment, complete ones
    // are written and done.
    void advance(std::chrono::seconds step);

    // The "all" answer, replaced by this one (hostile data); none: the real one.
    void setListAnswer(std::optional<Json> answer);
    // Every answer's `status` is this instead of "success" (none: "success").
    void setFailure(std::optional<std::string> status);

    // The bodies received, in order.
    std::vector<Json> bodies() const;
    std::size_t countOf(const std::string& action) const;

    // Serves an HLS list and its segments from memory under "/hls/" (open), for tests and trials.
    void serveHls(const std::string& file, std::string bytes);
    // Serves the files of a local folder under "/hls/" (open), for trials by hand.
    void serveHlsFolder(const QString& folder);

private:
    Json answer(const Json& body);
    std::optional<std::string> fetch(const std::string& url) const;

    FakeDevice& device_;
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    std::vector<Json> bodies_;
    std::optional<Json> listAnswer_;
    std::optional<std::string> failure_;
    std::map<std::string, std::string> hlsFiles_;
    QString hlsFolder_;
};

#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class FakeDevice;

// The streaming service of a fake device ("/orvanas/media/play/"), over its served folder. A
// path's first part is the user ("U1000/Movies/a.mp4"):
// - GET ".../<path>/index.list": the play information of the file, by default two qualities
//   without "0P" ({"plist": [{"480P": [...]}, {"720P": [...]}], "info": {...}});
// - GET ".../<path>/index.stop": 200, counted per path;
// - HEAD ".../<user>//<path>" (the stream check): the status set for the file's name, else 200
//   when the file exists and 404 when not;
// - GET ".../<path>" with any quality's query: the file's bytes, Range honoured (206); a ".m3u8"
//   list has the request's query appended to each relative entry, so its segments carry the
//   session too. The stream needs `sid` (and `nas` when it is sent) of the device's session,
//   else 403, since players read a status and no envelope.
// Safe to script from the test's thread while the device serves.
class MediaEndpoints {
public:
    explicit MediaEndpoints(FakeDevice& device);
    // Releases streams and checks held back.
    ~MediaEndpoints();
    MediaEndpoints(const MediaEndpoints&) = delete;
    MediaEndpoints& operator=(const MediaEndpoints&) = delete;

    // Longest a held-back answer waits before it ends by itself.
    static constexpr std::chrono::seconds holdBound {20};

    // The play information of a file name (the last part of the path): as JSON, or a raw body.
    void setPlayInfo(const std::string& fileName, nlohmann::ordered_json body);
    void setPlayInfoBody(const std::string& fileName, std::string body, std::string contentType = "application/json");
    // The play information with "0P" among its qualities (last but one).
    static nlohmann::ordered_json playInfoWithUntranscoded();
    static nlohmann::ordered_json playInfoWithoutUntranscoded();

    // The status the stream check of a file name answers.
    void setCheckStatus(const std::string& fileName, int status);
    // The stream check of a file name is never answered (until released or holdBound).
    void silenceCheck(const std::string& fileName);
    // The stream of a file name sends its first `bytes` and then nothing more (until released).
    void stallStreamAfter(const std::string& fileName, std::size_t bytes);
    // Ends every held-back answer now.
    void release();

    // Releases asked for a path ("U1000/Movies/a.mp4/index.stop"), and in all.
    int stopCount(const std::string& stopPath) const;
    int stopCount() const;

private:
    struct Hold {
        std::mutex mutex;
        std::condition_variable released;
        bool done = false;
        // Waits until released or holdBound; false once released.
        void wait();
    };

    void addRoutes(FakeDevice& device);

    FakeDevice& device_;
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<std::string, std::string>> playInfo_; // body, content type
    std::map<std::string, int> checkStatus_;
    std::map<std::string, bool> silentChecks_;
    std::map<std::string, std::size_t> stalls_;
    std::map<std::string, int> stops_;
    std::shared_ptr<Hold> hold_ = std::make_shared<Hold>();
};

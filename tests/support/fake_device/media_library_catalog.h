#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

// The generated films and series of a fake device's media library, its sources and their scans.
// Films, series with episodes, unmatched entries, content tags in both languages, picture-quality
// tags, a watching history and favourites, all derived from the entry's number so that a library
// of N entries is the same on every run. Thread-safe.
class MediaLibraryCatalog {
public:
    using Json = nlohmann::ordered_json;

    // The order of getFilmsDetail answers (the device's own, or a fault to try).
    enum class DetailShape { full, shortByOne, reversed };

    // The listing filters of "/moviewall/getFilmList".
    struct Filters {
        std::optional<std::int64_t> status;
        std::optional<std::int64_t> type;
        std::optional<std::int64_t> favorite;
        bool playHistory = false;
        std::optional<std::string> tag;
        std::optional<std::int64_t> orderby;
    };

    explicit MediaLibraryCatalog(int entries);

    int size() const { return entries_; }
    // `files` of one page and `tcount` of all matches.
    Json filmList(std::int64_t page, std::int64_t size, const Filters& filters) const;
    // The records of the ids found, in the ids' order (then shaped).
    Json filmsDetail(const std::vector<std::int64_t>& ids) const;
    // The series record and its episodes; empty for an unknown pack.
    Json packInfo(std::int64_t packId) const;
    Json tagList() const;
    Json scrapeList() const;
    Json metaData(const std::string& absolutePath) const;
    // Every picture's device path (below pictureFolder) with its title, to paint.
    std::vector<std::pair<std::string, std::string>> pictures() const;

    // The scans: each second a scanning source advances; a finished one hands over to the next
    // waiting source.
    void advance(std::chrono::seconds step);
    // Queues every finished local source again (the "checkScrape" of the device).
    void checkScrape();
    void setSourceStatus(const std::string& absolutePath, int status);
    // Puts every source in this status.
    void setAllSourcesStatus(int status);
    void setSources(Json sources);
    // Queues a waiting source; when its scan completes, `films` (records without `file_id`) join
    // the library as matched films, newest first in the plain listings.
    void addSource(Json source, std::vector<Json> films);
    // Drops the sources of these task ids and the films their scans added.
    void removeSources(const std::vector<std::int64_t>& taskIds);
    void setDetailShape(DetailShape shape);
    // Replaces the records of the given ids (hostile data); the listing keeps its entries.
    void replaceRecord(std::int64_t id, Json record);
    // Drops every entry: an empty library.
    void clear();
    // Marks or unmarks a favourite (record and listing filter); false for an unknown id.
    bool setFavourite(std::int64_t id, bool favourite);
    // Adds a record to the library: an episode stays out of the plain listings.
    void addRecord(Json record, int status, bool episode, std::string playTime);

    static constexpr const char* pictureFolder = "/.moviewall";

private:
    struct Entry {
        Json record;   // the detail record
        int status = 2; // 2 matched, 5 unmatched
        bool favourite = false;
        bool episode = false;
        std::string playTime; // of the watching history, "" when never played
        std::int64_t scanned = 0; // the order a scan added it in (newest highest); 0 generated
    };

    const Entry* find(std::int64_t id) const;
    Json listingEntry(const Entry& entry, bool played) const;
    static bool hasTag(const Entry& entry, const std::string& tags);
    void completeScan(std::int64_t taskId); // lock held

    int entries_;
    mutable std::mutex mutex_;
    std::vector<Entry> library_;
    std::map<std::int64_t, std::size_t> byId_;
    Json sources_;
    std::map<std::int64_t, std::vector<Json>> pendingFilms_;           // task id -> films its scan adds
    std::map<std::int64_t, std::vector<std::int64_t>> filmsOfSource_; // task id -> ids it added
    std::int64_t scans_ = 0;
    std::int64_t nextScannedId_ = 10'000'000;
    DetailShape shape_ = DetailShape::full;
};

/*
 * Builds an in-memory film library by index arithmetic, so the same entry count gives the same
 * films, and answers listing, detail, pack, tag and picture queries from it. Entries live in
 * library_, and byId_ maps a file_id to a position there, so code that adds or removes entries
 * must keep the two in step. Sources are kept apart in sources_ and change only as advance()
 * spends simulated seconds; when a scan ends, completeScan() moves the films parked by addSource()
 * into the library. The public methods that touch this shared state hold mutex_, while find() and
 * completeScan() rely on their caller's lock.
 */
#include "tests/support/fake_device/media_library_catalog.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <utility>

using Json = nlohmann::ordered_json;

namespace {

struct TagName {
    const char* english;
    const char* chinese;
};

// Even entries take the English name and odd ones the Chinese name, so a tag filter in one
// language finds only part of the entries with that tag.
constexpr std::array<TagName, 12> kContentTags {{
    {"Drama", "剧情"},
    {"Comedy", "喜剧"},
    {"Action", "动作"},
    {"Sci-Fi & Fantasy", "科幻"},
    {"Animation", "动画"},
    {"Documentary", "纪录片"},
    {"Romance", "爱情"},
    {"Thriller", "惊悚"},
    {"History", "历史"},
    {"Family", "家庭"},
    {"Western", "西部"},
    {"Music", "音乐"},
}};

constexpr std::array<const char*, 10> kWords {
    "River", "Northern", "Light", "Silent", "Harbour", "Glass", "Winter", "Orchard", "Signal", "Lantern"};

// Fixed reference point from which the generated update and play times are counted back, so they
// don't depend on the day the tests run.
const QDateTime& baseTime()
{
    static const QDateTime base(QDate(2026, 12, 1), QTime(12, 0, 0));
    return base;
}

// The fields run from year down to second with fixed widths, so comparing two such texts as
// strings also orders them in time; filmList() sorts the watching history that way.
std::string timeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// A field of a record that may have been replaced by hostile data; null when absent.
Json field(const Json& record, const char* key)
{
    return record.is_object() && record.contains(key) ? record.at(key) : Json();
}

// Gives -1 when the field is absent or is not stored as an integer, so 2.0 and "2" both read as
// -1.
std::int64_t integerField(const Json& record, const char* key)
{
    const Json value = field(record, key);
    return value.is_number_integer() ? value.get<std::int64_t>() : -1;
}

// Integers are accepted as well as reals; anything else counts as 0.0, which puts such a record
// after the positive ratings when sorting by vote.
double realField(const Json& record, const char* key)
{
    const Json value = field(record, key);
    return value.is_number() ? value.get<double>() : 0.0;
}

std::string pictureOf(const char* kind, std::int64_t id)
{
    return std::string(MediaLibraryCatalog::pictureFolder) + "/" + kind + "/" + std::to_string(id) + ".jpg";
}

// Without a file the entry keeps its oriUrl but has an empty "file", a case that pictures() skips.
Json picture(const char* kind, std::int64_t id, bool withFile)
{
    return Json {{"file", withFile ? pictureOf(kind, id) : std::string()},
        {"oriUrl", std::string("/web/") + kind + "/" + std::to_string(id) + ".jpg"}};
}

// A status of 2 or more starts as fully counted, with progress 100 and 40 of 40 videos, and a
// lower one starts at zero. The name is the part after the last slash, so "/Movies" gives "Movies"
// and a path without a slash is its own name.
Json source(std::int64_t taskId, const char* path, int status, const char* storage = "local")
{
    const int progress = status >= 2 ? 100 : 0;
    return Json {{"task_id", taskId}, {"name", QString::fromUtf8(path).section(QLatin1Char('/'), -1).toStdString()},
        {"absolute_path", path}, {"status", status}, {"storage_type", storage},
        {"storage_user", std::string(storage) == "local" ? "" : "13800000000"}, {"video_count", 40},
        {"scrape_count", status >= 2 ? 40 : 0},
        {"detail", {{"progress", progress}, {"currentFile", ""}, {"index", 0}, {"total", 40}}}};
}

} // namespace

// A negative count is taken as 0, which leaves the library empty but still sets up the sources.
MediaLibraryCatalog::MediaLibraryCatalog(int entries)
    : entries_(std::max(0, entries))
{
    for (int i = 0; i < entries_; ++i) {
        const std::int64_t id = 1000 + i;
        // Entries 3, 13, 23 and so on are series. The series test wins over the unmatched one:
        // entry 43 fits both patterns (43 % 12 is 7) and becomes a series.
        const bool series = i % 10 == 3;
        const bool unmatched = !series && i % 12 == 7;
        const bool english = i % 2 == 0;
        // The number at the end keeps titles unique although the word pairs repeat. Entry 12
        // becomes "Light Northern 13", from words 2 and 1.
        std::string title = std::string(kWords[static_cast<std::size_t>(i) % kWords.size()]) + " "
            + kWords[static_cast<std::size_t>(i / 10) % kWords.size()] + " " + std::to_string(i + 1);
        if (!english) {
            title = "星河" + std::to_string(i + 1) + "号";
        }
        const std::string fileName = (series ? "Show." : "Film.") + std::to_string(i + 1) + ".2024.1080p";
        Json tags = Json::array();
        if (!unmatched) {
            for (int k = 0; k < 2; ++k) {
                // The two picks are 5 apart in a table of 12, so they always differ. Entry 1 gets
                // indexes 7 and 0, Thriller and Drama.
                const auto& tag = kContentTags[static_cast<std::size_t>(i * 7 + k * 5) % kContentTags.size()];
                tags.push_back({{"name", english ? tag.english : tag.chinese}, {"tagType", 1}});
            }
            // These tags use coprime or overlapping strides so that entries carry different
            // mixtures; entry 0 gets all of them.
            if (i % 5 == 0) {
                tags.push_back({{"name", "4K"}, {"tagType", 2}});
            }
            if (i % 17 == 0) {
                tags.push_back({{"name", "8K"}, {"tagType", 2}});
            }
            if (i % 6 == 0) {
                tags.push_back({{"name", "HDR"}, {"tagType", 2}});
            }
            if (i % 9 == 0) {
                tags.push_back({{"name", "10bit"}, {"tagType", 2}});
            }
            if (i % 8 == 0) {
                tags.push_back({{"name", "BluRay"}, {"tagType", 2}});
            }
        }
        Json posters = Json::array();
        // Leaves some matched entries without a poster (5, 28, ...) and gives others a poster with
        // an empty file (4, 23, ...), so both cases occur in an ordinary listing.
        if (!unmatched && i % 23 != 5) {
            posters.push_back(picture("poster", id, i % 19 != 4));
        }
        Json backdrops = Json::array();
        if (!unmatched && i % 13 != 2) {
            backdrops.push_back(picture("backdrop", id, true));
        }
        // Scatters the update times so that they don't follow the library order. With 100 entries,
        // entry 1 is 7919 % 100 = 19 minutes before the base time, at 11:41:00.
        const QDateTime updated = baseTime().addSecs(-60LL * ((i * 7919) % std::max(entries_, 1)));
        Entry entry;
        entry.status = unmatched ? 5 : 2;
        entry.favourite = !unmatched && i % 7 == 0;
        // A series uses its own id as pack_id, which its episodes share, and a film has 0. The
        // favourite state is held both here and in the entry's flag, and setFavourite() keeps them
        // equal. The vote runs from 0.0 to 9.9: entry 3 gives 111 % 100 = 11, so 1.1.
        entry.record = Json {{"file_id", id}, {"pack_id", series ? id : 0}, {"ftype", series ? 10 : 2},
            {"episode", -1}, {"total_episode", series ? 6 : 0}, {"title", unmatched ? "" : title},
            {"name", fileName + ".mkv"},
            {"absolute_path", (series ? "/Series/" : "/Movies/") + fileName + ".mkv"},
            {"overview", unmatched ? "" : "A story told in " + std::to_string(90 + i % 60) + " minutes."},
            {"release_year", std::to_string(1990 + i % 35)}, {"vote_average", (i * 37 % 100) / 10.0},
            {"favorite", entry.favourite ? 1 : 0}, {"duration", 5400 + i % 1800}, {"play_pos", 0},
            {"play_time", ""}, {"storage_type", "local"}, {"fs_id", ""}, {"scrape_source", 1},
            {"update_time", timeText(updated)}, {"create_time", timeText(updated.addDays(-1))},
            {"cast", Json::array({"A. Actor", "B. Actress"})}, {"director", Json::array({"C. Director"})},
            {"tags", tags}, {"poster", posters}, {"backdrop", backdrops}};
        // The first thirty entries hold the watching history, newest first.
        if (i < 30 && i % 2 == 0 && !series) {
            // Each index step goes back one hour, so entry 2 was played at 10:00:00 on the base
            // day. The time is stored twice: the entry's copy selects and sorts the history, the
            // record's copy is what the details show.
            entry.playTime = timeText(baseTime().addSecs(-3600LL * i));
            entry.record["play_time"] = entry.playTime;
            entry.record["play_pos"] = 600 + i;
        }
        // The position must be taken before the push, while size() is still the index the new
        // entry will get.
        byId_[id] = library_.size();
        library_.push_back(std::move(entry));
        if (!series) {
            continue;
        }
        for (int e = 1; e <= 6; ++e) {
            // Each series has a block of a hundred ids, so its six episodes can't clash with
            // another series' episodes: entry 3 has 100301 to 100306.
            const std::int64_t episodeId = 100000 + static_cast<std::int64_t>(i) * 100 + e;
            Entry episode;
            episode.episode = true;
            // The fourth episode's number is unknown to the device.
            const int number = e == 4 ? -1 : e;
            episode.record = Json {{"file_id", episodeId}, {"pack_id", id}, {"ftype", 2}, {"episode", number},
                {"total_episode", 6}, {"title", title}, {"name", fileName + ".S01E0" + std::to_string(e) + ".mkv"},
                {"absolute_path", "/Series/" + fileName + "/S01E0" + std::to_string(e) + ".mkv"}, {"overview", ""},
                {"release_year", "2024"}, {"vote_average", 7.5}, {"favorite", 0}, {"duration", 2700}, {"play_pos", 0},
                {"play_time", ""}, {"storage_type", "local"}, {"fs_id", ""}, {"scrape_source", 1},
                {"update_time", timeText(updated.addSecs(e))}, {"create_time", timeText(updated)}, {"tags", tags},
                {"poster", Json::array()}, {"backdrop", Json::array()}};
            if (i < 30 && e <= 2) {
                // The extra minutes put the episodes just behind their series' hour: for entry 3,
                // episode 1 is at 08:59:00 and episode 2 at 08:58:00.
                episode.playTime = timeText(baseTime().addSecs(-3600LL * i - 60 * e));
                episode.record["play_time"] = episode.playTime;
                episode.record["play_pos"] = 300 * e;
            }
            byId_[episodeId] = library_.size();
            library_.push_back(std::move(episode));
        }
    }
    // The sources differ in status and storage so that checkScrape() has some to queue and some to
    // pass over. The generated films are not tied to them, so removing "/Movies" here takes no
    // film away.
    sources_ = Json::array({source(1, "/Movies", 2), source(2, "/Series", 3), source(3, "/m3u8", 2),
        source(4, "/m3u8x", 2), source(5, "/Broken", 5), source(6, "1811234567890", 2, "Mobile139")});
}

// Takes no lock, so the caller must hold mutex_. The pointer goes into library_ and is good only
// until entries are added or removed; null means the id is unknown.
const MediaLibraryCatalog::Entry* MediaLibraryCatalog::find(std::int64_t id) const
{
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : &library_[found->second];
}

// In a history listing the play time stands in for update_time. Fields that a replaced record
// lacks come out as null.
Json MediaLibraryCatalog::listingEntry(const Entry& entry, bool played) const
{
    const Json& r = entry.record;
    return Json {{"file_id", field(r, "file_id")}, {"pack_id", field(r, "pack_id")}, {"ftype", field(r, "ftype")},
        {"name", field(r, "name")}, {"absolute_path", field(r, "absolute_path")}, {"episode", field(r, "episode")},
        {"create_time", field(r, "create_time")},
        {"update_time", entry.playTime.empty() || !played ? field(r, "update_time") : Json(entry.playTime)},
        {"vote_average", field(r, "vote_average")}};
}

// The tags are a comma-separated list and one exact match is enough: "4K,HDR" accepts an entry
// with either. A list with no names in it matches nothing.
bool MediaLibraryCatalog::hasTag(const Entry& entry, const std::string& tags)
{
    const QStringList wanted = QString::fromStdString(tags).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const Json tagsOf = field(entry.record, "tags");
    for (const Json& tag : tagsOf.is_array() ? tagsOf : Json::array()) {
        if (tag.is_object() && tag.contains("name") && tag["name"].is_string()
            && wanted.contains(QString::fromStdString(tag["name"].get<std::string>()))) {
            return true;
        }
    }
    return false;
}

Json MediaLibraryCatalog::filmList(std::int64_t page, std::int64_t size, const Filters& filters) const
{
    const std::lock_guard lock(mutex_);
    std::vector<const Entry*> matches;
    for (const Entry& entry : library_) {
        // The history takes anything with a play time, episodes included, while the plain list
        // leaves episodes out and shows only their series.
        if (filters.playHistory) {
            if (entry.playTime.empty()) {
                continue;
            }
        } else if (entry.episode) {
            continue;
        }
        const std::int64_t ftype = integerField(entry.record, "ftype");
        if (filters.status && *filters.status != entry.status) {
            continue;
        }
        // Type 2 asks for series, which have ftype 10. Any other type selects everything else,
        // including records whose ftype can't be read.
        if (filters.type && ((*filters.type == 2) != (ftype == 10))) {
            continue;
        }
        // A value of 1 keeps favourites, any other value keeps only the entries that are not;
        // leaving the filter unset keeps both.
        if (filters.favorite && (*filters.favorite == 1) != entry.favourite) {
            continue;
        }
        if (filters.tag && !hasTag(entry, *filters.tag)) {
            continue;
        }
        matches.push_back(&entry);
    }
    // The sorts are stable, so entries that tie stay in library order. The history order takes
    // precedence over orderby, and with no sort at all the library order itself is the answer.
    if (filters.playHistory) {
        std::stable_sort(matches.begin(), matches.end(),
            [](const Entry* a, const Entry* b) { return a->playTime > b->playTime; });
    } else if (filters.orderby == 1) {
        std::stable_sort(matches.begin(), matches.end(), [](const Entry* a, const Entry* b) {
            return realField(a->record, "vote_average") > realField(b->record, "vote_average");
        });
    } else if (scans_ > 0) {
        // The films a scan added come first, the newest first.
        std::stable_sort(matches.begin(), matches.end(), [](const Entry* a, const Entry* b) { return a->scanned > b->scanned; });
    }
    Json files = Json::array();
    // Pages count from 0, so page 2 of size 10 starts at match 20. A negative page reads as 0, a
    // start past the end is cut to the end and yields no files, and a size of 0 or less also
    // yields none.
    const auto first = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(page, 0))
            * static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), matches.size());
    for (std::size_t i = first; i < matches.size() && static_cast<std::int64_t>(files.size()) < size; ++i) {
        files.push_back(listingEntry(*matches[i], filters.playHistory));
    }
    // tcount is the number of matches before paging, so a caller can tell how many pages there
    // are.
    return Json {{"files", std::move(files)}, {"tcount", static_cast<std::int64_t>(matches.size())}};
}

// Records follow the order of the ids asked for; unknown ids are left out and a repeated id gives
// its record twice. The detail shape is applied last, to spoil the count or the order of an
// otherwise normal answer.
Json MediaLibraryCatalog::filmsDetail(const std::vector<std::int64_t>& ids) const
{
    const std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const std::int64_t id : ids) {
        if (const Entry* entry = find(id)) {
            list.push_back(entry->record);
        }
    }
    if (shape_ == DetailShape::shortByOne && !list.empty()) {
        list.erase(list.end() - 1);
    } else if (shape_ == DetailShape::reversed) {
        std::reverse(list.begin(), list.end());
    }
    return list;
}

Json MediaLibraryCatalog::packInfo(std::int64_t packId) const
{
    const std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const Entry& entry : library_) {
        // Films carry pack_id 0 and an unreadable one reads as -1, so the check for a positive id
        // keeps those from being returned as one big pack. The series' own record matches too: a
        // generated series gives seven records, itself first.
        if (integerField(entry.record, "pack_id") == packId && packId > 0) {
            list.push_back(entry.record);
        }
    }
    return list;
}

// Counts are kept per name and tagType, so one name under two types gives two rows, sorted by name
// and then type. Episodes repeat their series' tags and are skipped, so a series counts once.
Json MediaLibraryCatalog::tagList() const
{
    const std::lock_guard lock(mutex_);
    std::map<std::pair<std::string, int>, std::int64_t> counts;
    for (const Entry& entry : library_) {
        if (entry.episode) {
            continue;
        }
        const Json tags = field(entry.record, "tags");
        for (const Json& tag : tags.is_array() ? tags : Json::array()) {
            if (tag.is_object() && field(tag, "name").is_string()) {
                ++counts[{tag["name"].get<std::string>(), static_cast<int>(integerField(tag, "tagType"))}];
            }
        }
    }
    Json list = Json::array();
    for (const auto& [key, count] : counts) {
        list.push_back({{"name", key.first}, {"type", key.second}, {"count", count}});
    }
    return list;
}

Json MediaLibraryCatalog::scrapeList() const
{
    const std::lock_guard lock(mutex_);
    return sources_;
}

// The answer is fixed apart from the file name, which is echoed without looking it up, so no lock
// is needed. It holds two video streams, the second an mjpeg one of 600 by 900, so a reader must
// not take every video stream for the film.
Json MediaLibraryCatalog::metaData(const std::string& absolutePath) const
{
    return Json {{"metadata",
                     {{"format", {{"format_name", "matroska,webm"}, {"duration", "5400.040000"},
                                     {"bit_rate", "8000000"}, {"size", 5400000000LL}, {"filename", absolutePath}}},
                         {"streams",
                             Json::array({{{"codec_type", "video"}, {"codec_name", "hevc"}, {"width", 3840},
                                              {"height", 2160}, {"bits_per_raw_sample", "10"}},
                                 {{"codec_type", "video"}, {"codec_name", "mjpeg"}, {"width", 600}, {"height", 900}},
                                 {{"codec_type", "audio"}, {"codec_name", "aac"}, {"channel_layout", "5.1"},
                                     {"sample_rate", "48000"}, {"tags", {{"language", "eng"}, {"title", ""}}}}})}}},
        {"tags", Json::array({"4K", "HDR"})}};
}

// Pairs each picture file with its entry's title, or with an empty text when the title is not a
// string. Images with an empty "file" are passed over.
std::vector<std::pair<std::string, std::string>> MediaLibraryCatalog::pictures() const
{
    const std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::string>> found;
    for (const Entry& entry : library_) {
        const Json title = field(entry.record, "title");
        for (const char* kind : {"poster", "backdrop"}) {
            const Json images = field(entry.record, kind);
            for (const Json& image : images.is_array() ? images : Json::array()) {
                const Json file = field(image, "file");
                if (file.is_string() && !file.get<std::string>().empty()) {
                    found.emplace_back(file.get<std::string>(), title.is_string() ? title.get<std::string>() : "");
                }
            }
        }
    }
    return found;
}

// Simulates the scanner one second at a time, with one source in progress. Starting a waiting
// source costs a second and each further second adds 10 percent, so a source queued at progress 0
// finishes after 11 seconds. Every source needs an integer status, and one being scanned needs a
// text absolute_path and a "detail" object, as the JSON access throws otherwise.
void MediaLibraryCatalog::advance(std::chrono::seconds step)
{
    const std::lock_guard lock(mutex_);
    for (std::int64_t second = 0; second < step.count(); ++second) {
        // Both pointers go into sources_, which must not be resized while they are in use;
        // completeScan() changes only the library and the pending films.
        Json* scanning = nullptr;
        Json* waiting = nullptr;
        for (Json& source : sources_) {
            const int status = source["status"].get<int>();
            if (status == 1 && scanning == nullptr) {
                scanning = &source;
            } else if (status == 0 && waiting == nullptr) {
                waiting = &source;
            }
        }
        if (scanning == nullptr && waiting != nullptr) {
            (*waiting)["status"] = 1;
            continue;
        }
        if (scanning == nullptr) {
            // With nothing scanning or waiting, the remaining seconds can't change anything.
            return;
        }
        Json& detail = (*scanning)["detail"];
        const std::int64_t progress = std::min<std::int64_t>(detail.value("progress", std::int64_t {0}) + 10, 100);
        // Counted against the source's own videos: an empty folder reads 0/0 all the way.
        const std::int64_t videos = std::max<std::int64_t>(integerField(*scanning, "video_count"), 0);
        detail["progress"] = progress;
        // Whole videos, rounded down: at 30 percent of 40 videos the index is 12.
        detail["index"] = progress * videos / 100;
        detail["currentFile"] = (*scanning)["absolute_path"].get<std::string>() + "/file" + std::to_string(progress) + ".mkv";
        (*scanning)["scrape_count"] = progress * videos / 100;
        if (progress >= 100) {
            (*scanning)["status"] = 2;
            detail["currentFile"] = "";
            completeScan(integerField(*scanning, "task_id"));
        }
    }
}

// Queues finished local sources again for advance() to work through. Of the initial sources this
// takes tasks 1, 2 and 4: "/m3u8" is excluded by path, "/Broken" by its status and the last one by
// its storage type.
void MediaLibraryCatalog::checkScrape()
{
    const std::lock_guard lock(mutex_);
    for (Json& source : sources_) {
        const int status = source["status"].get<int>();
        if (source["storage_type"] == "local" && (status == 2 || status == 3)
            && source["absolute_path"] != "/m3u8") {
            source["status"] = 0;
            source["detail"]["progress"] = 0;
        }
    }
}

// Changes the status alone and leaves the progress as it was. A source at 100 percent that is set
// to 1 therefore finishes in the next simulated second. An unknown path changes nothing.
void MediaLibraryCatalog::setSourceStatus(const std::string& absolutePath, int status)
{
    const std::lock_guard lock(mutex_);
    for (Json& source : sources_) {
        if (source["absolute_path"] == absolutePath) {
            source["status"] = status;
        }
    }
}

void MediaLibraryCatalog::setAllSourcesStatus(int status)
{
    const std::lock_guard lock(mutex_);
    for (Json& source : sources_) {
        source["status"] = status;
    }
}

// Replaces the list only; films waiting under a task id and films already added stay as they are.
void MediaLibraryCatalog::setSources(Json sources)
{
    const std::lock_guard lock(mutex_);
    sources_ = std::move(sources);
}

// The films don't show in the library yet. They wait under the source's task_id until advance()
// brings that source's scan to its end, and adding another source with the same id replaces the
// waiting films.
void MediaLibraryCatalog::addSource(Json source, std::vector<Json> films)
{
    const std::lock_guard lock(mutex_);
    const std::int64_t taskId = integerField(source, "task_id");
    sources_.push_back(std::move(source));
    pendingFilms_[taskId] = std::move(films);
}

// Drops the sources, their waiting films and the films their scans added. Generated films and
// those from addRecord() are not listed in filmsOfSource_, so their source's removal doesn't touch
// them.
void MediaLibraryCatalog::removeSources(const std::vector<std::int64_t>& taskIds)
{
    const std::lock_guard lock(mutex_);
    const auto removed = [&taskIds](std::int64_t id) { return std::find(taskIds.begin(), taskIds.end(), id) != taskIds.end(); };
    Json kept = Json::array();
    for (Json& source : sources_) {
        if (!removed(integerField(source, "task_id"))) {
            kept.push_back(std::move(source));
        }
    }
    sources_ = std::move(kept);
    std::vector<std::int64_t> films;
    for (const std::int64_t taskId : taskIds) {
        pendingFilms_.erase(taskId);
        if (const auto added = filmsOfSource_.find(taskId); added != filmsOfSource_.end()) {
            films.insert(films.end(), added->second.begin(), added->second.end());
            filmsOfSource_.erase(added);
        }
    }
    if (films.empty()) {
        return;
    }
    std::erase_if(library_, [&films](const Entry& entry) {
        return std::find(films.begin(), films.end(), integerField(entry.record, "file_id")) != films.end();
    });
    // Erasing shifts the positions of later entries, so the whole index is rebuilt, from the ids
    // in the records. Without this, find() would return the wrong entry or read past the end.
    byId_.clear();
    for (std::size_t i = 0; i < library_.size(); ++i) {
        byId_[integerField(library_[i].record, "file_id")] = i;
    }
}

// Called by advance() with mutex_ held. Without waiting films it returns at once, so scanning a
// source again doesn't add its films a second time.
void MediaLibraryCatalog::completeScan(std::int64_t taskId)
{
    const auto pending = pendingFilms_.find(taskId);
    if (pending == pendingFilms_.end()) {
        return;
    }
    const std::string now = timeText(QDateTime::currentDateTime());
    std::vector<std::int64_t>& added = filmsOfSource_[taskId];
    for (Json& film : pending->second) {
        const std::int64_t id = nextScannedId_++;
        // The id is given here and overwrites any the film came with, so removeSources() can later
        // find the film by it.
        film["file_id"] = id;
        if (!film.contains("update_time")) {
            film["update_time"] = now;
            film["create_time"] = now;
        }
        Entry entry;
        // The counter grows with each film, not each scan, so filmList() puts the last film added
        // first, even within one source.
        entry.scanned = ++scans_;
        entry.record = std::move(film);
        byId_[id] = library_.size();
        library_.push_back(std::move(entry));
        added.push_back(id);
    }
    // Must come after the loop, which still reads the films through this iterator.
    pendingFilms_.erase(pending);
}

void MediaLibraryCatalog::setDetailShape(DetailShape shape)
{
    const std::lock_guard lock(mutex_);
    shape_ = shape;
}

// Swaps only the record: the entry's status, favourite flag, play time and place under the old id
// stay. The new value may be any JSON, even a non-object, which is why readers go through field()
// and its helpers. An unknown id is ignored.
void MediaLibraryCatalog::replaceRecord(std::int64_t id, Json record)
{
    const std::lock_guard lock(mutex_);
    const auto found = byId_.find(id);
    if (found != byId_.end()) {
        library_[found->second].record = std::move(record);
    }
}

// Empties the library but keeps the sources and their waiting films, so a later scan can still add
// entries.
void MediaLibraryCatalog::clear()
{
    const std::lock_guard lock(mutex_);
    library_.clear();
    byId_.clear();
}

// Updates the flag that filmList() filters on and the record that filmsDetail() returns, so the
// two answers agree. A record that is not an object is left alone and only the flag changes.
// Returns false for an unknown id.
bool MediaLibraryCatalog::setFavourite(std::int64_t id, bool favourite)
{
    const std::lock_guard lock(mutex_);
    const auto found = byId_.find(id);
    if (found == byId_.end()) {
        return false;
    }
    Entry& entry = library_[found->second];
    entry.favourite = favourite;
    if (entry.record.is_object()) {
        entry.record["favorite"] = favourite ? 1 : 0;
    }
    return true;
}

// A non-empty playTime puts the entry in the history and should have the form timeText() writes,
// or it sorts wrongly. If the file_id is already in use, both entries are listed but lookups by id
// find the new one.
void MediaLibraryCatalog::addRecord(Json record, int status, bool episode, std::string playTime)
{
    const std::lock_guard lock(mutex_);
    Entry entry;
    entry.status = status;
    entry.episode = episode;
    // Read before the record is moved into the entry below, since it would be lost afterwards.
    entry.favourite = integerField(record, "favorite") > 0;
    entry.playTime = std::move(playTime);
    entry.record = std::move(record);
    byId_[integerField(entry.record, "file_id")] = library_.size();
    library_.push_back(std::move(entry));
}

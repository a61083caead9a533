/*
 * Lets a client add and remove media-library sources and change the feature switches of a fake
 * device, and offers two optional drive routes. Adding a source checks the request, lists or makes
 * up its films at once and hands both to the catalog, which holds the films back until its scan
 * completes. The switches live in a shared, mutex-guarded struct that the routes and the accessors
 * both use, so a test can read or change them while requests are served. The drive routes hold a
 * plain pointer to the PanEndpoints, which must therefore outlive the device's use of them.
 */
#include "tests/support/fake_device/media_sources_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/media_library_catalog.h"
#include "tests/support/fake_device/pan_endpoints.h"
#include "tests/support/fake_device/request_fields.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;
using namespace RequestFields;

namespace {

// Bounds the files looked at, videos or not, so a huge folder can't stall a request.
constexpr int maxCountedFiles = 100'000;

// The video files below a local folder (bounded), as device paths below `devicePath`.
std::vector<std::string> videosBelow(const QString& localFolder, const QString& devicePath)
{
    static const QStringList suffixes {QStringLiteral("mp4"), QStringLiteral("mkv"), QStringLiteral("avi"),
        QStringLiteral("mov"), QStringLiteral("ts"), QStringLiteral("rmvb"), QStringLiteral("wmv")};
    const QDir folder(localFolder);
    std::vector<std::string> videos;
    int seen = 0;
    // Walks the subfolders too, and yields files only.
    QDirIterator it(localFolder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext() && seen++ < maxCountedFiles) {
        const QFileInfo file(it.next());
        // Lower-casing makes `A.MKV` count as well as `a.mkv`.
        if (suffixes.contains(file.suffix().toLower())) {
            // The part below the local folder is kept and moved under the device path: with
            // `/Films` as device path, a file `a/b.mkv` inside the folder becomes
            // `/Films/a/b.mkv`.
            videos.push_back((devicePath + QLatin1Char('/') + folder.relativeFilePath(file.filePath())).toStdString());
        }
    }
    // The iterator promises no order; sorting makes the films join the library in the same order
    // on every run.
    std::sort(videos.begin(), videos.end());
    return videos;
}

// The record a completed scan adds for one video (the catalog gives its file_id).
Json scannedFilm(const std::string& path, const std::string& storage, const std::string& fsId)
{
    // QFileInfo only takes the path apart here, so the file need not exist, as is the case for
    // cloud films. completeBaseName drops just the last suffix: `Show.S01.mp4` gives `Show.S01`.
    const QFileInfo file(QString::fromStdString(path));
    return Json {{"pack_id", 0}, {"ftype", 2}, {"episode", -1}, {"total_episode", 0},
        {"title", file.completeBaseName().toStdString()}, {"name", file.fileName().toStdString()}, {"absolute_path", path},
        {"overview", ""}, {"release_year", std::to_string(QDate::currentDate().year())}, {"vote_average", 0.0}, {"favorite", 0}, {"duration", 5400},
        {"play_pos", 0}, {"play_time", ""}, {"storage_type", storage}, {"fs_id", fsId}, {"scrape_source", 1},
        {"cast", Json::array()}, {"director", Json::array()}, {"tags", Json::array()}, {"poster", Json::array()},
        {"backdrop", Json::array()}};
}

// Both the number of films made up and the video count the source reports; the padding of the
// episode numbers suits values up to 99.
constexpr int cloudFolderVideos = 12;

// One above the highest id in use, so ids 1, 2 and 5 give 6 and an empty list gives 1. Sources
// without an integer id are passed over. Once the source with the highest id is removed, its id is
// given out again.
std::int64_t nextTaskId(const Json& sources)
{
    std::int64_t highest = 0;
    for (const Json& source : sources) {
        if (source.contains("task_id") && source["task_id"].is_number_integer()) {
            highest = std::max(highest, source["task_id"].get<std::int64_t>());
        }
    }
    return highest + 1;
}

// The same path may be listed once per storage type, so both have to match. value() falls back to
// an empty string for a missing key but throws when the source is no object or the key holds
// another type.
bool listed(const Json& sources, const std::string& path, const std::string& storage)
{
    return std::any_of(sources.begin(), sources.end(), [&](const Json& source) {
        return source.value("absolute_path", std::string()) == path && source.value("storage_type", std::string()) == storage;
    });
}

// `video_count` and the `total` of the progress detail both come from `videos` and have to agree
// with the number of films handed to addSource.
Json waitingSource(std::int64_t taskId, const std::string& path, const std::string& name, const std::string& storage,
    const std::string& user, int videos)
{
    return Json {{"task_id", taskId}, {"name", name}, {"absolute_path", path}, {"status", 0}, {"storage_type", storage},
        {"storage_user", user}, {"video_count", videos}, {"scrape_count", 0},
        {"detail", {{"progress", 0}, {"currentFile", ""}, {"index", 0}, {"total", videos}}}};
}

} // namespace

MediaSourcesEndpoints::MediaSourcesEndpoints(FakeDevice& device, std::shared_ptr<MediaLibraryCatalog> catalog)
{
    // Set before the routes are added, so no request can see empty switches and no lock is needed
    // yet.
    switches_->strategy = initialStrategy();
    const auto api = [](const char* path) { return PathPattern::exact(FakeDevice::apiPath(path)); };
    FakeDevice* const served = &device;
    device.addRoute(HttpMethod::post, api("/moviewall/startScrape"), [catalog, served](const DeviceRequest& request) {
        const auto body = objectBody(request.request);
        const auto path = body ? text(*body, "absolute_path") : std::nullopt;
        const auto storage = body ? text(*body, "storage_type") : std::nullopt;
        const auto language = body ? text(*body, "language") : std::nullopt;
        // Only `CN` and `EN` are accepted as language; anything else fails before the source list
        // is consulted.
        if (!path || path->isEmpty() || !storage || !language
            || (*language != QLatin1String("CN") && *language != QLatin1String("EN"))) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        const Json sources = catalog->scrapeList();
        const std::string key = path->toStdString();
        // Comes before the storage is examined, so a path already listed is reported as existing
        // even if its folder is gone by now.
        if (listed(sources, key, storage->toStdString())) {
            return DeviceEnvelope::failure(DeviceCodes::alreadyExist);
        }
        const std::int64_t taskId = nextTaskId(sources);
        if (*storage == QLatin1String("local")) {
            const auto resolved = served->folder().resolve(key);
            // The storage root can't be a source. This also keeps videosBelow from joining `/` and
            // a separator into a double slash.
            if (!resolved || resolved->devicePath == QLatin1String("/") || !QFileInfo(resolved->localPath).isDir()) {
                return DeviceEnvelope::failure(DeviceCodes::notFound);
            }
            std::vector<Json> films;
            // The folder is read now, not when the scan completes: a video put there afterwards
            // doesn't join the library through this source.
            for (const std::string& video : videosBelow(resolved->localPath, resolved->devicePath)) {
                films.push_back(scannedFilm(video, "local", ""));
            }
            // Counted before the call below, because the order in which arguments are evaluated is
            // unspecified and `films` may already have been moved from.
            const int videos = static_cast<int>(films.size());
            catalog->addSource(waitingSource(taskId, resolved->devicePath.toStdString(),
                                   nameOf(resolved->devicePath).toStdString(), "local", "", videos),
                std::move(films));
        } else if (*storage == QLatin1String("Mobile139")) {
            const auto user = text(*body, "storage_user");
            const auto name = text(*body, "name");
            if (!user || user->isEmpty()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            // The name is optional; without one the films are called just ` E01.mp4` and so on.
            const std::string folderName = name.value_or(QString()).toStdString();
            std::vector<Json> films;
            for (int episode = 1; episode <= cloudFolderVideos; ++episode) {
                // Two digits keep the names in episode order when sorted as text. Folder id `abc`
                // named `Show` gives the path `abc/Show E01.mp4` and the file id `abc-video-01`.
                const std::string number = (episode < 10 ? "0" : "") + std::to_string(episode);
                films.push_back(scannedFilm(key + "/" + folderName + " E" + number + ".mp4", "Mobile139",
                    key + "-video-" + number));
            }
            catalog->addSource(waitingSource(taskId, key, folderName, "Mobile139", user->toStdString(), cloudFolderVideos),
                std::move(films));
        } else {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        return DeviceEnvelope::success(Json {{"task_id", taskId}});
    });
    device.addRoute(HttpMethod::post, api("/moviewall/removeScrape"), [catalog](const DeviceRequest& request) {
        const auto body = objectBody(request.request);
        const auto ids = body ? integers(*body, "task_idL") : std::nullopt;
        // An empty list counts as a bad request, not as a removal of nothing.
        if (!ids || ids->empty()) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        catalog->removeSources(*ids);
        return DeviceEnvelope::success(nullptr);
    });
    device.addRoute(HttpMethod::get, api("/strategy/getStrategy"), [switches = switches_](const DeviceRequest&) {
        const std::lock_guard lock(switches->mutex);
        return DeviceEnvelope::success(switches->strategy);
    });
    device.addRoute(HttpMethod::post, api("/strategy/setNasStrategy"), [switches = switches_](const DeviceRequest& request) {
        const auto body = objectBody(request.request);
        const std::lock_guard lock(switches->mutex);
        // Tested before the body, so even a malformed write gets the permission error while writes
        // are refused.
        if (switches->refuse) {
            return DeviceEnvelope::failure(DeviceCodes::permissionError);
        }
        if (!body || !body->contains("nasModuleStrategy") || !(*body)["nasModuleStrategy"].is_object()) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        // The whole body is kept for lastStrategyWrite, but just its module switches go into the
        // answer. They replace the old ones entirely, with no merging: a module left out of the
        // body disappears, while `strategy_compose` stays.
        switches->lastWrite = *body;
        switches->strategy["strategyObj_svr"]["nasModuleStrategy"] = (*body)["nasModuleStrategy"];
        return DeviceEnvelope::success(nullptr);
    });
}

Json MediaSourcesEndpoints::strategy() const
{
    const std::lock_guard lock(switches_->mutex);
    return switches_->strategy;
}

// Bypasses `refuse` and leaves `lastWrite` alone, so lastStrategyWrite still shows only what the
// route accepted. Give it an object: the next setNasStrategy indexes into it by key.
void MediaSourcesEndpoints::setStrategy(Json strategy)
{
    const std::lock_guard lock(switches_->mutex);
    switches_->strategy = std::move(strategy);
}

// A copy taken under the lock; refused and malformed writes don't change it.
Json MediaSourcesEndpoints::lastStrategyWrite() const
{
    const std::lock_guard lock(switches_->mutex);
    return switches_->lastWrite;
}

void MediaSourcesEndpoints::refuseStrategyWrites(bool refuse)
{
    const std::lock_guard lock(switches_->mutex);
    switches_->refuse = refuse;
}

// Has the same content as the strategyData of MediaLibraryEndpoints, so replacing that route
// doesn't alter the first answer.
Json MediaSourcesEndpoints::initialStrategy()
{
    Json module = Json::object();
    for (const char* key : {"vrux", "videoPlayback", "aria2", "verysync", "aiPhotoAlbum", "ipc", "hs", "zuvevo",
             "sniffDown"}) {
        module[key] = {{"enabled", true}};
    }
    module["pan"] = {{"enabled", true}, {"baiduCloud", true}};
    module["moviewall"] = {{"enabled", true}, {"language", "EN"}, {"country", "EN"}};
    return Json {{"strategyObj_svr", {{"nasModuleStrategy", std::move(module)}}}, {"strategy_compose", Json::object()}};
}

void MediaSourcesEndpoints::addBoundDrives(FakeDevice& device, const PanEndpoints& pan)
{
    const PanEndpoints* const drives = &pan;
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/pan/panList")), [drives](const DeviceRequest&) {
        Json list = Json::array();
        // Accounts are asked for on each request, so a drive bound or unbound later shows up in
        // the next answer. With none bound the list is empty, not null.
        if (drives->account(PanEndpoints::baidu) != PanAccount::unbound) {
            list.push_back(Json {{"panType", "Baidu"}});
        }
        if (drives->account(PanEndpoints::mobile139) != PanAccount::unbound) {
            list.push_back(Json {{"panType", "mobile139"}});
        }
        return DeviceEnvelope::success(std::move(list));
    });
}

void MediaSourcesEndpoints::addCloudFilmAddresses(FakeDevice& device, const PanEndpoints& pan)
{
    const PanEndpoints* const drives = &pan;
    FakeDevice* const served = &device;
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/pan/getFileInfo")),
        [drives, served](const DeviceRequest& request) {
            // The account decides before the body is read: an unbound or expired drive gives its
            // own error even for a request without `fs_id`.
            switch (drives->account(PanEndpoints::mobile139)) {
            case PanAccount::unbound:
                return DeviceEnvelope::failure("MSG_PAN_NEED_LOGIN");
            case PanAccount::expired:
                return DeviceEnvelope::failure("INVALID_THIRD_PARTY_ACCESS");
            case PanAccount::bound:
                break;
            }
            const auto body = objectBody(request.request);
            const auto fsId = body ? text(*body, "fs_id") : std::nullopt;
            if (!fsId || fsId->isEmpty()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            // Encoding keeps the id in one path segment: a slash in it becomes `%2F`. The id isn't
            // looked up in the library, so any non-empty one gets an address.
            const QString address = served->baseUrl() + QLatin1String(cloudFilmPath)
                + QString::fromLatin1(QUrl::toPercentEncoding(*fsId));
            return DeviceEnvelope::success(Json {{"fs_id", fsId->toStdString()}, {"presentURL", address.toStdString()}});
        });
}

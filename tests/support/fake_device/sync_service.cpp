/*
 * Plays a sync service whose folders, remote devices and byte counters move with the device clock,
 * without a thread or timer. Requests that report progress lock the mutex, let advanceScripts
 * bring the folders up to the current time, and then build JSON from the result. Folders added
 * through addFolders get a script that takes them from scanning or syncing to idle; folders put in
 * through addFolder keep the state they were given. Byte totals are straight lines over time,
 * worked out when read. The switches at the end change how later requests are answered.
 */
#include "tests/support/fake_device/sync_service.h"

#include "tests/support/fake_device/device_clock.h"
#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/served_folder.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

using Json = nlohmann::ordered_json;

namespace {

constexpr std::int64_t mebibyte = 1024 * 1024;
// How far the device walks a folder to size it.
constexpr int maxEntriesSized = 20'000;
// A sent folder: scanning, then in sync, then a remote device receives it for a while.
constexpr std::int64_t sentScanMs = 3'000;
// Counted from the folder's creation, not from the end of the scan, so the folder is idle for five
// seconds before the remote device joins.
constexpr std::int64_t sentJoinMs = 8'000;
// Added to the join time, so sending ends 28 s after creation.
constexpr std::int64_t sentSendMs = 20'000;
// Over the 20 s of sending this adds 20 MiB to the outgoing counters, whatever the folder's real
// size.
constexpr std::int64_t sentRate = mebibyte;
// A received folder: synced in at 2 MiB/s until it holds its 40 MiB.
constexpr std::int64_t receivedBytes = 40 * mebibyte;
constexpr std::int64_t receivedRate = 2 * mebibyte;
constexpr const char* outerServiceError = "MSG_OUTER_SERVICE_ERR";

// The need is worked out from global minus local bytes and is never negative: 700 MiB of 1024 MiB
// gives 324 MiB and 7 files needed. inSyncBytes plays no part in it, so 290 MiB in sync of 300 MiB
// held still needs nothing.
Json summaryOf(const std::string& state, std::int64_t localBytes, std::int64_t globalBytes, std::int64_t inSyncBytes,
    std::int64_t pullErrors = 0, const std::string& error = {})
{
    return Json {{"globalBytes", globalBytes}, {"globalDirectories", 3}, {"globalFiles", 42},
        {"inSyncBytes", inSyncBytes}, {"localBytes", localBytes}, {"localDirectories", 3}, {"localFiles", 42},
        {"needBytes", std::max<std::int64_t>(0, globalBytes - localBytes)}, {"needFiles", globalBytes > localBytes ? 7 : 0},
        {"pullErrors", pullErrors}, {"state", state}, {"stateChanged", "2024-01-01T00:00:00Z"}, {"error", error},
        {"watchError", ""}, {"version", 12}};
}

// Stands first among a folder's peers, both in addFolders and in addFolder; completion() leaves it
// out.
FakeSyncService::Peer self()
{
    // This device is no connection of its own.
    return {FakeSyncService::selfDeviceId, "FakeDevice", false};
}

} // namespace

// The value is base until sinceMs and then grows by perSecond; 2 MiB/s from zero gives 3 MiB after
// 1500 ms. Multiplying before dividing keeps the parts of a second. To change the rate without a
// jump, store the value at that moment as the new base, with the moment as sinceMs. A rate of 0
// freezes the counter.
std::int64_t FakeSyncService::Counter::at(std::int64_t nowMs) const
{
    const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - sinceMs);
    return base + perSecond * elapsed / 1000;
}

FakeSyncService::FakeSyncService(DeviceClock& clock, const ServedFolder& folder, QString uname)
    : clock_(clock)
    , served_(folder)
    , uname_(std::move(uname))
{
    // The NAS is known before any folder exists; the office PC is added later, by advanceScripts
    // or seedDemo.
    Remote nas;
    nas.deviceId = remoteNasId;
    nas.connected = true;
    nas.address = "192.168.1.20:22000";
    nas.type = "tcp-client";
    nas.crypto = "TLS1.3-TLS_AES_128_GCM_SHA256";
    nas.clientVersion = "v2.16.0";
    remotes_[nas.deviceId] = nas;
}

// Device time 0 is midnight UTC on 1 January 2024, so 90500 ms reads as 00:01:30.500 of that day.
std::string FakeSyncService::timeText(std::int64_t deviceMs)
{
    static const QDateTime epoch(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    return epoch.addMSecs(deviceMs).toString(Qt::ISODateWithMs).toStdString();
}

std::string FakeSyncService::devicePathOf(const QString& userPath, int disk) const
{
    // The root folder must not leave a trailing slash: "/" gives "/mnt/disk0/<uname>", "/Photos"
    // gives "/mnt/disk0/<uname>/Photos".
    QString tail = userPath == QLatin1String("/") ? QString() : userPath;
    // The name and the tail are filled in by one arg() call, so a percent sign with a digit in the
    // name is not taken for a placeholder.
    return QStringLiteral("/mnt/disk%1/%2%3").arg(disk).arg(uname_, tail).toStdString();
}

// The key depends only on the kind and the counter, so the same sequence of calls from the same
// counter value yields the same keys. Each call moves the counter on, whatever the kind.
std::string FakeSyncService::nextKey(char kind)
{
    // Exactly 32 letters, so state % 32 reaches each of them and never the terminating zero.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::uint64_t state = 0x9E3779B97F4A7C15ULL ^ (++keyCounter_ * 0xBF58476D1CE4E5B9ULL);
    std::string key = kind == 'R' ? "BQ" : "AQ";
    for (int index = 0; index < 30; ++index) {
        // Only the lowest five bits pick a letter, so the shifts fold the high bits down into them
        // before each pick.
        state ^= state >> 31;
        state *= 0x94D049BB133111EBULL;
        state ^= state >> 29;
        key.push_back(alphabet[state % 32]);
    }
    return key;
}

// Gives 0 for a path that does not resolve or is no directory. The walk stops after 20,000 files,
// so a larger tree reports only the files met until then; addFolders runs this while holding the
// mutex, and other requests wait for it.
std::int64_t FakeSyncService::bytesBelow(const QString& userPath) const
{
    const auto resolved = served_.resolve(userPath.toStdString());
    if (!resolved.has_value() || !QFileInfo(resolved->localPath).isDir()) {
        return 0;
    }
    std::int64_t bytes = 0;
    int seen = 0;
    // Subdirectories are entered but not listed as entries, so only files count towards the limit.
    QDirIterator entries(resolved->localPath, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext() && seen < maxEntriesSized) {
        entries.next();
        bytes += entries.fileInfo().size();
        ++seen;
    }
    return bytes;
}

// The caller must hold mutex_. Steps are dated by the script's own schedule and not by nowMs, so
// the counters come out the same however rarely a request arrives.
void FakeSyncService::advanceScripts(std::int64_t nowMs)
{
    for (Folder& folder : folders_) {
        const auto found = scripts_.find(folder.id);
        // Folders put in through addFolder have no script and stay as they are.
        if (found == scripts_.end()) {
            continue;
        }
        Script& script = found->second;
        const std::int64_t created = script.createdMs;
        if (script.sent) {
            const std::int64_t bytes = folder.summary.value("globalBytes", std::int64_t {0});
            // The phases are separate ifs, not an else chain, so one late call can run several: a
            // first request 30 s after creation goes from phase 0 straight to 3.
            if (script.phase == 0 && nowMs >= created + sentScanMs) {
                // Without a scan, events() stops reporting progress for this folder.
                folder.scan.reset();
                folder.summary["state"] = "idle";
                script.phase = 1;
            }
            if (script.phase == 1 && nowMs >= created + sentJoinMs) {
                // Creates the entry if the device is not known yet; a known one keeps its outgoing
                // total, which is carried over below.
                Remote& office = remotes_[officePcId];
                office.deviceId = officePcId;
                office.connected = true;
                office.address = "relay://203.0.113.7:22067";
                office.type = "relay-client";
                office.crypto = "TLS1.3-TLS_CHACHA20_POLY1305_SHA256";
                office.clientVersion = "v2.15.4";
                // Reads the old counter at the join time and goes on from there at the new rate,
                // so the total neither jumps nor falls.
                office.outBytes = {office.outBytes.at(created + sentJoinMs), sentRate, created + sentJoinMs};
                // As a peer the device now shows up in folderList and completion for this folder.
                folder.peers.push_back({officePcId, "Office-PC", true});
                folder.completion[officePcId] = 0;
                folder.sending = 1;
                folder.outgoing = {folder.outgoing.at(created + sentJoinMs), sentRate, created + sentJoinMs};
                script.phase = 2;
            }
            if (script.phase == 2) {
                const std::int64_t end = created + sentJoinMs + sentSendMs;
                // Milliseconds of sending so far, capped at 20000. A request 18 s after creation
                // gives 10000 and so 50 percent.
                const std::int64_t sent = std::min(nowMs, end) - (created + sentJoinMs);
                folder.completion[officePcId] = std::min(100.0, 100.0 * static_cast<double>(sent) / sentSendMs);
                if (nowMs >= end) {
                    Remote& office = remotes_[officePcId];
                    // Evaluated at the planned end and not at nowMs, so a late request does not
                    // count bytes past it.
                    office.outBytes = {office.outBytes.at(end), 0, end};
                    folder.outgoing = {folder.outgoing.at(end), 0, end};
                    folder.sending = 0;
                    folder.completion[officePcId] = 100;
                    script.phase = 3;
                }
            }
            folder.summary["localBytes"] = bytes;
            folder.summary["inSyncBytes"] = bytes;
        } else {
            // 40 MiB at 2 MiB/s ends 20 s after creation.
            const std::int64_t end = created + receivedBytes / receivedRate * 1000;
            // Five seconds in, 10 MiB are held and 30 MiB are still needed. Capping the time at
            // the end stops the growth there.
            const std::int64_t held = std::min(receivedBytes, folder.incoming.at(std::min(nowMs, end)));
            folder.summary["localBytes"] = held;
            folder.summary["inSyncBytes"] = held;
            folder.summary["needBytes"] = receivedBytes - held;
            // needFiles keeps its starting value until this point and then drops to 0 in one step.
            if (script.phase == 0 && nowMs >= end) {
                folder.summary["state"] = "idle";
                folder.summary["needFiles"] = 0;
                // Pins the counter at the full size with no rate, so folderStats stops growing.
                folder.incoming = {receivedBytes, 0, end};
                Remote& nas = remotes_[remoteNasId];
                nas.inBytes = {nas.inBytes.at(end), 0, end};
                for (auto& [device, done] : folder.completion) {
                    done = 100;
                }
                script.phase = 1;
            }
        }
    }
}

Json FakeSyncService::folderList()
{
    const std::scoped_lock held(mutex_);
    // Must come before the list is built, because a script may add a peer to a folder.
    advanceScripts(clock_.nowMs());
    Json list = Json::array();
    for (const Folder& folder : folders_) {
        Json peers = Json::array();
        for (const Peer& peer : folder.peers) {
            peers.push_back(Json {{"deviceID", peer.deviceId}, {"name", peer.name}, {"connected", peer.connected}});
        }
        // The label is the last part of the device path, so "/mnt/disk0/<uname>/Photos" is
        // labelled "Photos" and the root folder carries the user's name.
        list.push_back(Json {{"id", folder.id}, {"label", QString::fromStdString(folder.path).section('/', -1).toStdString()},
            {"path", folder.path}, {"type", "sendreceive"}, {"paused", folder.paused},
            {"readOnlySecret", folder.readOnlySecret}, {"readWriteSecret", folder.readWriteSecret},
            {"selectiveEnabled", false}, {"peers", std::move(peers)}});
    }
    return list;
}

Json FakeSyncService::summaryMap()
{
    const std::scoped_lock held(mutex_);
    advanceScripts(clock_.nowMs());
    Json map = Json::object();
    for (const Folder& folder : folders_) {
        // Hidden folders are missing here only; folderList and folderStats still report them.
        if (!hiddenFromSummary_.contains(folder.id)) {
            map[folder.id] = folder.summary;
        }
    }
    return map;
}

Json FakeSyncService::folderStats()
{
    const std::scoped_lock held(mutex_);
    // One reading of the clock serves the script and both counters, so the figures in an answer
    // belong to the same moment.
    const std::int64_t now = clock_.nowMs();
    advanceScripts(now);
    Json map = Json::object();
    for (const Folder& folder : folders_) {
        map[folder.id] = Json {{"sending", folder.sending}, {"totalOutgoing", folder.outgoing.at(now)},
            {"totalIncoming", folder.incoming.at(now)}, {"at", timeText(now)}};
    }
    return map;
}

// Nothing is queued: each call makes new events from the current state, with ids that go on rising
// from one call to the next.
Json FakeSyncService::events()
{
    const std::scoped_lock held(mutex_);
    const std::int64_t now = clock_.nowMs();
    advanceScripts(now);
    Json list = Json::array();
    for (const Folder& folder : folders_) {
        // A folder added without a summary has no state to report.
        if (!folder.summary.is_object() || folder.summary.empty()) {
            continue;
        }
        // Every folder's state change, and the scan progress of those that scan.
        ++eventCounter_;
        list.push_back(Json {{"id", eventCounter_}, {"globalID", eventCounter_}, {"time", timeText(now)},
            {"type", "StateChanged"},
            {"data", Json {{"folder", folder.id}, {"from", "idle"}, {"to", folder.summary.value("state", "idle")}}}});
        if (folder.scan.has_value()) {
            const std::int64_t elapsed = std::max<std::int64_t>(0, now - folder.scan->sinceMs);
            // Capped at the total: with 4000 blocks at 25 a second, 40 s give 1000 and from 160 s
            // on it stays 4000.
            const std::int64_t current = std::min(folder.scan->total, folder.scan->perSecond * elapsed / 1000);
            ++eventCounter_;
            list.push_back(Json {{"id", eventCounter_}, {"globalID", eventCounter_}, {"time", timeText(now)},
                {"type", "FolderScanProgress"},
                {"data", Json {{"folder", folder.id}, {"current", current}, {"total", folder.scan->total},
                             {"rate", folder.scan->perSecond}}}});
        }
    }
    // The newest 30, as the request's limit asks.
    if (list.size() > 30) {
        // Entries stand in folder order, so the cut drops those of the first folders: of 35, the
        // first 5 go.
        list.erase(list.begin(), list.end() - 30);
    }
    return list;
}

Json FakeSyncService::connections()
{
    const std::scoped_lock held(mutex_);
    const std::int64_t now = clock_.nowMs();
    advanceScripts(now);
    Json map = Json::object();
    std::int64_t inTotal = 0;
    std::int64_t outTotal = 0;
    for (const auto& [id, remote] : remotes_) {
        // A disconnected device reports zeros and is left out of the totals, which can therefore
        // fall. Its counters depend on the clock alone, so once it is connected again they include
        // the time it was away.
        if (!remote.connected) {
            map[id] = Json {{"at", "0001-01-01T00:00:00Z"}, {"inBytesTotal", 0}, {"outBytesTotal", 0},
                {"startedAt", "0001-01-01T00:00:00Z"}, {"connected", false}, {"paused", remote.paused},
                {"clientVersion", ""}, {"address", ""}, {"type", ""}, {"crypto", ""}, {"isLocal", false}};
            continue;
        }
        const std::int64_t in = remote.inBytes.at(now);
        const std::int64_t out = remote.outBytes.at(now);
        inTotal += in;
        outTotal += out;
        // startedAt is device time 0 for each connected device, and isLocal follows from the type:
        // "tcp-client" is local, "relay-client" is not.
        map[id] = Json {{"at", timeText(now)}, {"inBytesTotal", in}, {"outBytesTotal", out},
            {"startedAt", timeText(0)}, {"connected", true}, {"paused", remote.paused},
            {"clientVersion", remote.clientVersion}, {"address", remote.address}, {"type", remote.type},
            {"crypto", remote.crypto}, {"isLocal", remote.type.starts_with("tcp")}};
    }
    return Json {{"connections", std::move(map)},
        {"total", Json {{"at", timeText(now)}, {"inBytesTotal", inTotal}, {"outBytesTotal", outTotal}}}};
}

FakeSyncService::Answer FakeSyncService::completion(std::string_view folderId)
{
    const std::scoped_lock held(mutex_);
    advanceScripts(clock_.nowMs());
    const auto found = std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.id == folderId; });
    if (found == folders_.end()) {
        return {DeviceCodes::notFound, {}};
    }
    Json map = Json::object();
    const std::int64_t global = found->summary.value("globalBytes", std::int64_t {0});
    for (const Peer& peer : found->peers) {
        if (peer.deviceId == selfDeviceId) {
            // A folder shared with no other device therefore gives an empty object, not an error.
            continue;
        }
        const auto done = found->completion.find(peer.deviceId);
        // A peer without an entry counts as complete.
        const double percent = done == found->completion.end() ? 100.0 : done->second;
        // The missing share of the global size: 40 GiB at 62.5 percent leaves 15 GiB.
        const auto need = static_cast<std::int64_t>(static_cast<double>(global) * (100.0 - percent) / 100.0);
        map[peer.deviceId] = Json {{"completion", percent}, {"globalBytes", global}, {"needBytes", need},
            {"needItems", need > 0 ? 3 : 0}, {"needDeletes", 0}};
    }
    return {std::nullopt, std::move(map)};
}

FakeSyncService::Answer FakeSyncService::newSecret()
{
    const std::scoped_lock held(mutex_);
    // Checked before any key is drawn, so a refused call leaves the key counter alone.
    if (writesRefused_) {
        return {DeviceCodes::diskWriteDisable, {}};
    }
    // The id takes six letters of a drawn key, skipping the two-letter prefix that all keys of a
    // kind share.
    const std::string id = "sync-" + std::to_string(keyCounter_ + 1) + "-" + nextKey('I').substr(2, 6);
    // Braces evaluate left to right, so the read-only key is drawn first and the sequence stays
    // repeatable.
    Issued keys {nextKey('R'), nextKey('W')};
    // Kept so that checkSecret knows the keys before a folder uses them; addFolders drops the
    // entry once the id is added.
    issued_[id] = keys;
    return {std::nullopt, Json {{"id", id}, {"readOnlySecret", keys.readOnly}, {"readWriteSecret", keys.readWrite}}};
}

FakeSyncService::Answer FakeSyncService::checkSecret(std::string_view key)
{
    const std::scoped_lock held(mutex_);
    if (writesRefused_) {
        return {DeviceCodes::diskWriteDisable, {}};
    }
    // The read-write key is given back only to a caller who sent it, unless the switch reveals it
    // for a read-only key too.
    const auto valid = [this, key](const std::string& id, const std::string& readOnly, const std::string& readWrite) {
        const bool writable = key == readWrite;
        return Answer {std::nullopt, Json {{"validate", true}, {"id", id}, {"readOnlySecret", readOnly},
            {"readWriteSecret", writable || readWriteForReadOnly_ ? readWrite : std::string()}}};
    };
    // Has to come before the comparisons, since a folder may hold empty secrets and an empty key
    // would match it.
    if (key.empty()) {
        return {std::nullopt, Json {{"validate", false}, {"id", ""}, {"readOnlySecret", ""}, {"readWriteSecret", ""}}};
    }
    // The remote folder's keys validate even before that folder has been added.
    if (key == remoteReadOnlyKey || key == remoteReadWriteKey) {
        return valid(remoteFolderId, remoteReadOnlyKey, remoteReadWriteKey);
    }
    for (const Folder& folder : folders_) {
        if (key == folder.readOnlySecret || key == folder.readWriteSecret) {
            return valid(folder.id, folder.readOnlySecret, folder.readWriteSecret);
        }
    }
    for (const auto& [id, keys] : issued_) {
        if (key == keys.readOnly || key == keys.readWrite) {
            return valid(id, keys.readOnly, keys.readWrite);
        }
    }
    // An unknown key is a successful answer with validate false, not a failure code.
    return {std::nullopt, Json {{"validate", false}, {"id", ""}, {"readOnlySecret", ""}, {"readWriteSecret", ""}}};
}

// Works in two passes: the first checks every entry, the second adds them. An entry rejected in
// the first pass therefore leaves no folder of the request behind.
FakeSyncService::Answer FakeSyncService::addFolders(const Json& entries, std::string_view fromto)
{
    const std::scoped_lock held(mutex_);
    const std::int64_t now = clock_.nowMs();
    if (fromto != "from" && fromto != "to") {
        return {DeviceCodes::parameterInvalid, {}};
    }
    if (writesRefused_) {
        return {DeviceCodes::diskWriteDisable, {}};
    }
    if (!entries.is_array() || entries.empty()) {
        return {DeviceCodes::parameterInvalid, {}};
    }
    // Catches an id used twice within the request, which folders_ cannot show yet.
    std::set<std::string> ids;
    for (const Json& entry : entries) {
        const auto textOf = [&entry](const char* key) -> const Json* {
            const auto found = entry.find(key);
            return found != entry.end() && found->is_string() ? &*found : nullptr;
        };
        // All four must be present as text, because the second pass reads them without checking
        // again. The secrets may be empty; the id may not.
        if (!entry.is_object() || textOf("id") == nullptr || textOf("path") == nullptr
            || textOf("readOnlySecret") == nullptr || textOf("readWriteSecret") == nullptr) {
            return {DeviceCodes::parameterInvalid, {}};
        }
        const std::string id = entry["id"].get<std::string>();
        const std::string path = entry["path"].get<std::string>();
        if (id.empty() || !path.starts_with('/')) {
            return {DeviceCodes::parameterInvalid, {}};
        }
        const auto known = std::any_of(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.id == id; });
        if (known || !ids.insert(id).second) {
            return {outerServiceError, {}};
        }
        // The path has to be an existing directory in the served folder, for receiving as well as
        // for sending.
        const auto resolved = served_.resolve(path);
        if (!resolved.has_value() || !QFileInfo(resolved->localPath).isDir()) {
            return {DeviceCodes::notFound, {}};
        }
    }
    std::map<std::string, int> samePath;
    for (const Json& entry : entries) {
        const QString userPath = QString::fromStdString(entry["path"].get<std::string>());
        Folder folder;
        folder.id = entry["id"].get<std::string>();
        // The first entry for a path goes to disk 0, the second to disk 1, and further ones stay
        // on disk 1.
        const int disk = std::min(samePath[userPath.toStdString()]++, 1);
        folder.path = devicePathOf(userPath, disk);
        folder.paused = entry.value("paused", false);
        folder.readOnlySecret = entry["readOnlySecret"].get<std::string>();
        folder.readWriteSecret = entry["readWriteSecret"].get<std::string>();
        folder.peers.push_back(self());
        // "from" sends a folder this device already holds, so local, global and in-sync sizes are
        // equal; "to" starts empty.
        if (fromto == "from") {
            const std::int64_t bytes = bytesBelow(userPath);
            folder.summary = summaryOf("scanning", bytes, bytes, bytes);
            // Counts in blocks of 4096 bytes, with a rate of a third of the total to match the 3 s
            // scan: 12 MiB are 3072 blocks at 1024 a second. The minimum of 1 keeps an empty
            // folder from having a zero total or rate.
            folder.scan = Folder::Scan {std::max<std::int64_t>(1, bytes / 4096), std::max<std::int64_t>(1, bytes / 4096 / 3),
                now};
        } else {
            folder.summary = summaryOf("syncing", 0, receivedBytes, 0);
            folder.incoming = {0, receivedRate, now};
            // Only the known remote folder has a sender; any other received id fills up with no
            // remote peer listed.
            if (folder.id == remoteFolderId) {
                folder.peers.push_back({remoteNasId, "Home-NAS", true});
                folder.completion[remoteNasId] = 0;
                Remote& nas = remotes_[remoteNasId];
                nas.inBytes = {nas.inBytes.at(now), receivedRate, now};
            }
        }
        // Phase 0 starts now, and the script is found by folder id, so removeFolder has to erase
        // it too.
        scripts_[folder.id] = Script {now, fromto == "from", 0};
        issued_.erase(folder.id);
        // Must stay last, since the folder and its id are moved from here.
        folders_.push_back(std::move(folder));
    }
    return {std::nullopt, Json::object()};
}

FakeSyncService::Answer FakeSyncService::setPaused(std::string_view folderId, bool paused)
{
    const std::scoped_lock held(mutex_);
    for (Folder& folder : folders_) {
        if (folder.id == folderId) {
            // Changes what folderList reports; the script and the counters run on.
            folder.paused = paused;
            return {std::nullopt, Json::object()};
        }
    }
    return {DeviceCodes::notFound, {}};
}

FakeSyncService::Answer FakeSyncService::removeFolder(std::string_view folderId)
{
    const std::scoped_lock held(mutex_);
    const auto found = std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.id == folderId; });
    if (found == folders_.end()) {
        return {DeviceCodes::notFound, {}};
    }
    // Tested after the lookup, so an unknown id gives notFound even while deletes are refused.
    if (deletesRefused_ || refusedDeletes_.contains(found->id)) {
        return {DeviceCodes::internalError, {}};
    }
    // The script goes first, because erasing the folder invalidates found and its id. A script
    // left behind would drive a later addFolder with the same id.
    scripts_.erase(found->id);
    folders_.erase(found);
    return {std::nullopt, Json::object()};
}

Json FakeSyncService::diskList()
{
    const std::scoped_lock held(mutex_);
    Json valid = Json::array();
    for (int disk = 0; disk < validDisks_; ++disk) {
        valid.push_back(Json {{"name", "disk" + std::to_string(disk)}, {"slot", disk}, {"serial", "FAKEDISK000" + std::to_string(disk)},
            {"model", "Fake HDD 4TB"}, {"rotation", 7200}, {"datatype", "internal"}, {"status", 0},
            {"size", std::int64_t {4'000'787'030'016}}});
    }
    // The figures scale with the disk count, and used plus free equals the size: two disks give
    // 7630894 = 6000000 + 1630894.
    return Json {{"validDiskL", std::move(valid)}, {"newDiskL", Json::array()}, {"raidType", "DFS"},
        {"disksize_mbytes", 3815447 * validDisks_}, {"diskfree_mbytes", 3000000 * validDisks_},
        {"used_mbytes", 815447 * validDisks_}};
}

void FakeSyncService::addFolder(Folder folder)
{
    const std::scoped_lock held(mutex_);
    // Puts this device in front unless it is already there, so a caller may pass only the remote
    // peers. The id should be new, as lookups stop at the first match.
    if (folder.peers.empty() || folder.peers.front().deviceId != selfDeviceId) {
        folder.peers.insert(folder.peers.begin(), self());
    }
    folders_.push_back(std::move(folder));
}

void FakeSyncService::setRemote(Remote remote)
{
    const std::scoped_lock held(mutex_);
    // Replaces the whole entry, its counters included.
    remotes_[remote.deviceId] = std::move(remote);
}

void FakeSyncService::setRemoteConnected(const std::string& deviceId, bool connected)
{
    const std::scoped_lock held(mutex_);
    // Uses find and not operator[], so an unknown id creates no device.
    const auto found = remotes_.find(deviceId);
    if (found != remotes_.end()) {
        found->second.connected = connected;
    }
    // The connected flag is held twice, in remotes_ for connections() and in each peer for
    // folderList(), and both must agree.
    for (Folder& folder : folders_) {
        for (Peer& peer : folder.peers) {
            if (peer.deviceId == deviceId) {
                peer.connected = connected;
            }
        }
    }
}

// Returns copies that can be read without the lock. Scripts are not advanced here, so the state is
// that of the last request that did so.
std::vector<FakeSyncService::Folder> FakeSyncService::folders() const
{
    const std::scoped_lock held(mutex_);
    return folders_;
}

std::optional<FakeSyncService::Folder> FakeSyncService::folder(const std::string& id) const
{
    const std::scoped_lock held(mutex_);
    for (const Folder& folder : folders_) {
        if (folder.id == id) {
            return folder;
        }
    }
    return std::nullopt;
}

// Does not hold mutex_ across the calls, because setRemote and addFolder each take it themselves.
void FakeSyncService::seedDemo()
{
    const std::int64_t now = clock_.nowMs();
    Remote office;
    office.deviceId = officePcId;
    office.connected = true;
    office.address = "relay://203.0.113.7:22067";
    office.type = "relay-client";
    office.crypto = "TLS1.3-TLS_CHACHA20_POLY1305_SHA256";
    office.clientVersion = "v2.15.4";
    office.outBytes = {512 * mebibyte, 3 * mebibyte, now};
    setRemote(office);
    Remote laptop;
    laptop.deviceId = "LAPTOP-5E7A0C2";
    setRemote(laptop);
    // Replaces the constructor's entry with one whose incoming total starts at 2 GiB and grows by
    // 1.5 MiB/s.
    Remote nas;
    nas.deviceId = remoteNasId;
    nas.connected = true;
    nas.address = "192.168.1.20:22000";
    nas.type = "tcp-client";
    nas.crypto = "TLS1.3-TLS_AES_128_GCM_SHA256";
    nas.clientVersion = "v2.16.0";
    nas.inBytes = {2048 * mebibyte, 3 * mebibyte / 2, now};
    setRemote(nas);

    // Draws two keys per folder, so the order of the calls below decides which keys a folder gets.
    const auto demo = [this](std::string id, const QString& userPath, int disk, Json summary,
                          std::vector<Peer> peers) {
        Folder folder;
        folder.id = std::move(id);
        folder.path = devicePathOf(userPath, disk);
        folder.readOnlySecret = nextKey('R');
        folder.readWriteSecret = nextKey('W');
        folder.summary = std::move(summary);
        folder.peers = std::move(peers);
        return folder;
    };
    const Peer nasPeer {remoteNasId, "Home-NAS", true};
    const Peer officePeer {officePcId, "Office-PC", true};
    const Peer laptopPeer {"LAPTOP-5E7A0C2", "Laptop", false};

    Folder photos = demo("demo-photos", QStringLiteral("/Photos"), 0,
        summaryOf("idle", 6 * 1024 * mebibyte, 6 * 1024 * mebibyte, 6 * 1024 * mebibyte), {nasPeer, laptopPeer});
    Folder documents = demo("demo-documents", QStringLiteral("/Documents"), 0,
        summaryOf("syncing", 700 * mebibyte, 1024 * mebibyte, 700 * mebibyte), {nasPeer});
    // With no script, the incoming counter grows while the summary stays at 700 of 1024 MiB.
    documents.incoming = {700 * mebibyte, 3 * mebibyte / 2, now};
    Folder music = demo("demo-music", QStringLiteral("/Music"), 0,
        summaryOf("scanning", 90 * mebibyte, 90 * mebibyte, 90 * mebibyte), {});
    // Stays in the scanning state for good, as no script ends it; its progress reaches the total
    // after 160 s.
    music.scan = Folder::Scan {4000, 25, now};
    Folder projects = demo("demo-projects", QStringLiteral("/Projects"), 0,
        summaryOf("error", 0, 0, 0, 0, "folder path missing"), {officePeer});
    Folder backup = demo("demo-backup", QStringLiteral("/Backup"), 0,
        summaryOf("idle", 300 * mebibyte, 300 * mebibyte, 290 * mebibyte, 3), {nasPeer});
    Folder videos = demo("demo-videos", QStringLiteral("/Videos"), 0,
        summaryOf("idle", 12 * 1024 * mebibyte, 12 * 1024 * mebibyte, 12 * 1024 * mebibyte), {nasPeer});
    videos.paused = true;
    Folder movies = demo("demo-movies", QStringLiteral("/Movies"), 1,
        summaryOf("idle", 40 * 1024 * mebibyte, 40 * 1024 * mebibyte, 40 * 1024 * mebibyte), {officePeer});
    movies.sending = 1;
    movies.outgoing = {512 * mebibyte, 3 * mebibyte, now};
    movies.completion[officePcId] = 62.5;
    Folder notes = demo("demo-notes", QStringLiteral("/Notes"), 0,
        summaryOf("sync-waiting", 2 * mebibyte, 2 * mebibyte, 2 * mebibyte), {});
    // Pointers let the folders be moved; a list of the folders themselves would copy them. The
    // order here is the order in the answers.
    for (Folder* folder : {&photos, &documents, &music, &projects, &backup, &videos, &movies, &notes}) {
        addFolder(std::move(*folder));
    }
}

// Covers newSecret, checkSecret and addFolders; pausing and removing still work.
void FakeSyncService::setWritesRefused(bool refused)
{
    const std::scoped_lock held(mutex_);
    writesRefused_ = refused;
}

void FakeSyncService::setValidDiskCount(int count)
{
    const std::scoped_lock held(mutex_);
    // Counts outside 0 to 2 are pulled to the nearer end, so 5 becomes 2.
    validDisks_ = std::clamp(count, 0, 2);
}

int FakeSyncService::validDiskCount() const
{
    const std::scoped_lock held(mutex_);
    return validDisks_;
}

void FakeSyncService::setDeletesRefused(bool refused)
{
    const std::scoped_lock held(mutex_);
    deletesRefused_ = refused;
}

// Refuses one folder for good, independent of the switch for all deletes; the id need not exist
// yet.
void FakeSyncService::refuseDeleteOf(const std::string& folderId)
{
    const std::scoped_lock held(mutex_);
    refusedDeletes_.insert(folderId);
}

void FakeSyncService::hideFromSummary(const std::string& folderId, bool hidden)
{
    const std::scoped_lock held(mutex_);
    if (hidden) {
        hiddenFromSummary_.insert(folderId);
    } else {
        hiddenFromSummary_.erase(folderId);
    }
}

void FakeSyncService::setReadWriteForReadOnly(bool on)
{
    const std::scoped_lock held(mutex_);
    readWriteForReadOnly_ = on;
}

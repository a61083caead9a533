#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class DeviceClock;
class ServedFolder;

// The fake device's folder-sync service behind "/verysync/rest/localapi": the sync folders of
// its served tree with their peers and figures, the remote devices it is connected to, the keys
// it hands out and checks, and the switches that make it refuse. Cumulative transfer totals and
// scans grow on the device's clock, so a test that holds the clock decides every figure.
//
// Folders made by a request follow a small script of their own, so that a trial by hand shows
// them moving: a sent folder scans for a few seconds, then a remote device joins and receives
// it; a received folder syncs in from the device that gave its key and then stays in sync.
// Folders a test adds keep exactly the figures it gives. Safe to use from the server's threads
// and the test's thread at once.
class FakeSyncService {
public:
    using Json = nlohmann::ordered_json;

    // The device id under which this device appears first in every folder's peers.
    static inline const std::string selfDeviceId = "FAKE-SELF-7Q2MZKD";
    // The folder of another device whose keys check as valid (printed by the fake device).
    static inline const std::string remoteFolderId = "remote-holiday-photos";
    static inline const std::string remoteReadOnlyKey = "BQRO7N2XKD4VJ5T6W3LPEMAZC8H9FYGU";
    static inline const std::string remoteReadWriteKey = "AQRW3M8JZ2T5HXK6Q9VCNB4PLE7DWFRY";
    // The remote device that gives that folder, and the one that joins sent folders.
    static inline const std::string remoteNasId = "HOME-NAS-4C9E2B1";
    static inline const std::string officePcId = "OFFICE-PC-8D1F0A3";

    struct Peer {
        std::string deviceId;
        std::string name;
        bool connected = false;
    };

    // A cumulative byte total: `base` + `perSecond` × the seconds of device time since `sinceMs`.
    struct Counter {
        std::int64_t base = 0;
        std::int64_t perSecond = 0;
        std::int64_t sinceMs = 0;
        std::int64_t at(std::int64_t nowMs) const;
    };

    struct Folder {
        std::string id;
        std::string path; // the device's own path: "/mnt/disk0/<uname>/Photos"
        bool paused = false;
        std::string readOnlySecret;
        std::string readWriteSecret;
        std::vector<Peer> peers; // this device first
        // The folder's entry of "folders/summary" (state, bytes, files, errors); listed unless
        // the folder is hidden from the summary.
        Json summary = Json::object();
        // The cumulative totals of "stats/folder"; `sending` > 0 while it sends.
        Counter outgoing;
        Counter incoming;
        std::int64_t sending = 0;
        // While set: a scan whose progress event counts `perSecond` files up to `total`.
        struct Scan {
            std::int64_t total = 0;
            std::int64_t perSecond = 0;
            std::int64_t sinceMs = 0;
        };
        std::optional<Scan> scan;
        // The completion of each remote peer ("folder/completion"), 100 unless given.
        std::map<std::string, double> completion;
    };

    // One device this one is connected to (or knows of), as "system/connections" lists it.
    struct Remote {
        std::string deviceId;
        bool connected = false;
        bool paused = false;
        std::string address;
        std::string type;     // "tcp-client", "udp-server", "relay-client" ...
        std::string crypto;   // "TLS1.3-TLS_AES_128_GCM_SHA256" ...
        std::string clientVersion;
        Counter inBytes;
        Counter outBytes;
    };

    FakeSyncService(DeviceClock& clock, const ServedFolder& folder, QString uname);

    // Endpoint answers; each is the envelope's data, or the code of a refusal.
    struct Answer {
        std::optional<std::string> code; // set: refused with this code
        Json data = Json::object();
    };
    Json folderList();
    Json summaryMap();
    Json folderStats();
    Json events();
    Json connections();
    Answer completion(std::string_view folderId);
    Answer newSecret();
    Answer checkSecret(std::string_view key);
    Answer addFolders(const Json& entries, std::string_view fromto);
    Answer setPaused(std::string_view folderId, bool paused);
    Answer removeFolder(std::string_view folderId);
    // "/disk/getDiskList": one or two valid disks ("disk0", "disk1").
    Json diskList();

    // What tests and trials set.
    void addFolder(Folder folder);
    void setRemote(Remote remote);
    void setRemoteConnected(const std::string& deviceId, bool connected);
    std::vector<Folder> folders() const;
    std::optional<Folder> folder(const std::string& id) const;
    // Folders with these figures for a trial by hand: every state the sync table tells apart.
    void seedDemo();

    // Switches.
    void setWritesRefused(bool refused);       // secret, secret/check and adding: MSG_DISK_WRITE_DISABLE
    void setValidDiskCount(int count);         // 1 or 2
    int validDiskCount() const;
    void setDeletesRefused(bool refused);      // every delete
    void refuseDeleteOf(const std::string& folderId);
    void hideFromSummary(const std::string& folderId, bool hidden = true);
    // The check of a read-only key also returns the folder's read-write key.
    void setReadWriteForReadOnly(bool on);

    // The device path of a folder of the user's space on a disk: "/mnt/disk<n>/<uname><path>".
    std::string devicePathOf(const QString& userPath, int disk) const;

private:
    struct Issued {
        std::string readOnly;
        std::string readWrite;
    };

    void advanceScripts(std::int64_t nowMs);
    std::string nextKey(char kind);
    std::int64_t bytesBelow(const QString& userPath) const;
    static std::string timeText(std::int64_t deviceMs);

    DeviceClock& clock_;
    const ServedFolder& served_;
    QString uname_;
    mutable std::mutex mutex_;
    std::vector<Folder> folders_;
    std::map<std::string, Remote> remotes_;
    // Folders made by a request, with the device time they were made and whether they were sent.
    struct Script {
        std::int64_t createdMs = 0;
        bool sent = true;
        int phase = 0;
    };
    std::map<std::string, Script> scripts_;
    std::map<std::string, Issued> issued_; // keys handed out by "secret", by folder id
    std::uint64_t keyCounter_ = 0;
    std::uint64_t eventCounter_ = 0;
    bool writesRefused_ = false;
    int validDisks_ = 1;
    bool deletesRefused_ = false;
    std::set<std::string> refusedDeletes_;
    std::set<std::string> hiddenFromSummary_;
    bool readWriteForReadOnly_ = false;
};

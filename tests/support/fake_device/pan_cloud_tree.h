#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One entry of a fake cloud drive.
struct PanEntry {
    std::string fsId;
    std::string name;
    std::string path;     // the drive's path of the entry ("/Films/Trip.mp4")
    bool isDir = false;
    std::int64_t size = 0;
    bool hasThumbnail = false; // a picture the fake serves on loopback
    bool breaks = false;       // an import of it fails half-way
};

// The folders of a fake cloud drive by folder key: Baidu keys a folder by its path, the 139
// cloud by its fs_id; the root is "/" for both.
class PanCloudTree {
public:
    // Baidu: "/Films" (with a folder inside), "/Big folder" of 250 files, "/Docs", and at the top
    // a text file, a picture with a thumbnail and a file whose import fails.
    static PanCloudTree baidu();
    // 139 cloud: "Shows" holding another "Shows" (two folders of one name), "Music", a song and
    // "Library" of 250 folders among 10 files.
    static PanCloudTree mobile139();

    // The entries of a folder; none when the key names no folder.
    const std::vector<PanEntry>* folder(const std::string& key) const;
    // The entry of an id anywhere in the drive.
    std::optional<PanEntry> entry(const std::string& fsId) const;
    // The files of an entry: itself for a file, every file below it for a folder, each with the
    // path relative to the entry's parent ("Films/Extras/clip.mp4").
    std::vector<std::pair<PanEntry, std::string>> filesOf(const PanEntry& entry) const;

    // The listing form, Baidu's (isdir 1/0) or the 139 cloud's (isDir true/false); thumbnails
    // point at `thumbnailBase` + fs_id + ".png".
    nlohmann::ordered_json toJson(const PanEntry& entry, const std::string& thumbnailBase) const;

private:
    explicit PanCloudTree(bool keyedByPath) : keyedByPath_(keyedByPath) {}
    void add(const std::string& folderKey, PanEntry entry);
    std::string keyOf(const PanEntry& folder) const { return keyedByPath_ ? folder.path : folder.fsId; }

    bool keyedByPath_;
    std::map<std::string, std::vector<PanEntry>> folders_;
};

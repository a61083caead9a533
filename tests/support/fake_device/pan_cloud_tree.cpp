/*
 * Holds made-up cloud drives as a map from folder key to the entries in that folder, and answers
 * lookups on it. Two builders fill it through add(): baidu() keys folders by path, mobile139() by
 * id, with "/" as the root in both. filesOf() flattens a folder by following those keys through
 * keyOf() and folder(), and toJson() writes one entry in the field style of its drive.
 */
#include "tests/support/fake_device/pan_cloud_tree.h"

#include <cstdio>

namespace {

// Takes what follows the last dot: "a.tar.gz" gives "gz", while a name without a dot or ending in
// one gives an empty string.
std::string extensionOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

} // namespace

void PanCloudTree::add(const std::string& folderKey, PanEntry entry)
{
    // Gives a folder its own listing at once, so an empty folder is found as an empty list and not
    // as unknown. A listing already there is kept. The key is taken before the entry is moved from
    // below.
    if (entry.isDir) {
        folders_.try_emplace(keyOf(entry));
    }
    folders_[folderKey].push_back(std::move(entry));
}

PanCloudTree PanCloudTree::baidu()
{
    PanCloudTree tree(true);
    // The root is nobody's entry, so add() would not create its listing until something is put in
    // it.
    tree.folders_["/"];
    tree.add("/", {"b-films", "Films", "/Films", true});
    tree.add("/", {"b-big", "Big folder", "/Big folder", true});
    tree.add("/", {"b-docs", "Docs", "/Docs", true});
    tree.add("/", {"b-readme", "readme.txt", "/readme.txt", false, 1200});
    tree.add("/", {"b-cover", "cover.jpg", "/cover.jpg", false, 48 * 1024, true});
    tree.add("/", {"b-broken", "broken.bin", "/broken.bin", false, 4 * 1024 * 1024, false, true});
    tree.add("/Films", {"b-trip", "Trip.mp4", "/Films/Trip.mp4", false, 6 * 1024 * 1024});
    tree.add("/Films", {"b-extras", "Extras", "/Films/Extras", true});
    tree.add("/Films/Extras", {"b-clip", "clip.mp4", "/Films/Extras/clip.mp4", false, 2 * 1024 * 1024});
    tree.add("/Docs", {"b-notes", "notes.txt", "/Docs/notes.txt", false, 300});
    for (int i = 1; i <= 250; ++i) {
        char name[32];
        // Padded to three digits, so names sort in number order: item-002.txt comes before
        // item-010.txt. The ids are not padded.
        std::snprintf(name, sizeof name, "item-%03d.txt", i);
        tree.add("/Big folder", {"b-big-" + std::to_string(i), name, std::string("/Big folder/") + name, false, 100});
    }
    return tree;
}

PanCloudTree PanCloudTree::mobile139()
{
    PanCloudTree tree(false);
    tree.folders_["/"];
    tree.add("/", {"m-shows-1", "Shows", "/Shows", true});
    tree.add("/", {"m-music", "Music", "/Music", true});
    tree.add("/", {"m-song", "song.mp3", "/song.mp3", false, 3 * 1024 * 1024});
    // Bears the same name as its parent; only the ids m-shows-1 and m-shows-2 keep the two
    // listings apart.
    tree.add("m-shows-1", {"m-shows-2", "Shows", "/Shows/Shows", true});
    tree.add("m-shows-1", {"m-ep1", "ep1.mp4", "/Shows/ep1.mp4", false, 2 * 1024 * 1024});
    tree.add("m-shows-2", {"m-ep2", "ep2.mp4", "/Shows/Shows/ep2.mp4", false, 1024 * 1024});
    tree.add("m-music", {"m-tune", "tune.mp3", "/Music/tune.mp3", false, 512 * 1024});
    // "Library": 250 folders among files, more than two pages of 100.
    tree.add("/", {"m-library", "Library", "/Library", true});
    for (int i = 1; i <= 250; ++i) {
        // Pads by dropping the leading 1: 7 becomes 1007, then "007". This holds up to 999.
        const std::string number = std::to_string(1000 + i).substr(1);
        tree.add("m-library", {"m-lib-" + number, "Season " + number, "/Library/Season " + number, true});
        // True for 25, 50 and so on to 250, which puts ten files among the folders, 260 entries in
        // all.
        if (i % 25 == 0) {
            tree.add("m-library", {"m-lib-file-" + number, "notes-" + number + ".txt", "/Library/notes-" + number + ".txt", false, 100});
        }
    }
    return tree;
}

// Null means an unknown key. The pointer leads into the tree, so it must not outlive it.
const std::vector<PanEntry>* PanCloudTree::folder(const std::string& key) const
{
    const auto found = folders_.find(key);
    return found == folders_.end() ? nullptr : &found->second;
}

// Looks through every folder, since ids are not the map's keys in both drives. The root has no
// entry and is not found.
std::optional<PanEntry> PanCloudTree::entry(const std::string& fsId) const
{
    for (const auto& [key, entries] : folders_) {
        for (const PanEntry& candidate : entries) {
            if (candidate.fsId == fsId) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

// Paths start with the name of `top`: for Films the result is "Films/Trip.mp4", then
// "Films/Extras/clip.mp4". A file as `top` gives just itself, an empty folder gives nothing.
std::vector<std::pair<PanEntry, std::string>> PanCloudTree::filesOf(const PanEntry& top) const
{
    std::vector<std::pair<PanEntry, std::string>> files;
    // Depth-first; the tree has no cycles, its keys are made above.
    std::vector<std::pair<PanEntry, std::string>> pending {{top, top.name}};
    while (!pending.empty()) {
        // Copies the pair, because pop_back() destroys the element.
        auto [current, relative] = pending.back();
        pending.pop_back();
        if (!current.isDir) {
            files.emplace_back(current, relative);
            continue;
        }
        if (const auto* children = folder(keyOf(current))) {
            // Pushed in reverse, so that the last-in, first-out list yields children in listing
            // order.
            for (auto child = children->rbegin(); child != children->rend(); ++child) {
                pending.emplace_back(*child, relative + "/" + child->name);
            }
        }
    }
    return files;
}

nlohmann::ordered_json PanCloudTree::toJson(const PanEntry& entry, const std::string& thumbnailBase) const
{
    nlohmann::ordered_json json {{"fs_id", entry.fsId}, {"file_name", entry.name}, {"path", entry.path}};
    // The drives differ in both spelling and type: `isdir` is 1 or 0, `isDir` is a boolean.
    if (keyedByPath_) {
        json["isdir"] = entry.isDir ? 1 : 0;
    } else {
        json["isDir"] = entry.isDir;
    }
    json["file_size"] = entry.size;
    json["create_time"] = "2026-03-14 09:26:53";
    json["thumbnail"] = entry.hasThumbnail ? thumbnailBase + entry.fsId + ".png" : "";
    json["file_ext_name"] = entry.isDir ? "" : extensionOf(entry.name);
    return json;
}

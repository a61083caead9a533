/*
 * Keeps folder marks and favourites in memory, and stamps the folder marks into listing entries
 * through apply(). Paths are compared as plain strings, so an entry's `absolute_path` must be
 * spelt as it was when the mark was set.
 */
#include "tests/support/fake_device/entry_marks.h"

#include <algorithm>

void EntryMarks::setShared(const QString& path, bool shared)
{
    if (shared) {
        shared_.insert(path);
    } else {
        shared_.remove(path);
    }
}

QStringList EntryMarks::sharedPaths() const
{
    QStringList paths(shared_.begin(), shared_.end());
    paths.sort();
    return paths;
}

void EntryMarks::setDual(const QString& path, bool dual)
{
    if (dual) {
        dual_.insert(path);
    } else {
        dual_.remove(path);
    }
}

void EntryMarks::setSystemFolders(const QStringList& paths)
{
    system_ = QSet<QString>(paths.begin(), paths.end());
}

std::int64_t EntryMarks::addFavourite(const QString& uname, const QString& path)
{
    for (const Favourite& favourite : favourites_) {
        if (favourite.path == path && favourite.uname == uname) {
            return favourite.id;
        }
    }
    // Ids start at 1 and are not reused: after 1 and 2 are removed, the next one is still 3.
    favourites_.push_back(Favourite {nextId_, uname, path});
    return nextId_++;
}

int EntryMarks::removeFavourites(const std::vector<std::int64_t>& ids)
{
    // Counting by size keeps repeated or unknown ids out of the result: with favourites 1, 2 and
    // 3, the ids {2, 2, 9} give 1.
    const auto before = favourites_.size();
    favourites_.erase(std::remove_if(favourites_.begin(), favourites_.end(), [&ids](const Favourite& favourite) {
        return std::find(ids.begin(), ids.end(), favourite.id) != ids.end();
    }), favourites_.end());
    return static_cast<int>(before - favourites_.size());
}

void EntryMarks::apply(nlohmann::ordered_json& entry) const
{
    if (!entry.contains("absolute_path") || !entry.at("absolute_path").is_string()) {
        return;
    }
    const QString path = QString::fromStdString(entry.at("absolute_path").get<std::string>());
    // An entry without `is_file` does not count as a folder, and all three marks are then written
    // as false.
    const bool folder = entry.contains("is_file") && entry.at("is_file") == false;
    entry["is_shared"] = folder && isShared(path);
    entry["is_dual"] = folder && isDual(path);
    entry["is_sys_dir"] = folder && isSystem(path);
}

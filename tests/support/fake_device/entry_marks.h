#pragma once

#include <nlohmann/json.hpp>

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What the fake device keeps about its entries beside the files: the shared folders, the folders
// in dual backup, the system folders, and the user's favourites. Listings carry them as
// `is_shared`, `is_dual` and `is_sys_dir`. Use it with the storage's lock held.
class EntryMarks {
public:
    struct Favourite {
        std::int64_t id = 0;
        QString uname;
        QString path;
    };

    void setShared(const QString& path, bool shared);
    void setDual(const QString& path, bool dual);
    void setSystemFolders(const QStringList& paths);
    bool isShared(const QString& path) const { return shared_.contains(path); }
    // The shared folders, sorted.
    QStringList sharedPaths() const;
    bool isDual(const QString& path) const { return dual_.contains(path); }
    bool isSystem(const QString& path) const { return system_.contains(path); }

    // A favourite of a path, unless it is one already; its id.
    std::int64_t addFavourite(const QString& uname, const QString& path);
    // Removes the favourites of these ids; how many went.
    int removeFavourites(const std::vector<std::int64_t>& ids);
    const std::vector<Favourite>& favourites() const { return favourites_; }

    // Writes the marks of `entry` (by its `absolute_path`) into it.
    void apply(nlohmann::ordered_json& entry) const;

private:
    QSet<QString> shared_;
    QSet<QString> dual_;
    QSet<QString> system_;
    std::vector<Favourite> favourites_;
    std::int64_t nextId_ = 1;
};

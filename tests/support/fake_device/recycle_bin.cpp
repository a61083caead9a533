/*
 * Keeps deleted files and folders in a temporary directory, each stored under its id as the file
 * name, with a map holding the original names and details. The map and the directory have to
 * change together: an entry is added after its data is in place and dropped once the data has been
 * moved out or is being deleted. Ids only grow, so the map's order is also the order of deletion.
 */
#include "tests/support/fake_device/recycle_bin.h"

#include "tests/support/fake_device/file_entry_json.h"
#include "tests/support/fake_device/local_entries.h"

#include <QFile>
#include <QFileInfo>

using Json = nlohmann::ordered_json;

namespace {
constexpr int kDaysKept = 90;
} // namespace

RecycleBin::RecycleBin() = default;

QString RecycleBin::localPathOf(std::int64_t id) const
{
    return folder_.filePath(QString::number(id));
}

std::optional<std::int64_t> RecycleBin::take(const QString& localPath, const QString& devicePath, const QString& deletedAt)
{
    const QFileInfo info(localPath);
    // Name, kind and size are read before the move, while there is still something at localPath.
    Entry entry {info.fileName(), devicePath, deletedAt, !info.isDir(), LocalEntries::sizeOf(localPath)};
    const std::int64_t id = lastId_ + 1;
    if (!folder_.isValid() || !LocalEntries::moveTree(localPath, localPathOf(id))) {
        return std::nullopt;
    }
    // The id is used up only after a successful move, so a failed one leaves the bin unchanged.
    lastId_ = id;
    entries_.emplace(id, std::move(entry));
    return id;
}

Json RecycleBin::page(std::int64_t page, std::int64_t size) const
{
    Json list = Json::array();
    // Pages count from 0: page 1 of size 20 skips the 20 newest entries.
    std::int64_t skip = page * size;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (skip > 0) {
            --skip;
            continue;
        }
        if (static_cast<std::int64_t>(list.size()) >= size) {
            break;
        }
        const Entry& entry = it->second;
        const qsizetype dot = entry.name.lastIndexOf(QLatin1Char('.'));
        // A dot at the very start does not begin an extension, so ".profile" has none, and folders
        // never have one.
        const QString extension = entry.isFile && dot > 0 ? entry.name.mid(dot + 1) : QString();
        list.push_back(Json {{"recycle_id", it->first}, {"file_name", entry.name.toStdString()},
            {"org_path", entry.originalPath.toStdString()}, {"delete_time", entry.deletedAt.toStdString()},
            {"left_days", kDaysKept}, {"is_file", entry.isFile}, {"file_ext_name", extension.toStdString()},
            {"file_size", entry.size}, {"ftype", entry.isFile ? FileEntryJson::kindOf(entry.name).toStdString() : ""}});
    }
    return Json {{"total", static_cast<std::int64_t>(entries_.size())}, {"list", std::move(list)}};
}

bool RecycleBin::restore(std::int64_t id, const QString& intoFolder)
{
    const auto found = entries_.find(id);
    if (found == entries_.end()) {
        return false;
    }
    // The caller picks the folder; the stored original path is not consulted. If the move fails,
    // the entry stays in the bin and can be restored later.
    const QString target = LocalEntries::freeNameIn(intoFolder, found->second.name);
    if (!LocalEntries::moveTree(localPathOf(id), target)) {
        return false;
    }
    entries_.erase(found);
    return true;
}

void RecycleBin::remove(std::int64_t id)
{
    // An unknown id is ignored without touching the disk.
    if (entries_.erase(id) > 0) {
        LocalEntries::removeTree(localPathOf(id));
    }
}

void RecycleBin::clear()
{
    for (const auto& [id, entry] : entries_) {
        LocalEntries::removeTree(localPathOf(id));
    }
    // Ids are not reset, so later entries never reuse one from before the clearing.
    entries_.clear();
}

void RecycleBin::seed(int count, const QString& deletedAt)
{
    for (int i = 0; i < count && folder_.isValid(); ++i) {
        const std::int64_t id = lastId_ + 1;
        QFile file(localPathOf(id));
        // Stops at the first file that cannot be written, keeping those already added; the 3
        // matches the size stored below.
        if (!file.open(QIODevice::WriteOnly) || file.write("bin") != 3) {
            return;
        }
        const QString name = QStringLiteral("deleted-%1.txt").arg(id);
        lastId_ = id;
        entries_.emplace(id, Entry {name, QStringLiteral("/seeded/") + name, deletedAt, true, 3});
    }
}

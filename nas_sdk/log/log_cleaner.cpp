/*
 * Deletes expired log files and surplus folders of past starts from a log tree. The two passes
 * work independently and share one directory filter; both recognise the logger's files by
 * isLogFileName(), so other files stay. pruneStartFolders() sorts the direct children of the tree
 * by the time in their names, while cleanLogTree() walks all levels and goes by modification time.
 * Both read the cancel flag between folders, and a failed deletion is printed without ending the
 * pass.
 */
#include "nas_sdk/log/log_cleaner.h"

#include "nas_sdk/log/log_folder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QUuid>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// Hidden and system entries, broken links among them, must be listed too, or a folder holding
// nothing else would be taken for empty.
constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool isOldLogFile(const QFileInfo& entry, const QDateTime& now)
{
    // The limit itself still counts as young: at 604800 seconds a file stays, at 604801 it goes. A
    // date in the future gives a negative age and stays.
    return entry.isFile() && isLogFileName(entry.fileName())
        && entry.lastModified().secsTo(now) > logFileMaxAge.count();
}

// A folder of one start of an unnamed worker: its kind (the text before the UUID) and the
// time in its UUID.
struct StartFolder {
    QString path;
    QString kind;
    quint64 time = 0;
};

// Splits a name into kind and UUID by its last 36 characters: "worker-<uuid>" gives the kind
// "worker-", a bare UUID the empty kind. A prefix without a closing dash is somebody else's
// folder.
std::optional<StartFolder> startFolderOf(const QFileInfo& entry)
{
    constexpr qsizetype uuidLength = 36;
    const QString name = entry.fileName();
    if (entry.isSymLink() || !entry.isDir() || name.size() < uuidLength) {
        return std::nullopt;
    }
    const QString kind = name.left(name.size() - uuidLength);
    if (!kind.isEmpty() && !kind.endsWith(QLatin1Char('-'))) {
        return std::nullopt;
    }
    const QUuid uuid = QUuid::fromString(QStringView(name).right(uuidLength));
    // Text that is no UUID parses to the null one; versions other than the time-based one hold no
    // start time to sort by.
    if (uuid.isNull() || uuid.version() != QUuid::Time) {
        return std::nullopt;
    }
    // The top four bits of data3 are the version and are masked off: 0x11EE contributes 0x1EE as
    // the highest part of the time.
    const quint64 time = (quint64 {uuid.data3 & 0x0FFFU} << 48) | (quint64 {uuid.data2} << 32) | quint64 {uuid.data1};
    return StartFolder {entry.absoluteFilePath(), kind, time};
}

// Deletes the logger's files of `folder`, then the folder when nothing else is left in it.
void removeStartFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(everyEntry)) {
        if (!entry.isSymLink() && entry.isFile() && isLogFileName(entry.fileName())
            && !QFile::remove(entry.absoluteFilePath())) {
            qWarning().noquote() << "Log cleaning: cannot delete" << entry.absoluteFilePath();
        }
    }
    // Listed again, because a foreign file, a link or a failed deletion keeps the folder.
    if (dir.entryInfoList(everyEntry).isEmpty() && !dir.rmdir(folder)) {
        qWarning().noquote() << "Log cleaning: cannot delete the folder" << folder;
    }
}

} // namespace

void pruneStartFolders(const QString& tree, int kept, const std::atomic_bool& cancelled)
{
    const QFileInfo root(tree);
    if (root.isSymLink() || !root.isDir()) {
        return;
    }
    std::map<QString, std::vector<StartFolder>> byKind;
    for (const QFileInfo& entry : QDir(root.absoluteFilePath()).entryInfoList(everyEntry)) {
        if (std::optional<StartFolder> start = startFolderOf(entry)) {
            byKind[start->kind].push_back(std::move(*start));
        }
    }
    for (auto& [kind, starts] : byKind) {
        std::sort(starts.begin(), starts.end(), [](const StartFolder& left, const StartFolder& right) {
            // Newest first; the path settles equal times, so the order is the same on each run.
            return left.time != right.time ? left.time > right.time : left.path > right.path;
        });
        // With kept = 5 and seven starts, indexes 5 and 6 are removed. A negative count is treated
        // as 0, which removes all of them.
        for (std::size_t i = static_cast<std::size_t>(std::max(kept, 0)); i < starts.size() && !cancelled.load(); ++i) {
            removeStartFolder(starts[i].path);
        }
    }
}

void cleanLogTree(const QString& tree, const QDateTime& now, const std::atomic_bool& cancelled)
{
    const QFileInfo root(tree);
    if (root.isSymLink() || !root.isDir()) {
        return;
    }
    // Depth first with a list of its own, so a deep tree cannot exhaust the stack.
    std::vector<QString> folders {root.absoluteFilePath()};
    while (!folders.empty() && !cancelled.load()) {
        const QString folder = std::move(folders.back());
        folders.pop_back();
        QDir dir(folder);
        const QFileInfoList entries = dir.entryInfoList(everyEntry);
        // A folder that cannot be read also lists as empty; rmdir() refuses a folder with
        // contents, so nothing is lost. The root of the tree is handled like any other folder.
        if (entries.isEmpty()) {
            if (!dir.rmdir(folder)) {
                qWarning().noquote() << "Log cleaning: cannot delete the empty folder" << folder;
            }
            continue;
        }
        for (const QFileInfo& entry : entries) {
            // Must come before isDir(), which answers for the target of a link and would lead the
            // walk out of the tree.
            if (entry.isSymLink()) {
                continue; // neither followed nor deleted
            }
            if (entry.isDir()) {
                folders.push_back(entry.absoluteFilePath());
            } else if (isOldLogFile(entry, now) && !QFile::remove(entry.absoluteFilePath())) {
                qWarning().noquote() << "Log cleaning: cannot delete" << entry.absoluteFilePath();
            }
        }
    }
}

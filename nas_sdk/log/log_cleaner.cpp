#include "nas_sdk/log/log_cleaner.h"

#include "nas_sdk/log/log_folder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool isOldLogFile(const QFileInfo& entry, const QDateTime& now)
{
    return entry.isFile() && isLogFileName(entry.fileName())
        && entry.lastModified().secsTo(now) > logFileMaxAge.count();
}

} // namespace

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
        if (entries.isEmpty()) {
            if (!dir.rmdir(folder)) {
                qWarning().noquote() << "Log cleaning: cannot delete the empty folder" << folder;
            }
            continue;
        }
        for (const QFileInfo& entry : entries) {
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

#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <chrono>

// Files of the logger older than this are deleted at the start of the application.
inline constexpr std::chrono::seconds logFileMaxAge {604'800};

// Cleans the log tree below `tree`: removes the logger's own files ("latest.log" and the rotated
// names) last modified more than logFileMaxAge before `now`, and folders already empty when
// listed (one emptied by this run is removed on the next). Other files and all symbolic links are
// left alone, and links are never followed. Stops early once `cancelled` turns true. Safe on any
// thread.
void cleanLogTree(const QString& tree, const QDateTime& now, const std::atomic_bool& cancelled);

// Keeps the newest `kept` folders of each kind of worker's starts directly below `tree` (the
// folders of workers without a name: a kind prefix and a time-based UUID, see
// startFolderName(); bare UUIDs of earlier versions form a kind of their own), newest by the
// time in the UUID. Of each older folder the logger's own files are deleted and then the folder,
// when that left it empty; other files and symbolic links stay, links are never followed.
// Folders of named workers are reused by every start and never pruned. Stops early once
// `cancelled` turns true. Safe on any thread.
void pruneStartFolders(const QString& tree, int kept, const std::atomic_bool& cancelled);

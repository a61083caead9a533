#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <chrono>

// Files of the logger older than this are deleted at the start of the application.
inline constexpr std::chrono::seconds logFileMaxAge {604'800};

// Cleans the log tree below `tree`: deletes the logger's own files ("latest.log" and the rotated
// names) last modified more than logFileMaxAge before `now`, and the folders that are already
// empty when listed (a folder emptied by this run goes at the next one). Any other file, and
// every symbolic link, is left alone; links are never followed. Stops early when `cancelled`
// becomes true. Safe to run on any thread.
void cleanLogTree(const QString& tree, const QDateTime& now, const std::atomic_bool& cancelled);

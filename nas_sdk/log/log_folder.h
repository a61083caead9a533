#pragma once

#include <QDateTime>
#include <QString>

// Names in the log tree: <documents>/log/brontal/<worker folder>/{latest.log, <rotated>.log}.

// "log/brontal": the tree of every worker's log folder, below the documents folder.
QString logTreePath(const QString& documentsFolder);

// Creates the folder and its missing parents readable by their owner only (0700); folders that
// exist already are left as they are. False when a folder cannot be made.
bool makeOwnerOnlyFolders(const QString& folder);

// The folder name of a worker: its name without / \ : * ? " < > | and control characters.
// A name that leaves nothing usable (empty, "." or "..") gives an empty text; the caller then
// uses startFolderName().
QString logFolderNameOf(const QString& workerName);

// The folder of one start of a worker without a name: "ui-" (the UI worker) or "worker-"
// (any other), followed by a new time-based UUID, so that the folders of one kind of worker
// can be told apart and ordered by the time in their UUID.
QString startFolderName(bool isUiWorker);

// The folders of the starts of one kind of worker kept in the log tree.
inline constexpr int startFoldersKept = 5;

// The current file of a worker's folder.
inline QString latestLogFileName() { return QStringLiteral("latest.log"); }

// The name a rotated file gets: the local date and time, "yyyy-MM-dd-HH-mm-ss-zzz.log".
QString rotatedLogFileName(const QDateTime& rotatedAt);

// True for the names of the files the logger writes: "latest.log" and the rotated names.
bool isLogFileName(const QString& fileName);

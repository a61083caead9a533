#pragma once

#include "nas_sdk/event_bus/nas_event.h"

#include <QString>
#include <QStringList>

#include <utility>

// What the device-side file operations tell the open views, on NasEventBus. Plain records,
// delivered synchronously in the order fired.

// A followed copy, move or delete finished, or was sent to the background by the progress
// dialog. Nothing listens to it yet.
class FileOperationEvent final : public NasEvent {};

// The following of a copy ended, for whatever reason.
class FileCopyEvent final : public NasEvent {
public:
    explicit FileCopyEvent(QString folder) : target(std::move(folder)) {}
    QString target; // the target folder
};

// The following of a move ended, for whatever reason; also after a restore from the recycle
// bin, with no sources. Listeners must accept an empty `sources`.
class FileMoveEvent final : public NasEvent {
public:
    FileMoveEvent(QStringList moved, QString folder) : sources(std::move(moved)), target(std::move(folder)) {}
    QStringList sources; // the paths moved
    QString target;      // the target folder
};

// The following of a delete ended, for whatever reason.
class FileRemoveEvent final : public NasEvent {
public:
    explicit FileRemoveEvent(QStringList deleted) : sources(std::move(deleted)) {}
    QStringList sources; // the paths deleted
};

// An entry was renamed.
class FileRenameEvent final : public NasEvent {
public:
    FileRenameEvent(QStringList renamed, QString name) : sources(std::move(renamed)), newName(std::move(name)) {}
    QStringList sources; // the old absolute path
    QString newName;     // the new name as sent
};

// A folder was made, by the new-folder dialog or before an extraction.
class FolderCreateEvent final : public NasEvent {};

// The following of an extraction ended, for whatever reason.
class FileUnzipEvent final : public NasEvent {};

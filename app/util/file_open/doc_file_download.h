#pragma once

#include "app/util/file_open/openable_file.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The local side of opening a device file: its copy in the download folder, the download, and
// the hand-over to the desktop.
//
// A copy is kept per device file: under a folder named after the owner, the device path, the
// size and the modify time, so two device files of one name never share a copy. The copy keeps
// the file's own name, which must be one plain path component.
class DocFileDownload {
public:
    enum class Outcome {
        opened,
        downloadFailed, // nothing was written
        unusableName,   // the name cannot be a local file name, or no download folder
        notConfirmed,   // a program file the user chose not to open
        openFailed,     // the desktop took neither the file nor its fallback
    };

    // One plain component: not empty, no "/" or "\", no NUL, not "." or "..".
    static bool isSafeName(const QString& name);
    // The copy's path below `folder`, or none for an unusable name.
    static std::optional<QString> localCopyPath(const QString& folder, const OpenableFile& file);
    // A launcher or program: opening it may run code.
    static bool isLauncher(const QString& localPath);

    // The download folder, waiting for its set-up when it is not there yet; none when it fails.
    static QCoro::Task<std::optional<QString>> downloadFolder();

    // True when the file's copy is there.
    static QCoro::Task<bool> isDocExists(OpenableFile file);
    // Downloads the device API path `devicePath` into the copy unless it is there, then opens it
    // (after a confirmation for a program file).
    static QCoro::Task<Outcome> downloadDoc(QString devicePath, OpenableFile file);

    // No download runs.
    static bool isIdle();
};

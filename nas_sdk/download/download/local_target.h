#pragma once

#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/task_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A file descriptor that is closed with its owner.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Why a local target could not be had: the name or a link refused it (`refused`), or the file
// system failed (`failed`, with the system's text).
struct LocalTargetError {
    enum class Kind { refused, failed };
    Kind kind = Kind::failed;
    QString text;

    // The row error of a job that meets it.
    TaskError taskError() const { return kind == Kind::refused ? TaskError::sourceAccessError : TaskError::diskNoSpaceError; }
};

// Where a download writes: the folder that is to hold the file, reached from the destination
// folder one component at a time (created where missing) without following a symbolic link,
// and the file's own name in it. The download writes into a partial file of its own beside the
// final name ("<name>.<job id>.part") and moves it into place when every byte has arrived, so
// that no file it does not own is ever appended to, truncated or removed.
class LocalTarget {
public:
    // The parts of a relative name built from device names; none when any part is empty, ".",
    // "..", holds a NUL or a backslash, is longer than 255 bytes, or the name is absolute.
    static std::optional<QStringList> componentsOf(const QString& name);

    // Opens (creating what is missing) the folders of `name` below `folder`.
    static std::variant<LocalTarget, LocalTargetError> open(const QString& folder, const QString& name);

    const QByteArray& fileName() const { return fileName_; }
    QByteArray partName(qint64 jobId) const;
    // The local path of the final file, for logs.
    const QString& path() const { return path_; }

    // Whether an entry (of any kind, links included, not followed) has the final name.
    bool finalExists() const;

    // Opens the job's partial file for reading and writing, creating it when missing; refuses an
    // entry of that name that is not a regular file (a link is never followed).
    std::variant<FileDescriptor, LocalTargetError> openPart(qint64 jobId) const;
    // Removes the job's partial file (only ever that one).
    void removePart(qint64 jobId) const;

    // Moves the partial file to the final name. When that name is taken: `override` replaces a
    // regular file or link there, `skip` keeps it and drops the partial file, and otherwise (or
    // when the entry is a folder) a free name "<stem> (n)<suffix>" is taken. Gives the name the
    // file ended under.
    std::variant<QString, LocalTargetError> commit(qint64 jobId, DuplicateOperation rule) const;

private:
    LocalTarget(FileDescriptor folder, QByteArray fileName, QString path);

    FileDescriptor folder_;
    QByteArray fileName_;
    QString path_;
};

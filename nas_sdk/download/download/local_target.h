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

// Why a local target could not be had: the name or a link refused it (`refused`), a name is
// longer than the file system takes (`nameTooLong`), or the file system failed (`failed`, with
// the system's text).
struct LocalTargetError {
    enum class Kind { refused, nameTooLong, failed };
    Kind kind = Kind::failed;
    QString text;

    // The row error of a job that meets it.
    TaskError taskError() const
    {
        switch (kind) {
        case Kind::refused:
            return TaskError::sourceAccessError;
        case Kind::nameTooLong:
            return TaskError::fileNameTooLongError;
        case Kind::failed:
            break;
        }
        return TaskError::diskNoSpaceError;
    }
};

// Where a download writes: the folder that is to hold the file, reached from the destination
// folder one component at a time (created where missing) without following a symbolic link,
// and the file's own name in it. The download writes into a partial file of its own beside the
// final name ("<name>.<job id>.part", the name cut short where that would pass 255 bytes) and
// moves it into place when every byte has arrived, so that no file it does not own is ever
// appended to, truncated or removed. No name of that shape is taken from the device, so a
// partial file is never some other job's final file.
class LocalTarget {
public:
    // The longest name of one component, in bytes.
    static constexpr qsizetype maxComponentBytes = 255;

    // The parts of a relative name built from device names, or why it is refused: a part that
    // is empty, ".", "..", holds a NUL or a backslash, or has the shape of a partial file's
    // name ("<anything>.<digits>.part"), or an absolute name, is refused; a part longer than
    // maxComponentBytes is too long.
    static std::variant<QStringList, LocalTargetError> checkedComponents(const QString& name);
    // The same without the reason.
    static std::optional<QStringList> componentsOf(const QString& name);

    // Opens (creating what is missing) the folders of `name` below `folder`.
    static std::variant<LocalTarget, LocalTargetError> open(const QString& folder, const QString& name);

    const QByteArray& fileName() const { return fileName_; }
    QByteArray partName(qint64 jobId) const;
    // The local path of the final file, for logs.
    const QString& path() const { return path_; }

    // Whether something the user keeps is at the final name: a file, a folder, or a link that
    // leads to one (a link is looked through, never opened). A dangling link is not.
    bool finalExists() const;

    // Opens the job's partial file for reading and writing: created anew (never through a link),
    // or the job's own one of an earlier run, which must be a regular file with no other name.
    std::variant<FileDescriptor, LocalTargetError> openPart(qint64 jobId) const;
    // Removes the job's partial file (only ever that one).
    void removePart(qint64 jobId) const;

    // Moves the partial file, `written` (the one the job wrote through), to the final name;
    // refused when the partial name no longer leads to that file. When the final name is taken:
    // `override` replaces a regular file or link there, `skip` keeps what finalExists() sees and
    // drops the partial file, and otherwise (or for a folder, or a dangling link under `skip`) a
    // free name "<stem> (n)<suffix>" is taken. Gives the name the file ended under.
    std::variant<QString, LocalTargetError> commit(qint64 jobId, DuplicateOperation rule, const FileDescriptor& written) const;

private:
    LocalTarget(FileDescriptor folder, QByteArray fileName, QString path);

    FileDescriptor folder_;
    QByteArray fileName_;
    QString path_;
};

/*
 * Holds the place a download writes to as an open folder descriptor plus one file name, so that
 * later steps work relative to that folder and not to a path that may change meanwhile. open()
 * checks the relative name, walks down its folders and gives a LocalTarget. openPart() then gives
 * the descriptor to write through, and commit() needs that same descriptor to prove the partial
 * file is still the job's before it renames it. These steps meet through partName(), which depends
 * on the job id and file name alone, so a later run finds the same partial file.
 */
#include "nas_sdk/download/download/local_target.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qsizetype maxComponentBytes = LocalTarget::maxComponentBytes;
// The last number commit() tries: a taken name gives " (1)" up to " (9999)", then an error.
constexpr int maxSuffix = 9999;

// Must be called right after the system call that failed, since it reads errno. Only ENAMETOOLONG
// gets a kind of its own, so that the job's row can tell a name problem from a disk problem.
LocalTargetError failed(const QString& what)
{
    // Taken before the strings below are built, as their allocations may change errno.
    const int error = errno;
    const LocalTargetError::Kind kind = error == ENAMETOOLONG ? LocalTargetError::Kind::nameTooLong : LocalTargetError::Kind::failed;
    return LocalTargetError {kind, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error))};
}

LocalTargetError refused(const QString& what)
{
    return LocalTargetError {LocalTargetError::Kind::refused, what};
}

// "<anything>.<digits>.part", in any case (some file systems do not tell case apart).
bool isPartShaped(const QString& part)
{
    static const QRegularExpression shape(QStringLiteral("\\.[0-9]+\\.part$"), QRegularExpression::CaseInsensitiveOption);
    return shape.match(part).hasMatch();
}

// The longest start of `bytes` (UTF-8) that fits in `room` bytes and ends between characters.
QByteArray cutToFit(const QByteArray& bytes, qsizetype room)
{
    if (bytes.size() <= room) {
        return bytes;
    }
    // A negative room, left when the added tail alone is too long, counts as 0 and gives an empty
    // start. For "é" (C3 A9) and room 1, the byte at 1 is a continuation byte, so the cut steps
    // back to 0 and not into the middle of the character.
    qsizetype end = std::max<qsizetype>(room, 0);
    // Continuation bytes are 10xxxxxx: step back to the first byte of a character.
    while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80) {
        --end;
    }
    return bytes.left(end);
}

// "<stem> (n)<suffix>" with the suffix after the last dot of a name that does not start with
// it; the stem is cut short where the whole would pass the longest name.
QByteArray numberedName(const QByteArray& name, int n)
{
    // "photo.tar.gz" with n = 1 gives "photo.tar (1).gz". ".bashrc" has its last dot at 0, so it
    // counts as all stem and gives ".bashrc (1)".
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray stem = dot > 0 ? name.left(dot) : name;
    const QByteArray suffix = dot > 0 ? name.mid(dot) : QByteArray();
    const QByteArray number = " (" + QByteArray::number(n) + ")";
    return cutToFit(stem, maxComponentBytes - number.size() - suffix.size()) + number + suffix;
}

// An inode number is unique only within its device, so both are compared.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

// The source is left at -1, so its destructor does not close the descriptor that now belongs here.
FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Without this test a self-move would close the descriptor and keep its number, which the
    // system may hand out again for another file.
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Looks at every part for a refusal before it measures lengths, so a name with both faults is
// reported as refused. Splitting keeps empty parts, which is why "a//b" and "a/" are refused too.
// Folder parts face the partial-file rule as well as the last one: "x.7.part/a" is refused,
// "x.part/a" is not.
std::variant<QStringList, LocalTargetError> LocalTarget::checkedComponents(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(u'\0')) || name.contains(QLatin1Char('\\'))) {
        return refused(QStringLiteral("the name leads outside the destination: ") + name.left(200));
    }
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            return refused(QStringLiteral("the name leads outside the destination: ") + name.left(200));
        }
        if (isPartShaped(part)) {
            return refused(QStringLiteral("a name of a partial file's shape: ") + name.left(200));
        }
    }
    for (const QString& part : parts) {
        // The limit counts UTF-8 bytes, not characters: 100 characters of three bytes each are 300
        // bytes and too long.
        if (part.toUtf8().size() > maxComponentBytes) {
            return LocalTargetError {LocalTargetError::Kind::nameTooLong, QStringLiteral("a name longer than %1 bytes: ").arg(maxComponentBytes) + part.left(64)};
        }
    }
    return parts;
}

std::optional<QStringList> LocalTarget::componentsOf(const QString& name)
{
    auto checked = checkedComponents(name);
    if (auto* parts = std::get_if<QStringList>(&checked)) {
        return std::move(*parts);
    }
    return std::nullopt;
}

LocalTarget::LocalTarget(FileDescriptor folder, QByteArray fileName, QString path)
    : folder_(std::move(folder))
    , fileName_(std::move(fileName))
    , path_(std::move(path))
{
}

// The folders are made and opened here, the file itself is not touched. On an error, folders
// already created stay.
std::variant<LocalTarget, LocalTargetError> LocalTarget::open(const QString& folder, const QString& name)
{
    auto checked = checkedComponents(name);
    if (auto* error = std::get_if<LocalTargetError>(&checked)) {
        return std::move(*error);
    }
    const QStringList& parts = std::get<QStringList>(checked);
    if (folder.isEmpty() || folder.contains(QChar(u'\0'))) {
        return refused(QStringLiteral("no usable destination folder: ") + folder);
    }
    // The destination folder is the user's choice: it is made as given when missing.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        return LocalTargetError {LocalTargetError::Kind::failed, QStringLiteral("cannot create ") + folder};
    }
    // Opened without O_NOFOLLOW, unlike the parts below it: the destination itself may be a link.
    FileDescriptor current(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.isOpen()) {
        return failed(QStringLiteral("cannot open ") + folder);
    }
    // Stops before the last part, which is the file's name. For "a/b/c.txt" it goes through "a"
    // and "b".
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray part = QFile::encodeName(parts.at(i));
        // EEXIST says only that something has the name. Whether it is a real folder is decided by
        // the openat() below, so there is no gap between a check and its use.
        if (::mkdirat(current.get(), part.constData(), 0755) != 0 && errno != EEXIST) {
            return failed(QStringLiteral("cannot create ") + parts.at(i));
        }
        FileDescriptor next(::openat(current.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) {
            // A link or a plain file at the name ends up here and is refused; other errors are the
            // file system's own.
            if (errno == ELOOP || errno == ENOTDIR) {
                return refused(QStringLiteral("not a folder (or a link) in the destination: ") + parts.at(i));
            }
            return failed(QStringLiteral("cannot open ") + parts.at(i));
        }
        // Closes the parent after the child has been opened relative to it, so at most two
        // descriptors are open during the walk.
        current = std::move(next);
    }
    return LocalTarget(std::move(current), QFile::encodeName(parts.back()), QDir(folder).filePath(name));
}

// Job 42 has the tail ".42.part" of 8 bytes, so a name of 255 bytes is cut to at most 247. The
// tail is never cut, which keeps two jobs apart even when their shortened names are equal.
QByteArray LocalTarget::partName(qint64 jobId) const
{
    const QByteArray tail = "." + QByteArray::number(jobId) + ".part";
    return cutToFit(fileName_, maxComponentBytes - tail.size()) + tail;
}

bool LocalTarget::finalExists() const
{
    struct stat info {};
    // A link counts when it leads somewhere; it is only looked through, never opened.
    return ::fstatat(folder_.get(), fileName_.constData(), &info, 0) == 0;
}

// Tries to create first and opens an existing file only on EEXIST. O_CREAT with O_EXCL fails on a
// link instead of following it. A continued file is not truncated, so its length shows how far the
// earlier run came.
std::variant<FileDescriptor, LocalTargetError> LocalTarget::openPart(qint64 jobId) const
{
    const QByteArray part = partName(jobId);
    const QString partText = QString::fromLocal8Bit(part);
    FileDescriptor file(::openat(folder_.get(), part.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.isOpen() && errno == EEXIST) {
        // The job's own partial file of an earlier run, to be continued.
        file = FileDescriptor(::openat(folder_.get(), part.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        // `file` held -1 before the assignment, so no close() ran in between and errno is still
        // that of the second openat().
        if (!file.isOpen()) {
            if (errno == ELOOP || errno == EISDIR) {
                return refused(QStringLiteral("not a partial file of ours: ") + partText);
            }
            return failed(QStringLiteral("cannot open ") + partText);
        }
        struct stat info {};
        if (::fstat(file.get(), &info) != 0) {
            return failed(QStringLiteral("cannot read ") + partText);
        }
        // Checked on the open descriptor, so the answer is about the very file that will be
        // written. A second hard link would let the download's writes change a file known under
        // another name.
        if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
            return refused(QStringLiteral("not a partial file of ours: ") + partText);
        }
        return file;
    }
    if (!file.isOpen()) {
        return failed(QStringLiteral("cannot create ") + partText);
    }
    return file;
}

// The result is not looked at, so a partial file that is already gone is no error.
void LocalTarget::removePart(qint64 jobId) const
{
    ::unlinkat(folder_.get(), partName(jobId).constData(), 0);
}

// Renames within one folder, so no data is copied. The free name is tried first and `rule` matters
// only when it is taken. Every error answer leaves the partial file in place; on success its name
// is gone.
std::variant<QString, LocalTargetError> LocalTarget::commit(qint64 jobId, DuplicateOperation rule, const FileDescriptor& written) const
{
    const QByteArray part = partName(jobId);
    const int dir = folder_.get();
    struct stat mine {};
    struct stat named {};
    if (::fstat(written.get(), &mine) != 0) {
        return failed(QStringLiteral("cannot read the partial file of ") + path_);
    }
    // Looks at the name itself, not through a link, and compares it with the descriptor the job
    // wrote through.
    if (::fstatat(dir, part.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(mine, named)) {
        return refused(QStringLiteral("the partial file was replaced: ") + QString::fromLocal8Bit(part));
    }
    // RENAME_NOREPLACE makes the test for a free name and the move one step, so a file that
    // appears at the last moment is not overwritten.
    if (::renameat2(dir, part.constData(), dir, fileName_.constData(), RENAME_NOREPLACE) == 0) {
        return QString::fromLocal8Bit(fileName_);
    }
    if (errno != EEXIST) {
        return failed(QStringLiteral("cannot move into place ") + path_);
    }
    struct stat info {};
    // A link to a folder does not count as a folder here: under `override` the rename replaces the
    // link, not what it leads to.
    const bool isFolder = ::fstatat(dir, fileName_.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    if (!isFolder && rule == DuplicateOperation::override) {
        if (::renameat(dir, part.constData(), dir, fileName_.constData()) == 0) {
            return QString::fromLocal8Bit(fileName_);
        }
        return failed(QStringLiteral("cannot replace ") + path_);
    }
    // The name given back is that of the file that was kept, so the caller sees the same answer as
    // after a move.
    if (!isFolder && rule == DuplicateOperation::skip && finalExists()) {
        ::unlinkat(dir, part.constData(), 0);
        return QString::fromLocal8Bit(fileName_);
    }
    // Each number is tried by the rename itself, not looked up first. With "a.txt" and "a (1).txt"
    // taken, n = 1 meets EEXIST and n = 2 gives "a (2).txt". Another errno would not go away with
    // the next number and ends the search.
    for (int n = 1; n <= maxSuffix; ++n) {
        const QByteArray candidate = numberedName(fileName_, n);
        if (::renameat2(dir, part.constData(), dir, candidate.constData(), RENAME_NOREPLACE) == 0) {
            return QString::fromLocal8Bit(candidate);
        }
        if (errno != EEXIST) {
            return failed(QStringLiteral("cannot move into place ") + path_);
        }
    }
    return LocalTargetError {LocalTargetError::Kind::failed, QStringLiteral("no free name for ") + path_};
}

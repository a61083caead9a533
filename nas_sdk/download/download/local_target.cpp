#include "nas_sdk/download/download/local_target.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qsizetype maxComponentBytes = 255;
constexpr int maxSuffix = 9999;

LocalTargetError failed(const QString& what)
{
    return LocalTargetError {LocalTargetError::Kind::failed, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))};
}

LocalTargetError refused(const QString& what)
{
    return LocalTargetError {LocalTargetError::Kind::refused, what};
}

// "<stem> (n)<suffix>" with the suffix after the last dot of a name that does not start with it.
QByteArray numberedName(const QByteArray& name, int n)
{
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray stem = dot > 0 ? name.left(dot) : name;
    const QByteArray suffix = dot > 0 ? name.mid(dot) : QByteArray();
    return stem + " (" + QByteArray::number(n) + ")" + suffix;
}

} // namespace

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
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

std::optional<QStringList> LocalTarget::componentsOf(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(u'\0')) || name.contains(QLatin1Char('\\'))) {
        return std::nullopt;
    }
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || part.toUtf8().size() > maxComponentBytes) {
            return std::nullopt;
        }
    }
    return parts;
}

LocalTarget::LocalTarget(FileDescriptor folder, QByteArray fileName, QString path)
    : folder_(std::move(folder))
    , fileName_(std::move(fileName))
    , path_(std::move(path))
{
}

std::variant<LocalTarget, LocalTargetError> LocalTarget::open(const QString& folder, const QString& name)
{
    const std::optional<QStringList> parts = componentsOf(name);
    if (!parts || folder.isEmpty() || folder.contains(QChar(u'\0'))) {
        return refused(QStringLiteral("the name leads outside the destination: ") + name);
    }
    // The destination folder is the user's choice: it is made as given when missing.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        return LocalTargetError {LocalTargetError::Kind::failed, QStringLiteral("cannot create ") + folder};
    }
    FileDescriptor current(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.isOpen()) {
        return failed(QStringLiteral("cannot open ") + folder);
    }
    for (qsizetype i = 0; i + 1 < parts->size(); ++i) {
        const QByteArray part = QFile::encodeName(parts->at(i));
        if (::mkdirat(current.get(), part.constData(), 0755) != 0 && errno != EEXIST) {
            return failed(QStringLiteral("cannot create ") + parts->at(i));
        }
        FileDescriptor next(::openat(current.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) {
            if (errno == ELOOP || errno == ENOTDIR) {
                return refused(QStringLiteral("not a folder (or a link) in the destination: ") + parts->at(i));
            }
            return failed(QStringLiteral("cannot open ") + parts->at(i));
        }
        current = std::move(next);
    }
    return LocalTarget(std::move(current), QFile::encodeName(parts->back()), QDir(folder).filePath(name));
}

QByteArray LocalTarget::partName(qint64 jobId) const
{
    return fileName_ + "." + QByteArray::number(jobId) + ".part";
}

bool LocalTarget::finalExists() const
{
    struct stat info {};
    return ::fstatat(folder_.get(), fileName_.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::variant<FileDescriptor, LocalTargetError> LocalTarget::openPart(qint64 jobId) const
{
    const QByteArray part = partName(jobId);
    FileDescriptor file(::openat(folder_.get(), part.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.isOpen()) {
        if (errno == ELOOP) {
            return refused(QStringLiteral("a link in place of the partial file ") + QString::fromLocal8Bit(part));
        }
        return failed(QStringLiteral("cannot open ") + QString::fromLocal8Bit(part));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return failed(QStringLiteral("cannot read ") + QString::fromLocal8Bit(part));
    }
    if (!S_ISREG(info.st_mode)) {
        return refused(QStringLiteral("not a file: ") + QString::fromLocal8Bit(part));
    }
    return file;
}

void LocalTarget::removePart(qint64 jobId) const
{
    ::unlinkat(folder_.get(), partName(jobId).constData(), 0);
}

std::variant<QString, LocalTargetError> LocalTarget::commit(qint64 jobId, DuplicateOperation rule) const
{
    const QByteArray part = partName(jobId);
    const int dir = folder_.get();
    if (::renameat2(dir, part.constData(), dir, fileName_.constData(), RENAME_NOREPLACE) == 0) {
        return QString::fromLocal8Bit(fileName_);
    }
    if (errno != EEXIST) {
        return failed(QStringLiteral("cannot move into place ") + path_);
    }
    struct stat info {};
    const bool isFolder = ::fstatat(dir, fileName_.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    if (!isFolder && rule == DuplicateOperation::override) {
        if (::renameat(dir, part.constData(), dir, fileName_.constData()) == 0) {
            return QString::fromLocal8Bit(fileName_);
        }
        return failed(QStringLiteral("cannot replace ") + path_);
    }
    if (!isFolder && rule == DuplicateOperation::skip) {
        ::unlinkat(dir, part.constData(), 0);
        return QString::fromLocal8Bit(fileName_);
    }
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

/*
 * Writes a download to a randomly named partial file and renames it when complete. open() gives a
 * target that owns two descriptors, one for the folder and one for the file; write() is then
 * called as often as needed, and commit() once at the end. Creating, renaming and removing the
 * file go through the folder descriptor, so they act on the same folder even if its path changes
 * meanwhile. The destructor and move assignment clean up through discard().
 */
#include "nas_sdk/api/fs/doc_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qsizetype maxComponentBytes = 255;

QString systemError(const QString& what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

void closeIfOpen(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        // The -1 marks the descriptor as closed, so a second call cannot close a number that the
        // system has since given to another file.
        fd = -1;
    }
}

// A hidden name of its own: short enough whatever the final name's length.
QByteArray freshPartName()
{
    return QByteArrayLiteral(".doc-") + QByteArray::number(QRandomGenerator::system()->generate64(), 16)
        + QByteArrayLiteral(".part");
}

} // namespace

bool DocTarget::isPlainName(const QString& name)
{
    // The limit applies to the encoded name: in UTF-8, 100 characters of three bytes each make 300
    // bytes and are refused.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'))
        && QFile::encodeName(name).size() <= maxComponentBytes;
}

DocTarget::DocTarget(int folder, int file, QByteArray partName, QByteArray finalName, QString path)
    : folder_(folder)
    , file_(file)
    , partName_(std::move(partName))
    , finalName_(std::move(finalName))
    , path_(std::move(path))
{
}

// The source is left with -1 in both descriptors, so its destructor neither closes them nor
// removes the partial file that now belongs to this object.
DocTarget::DocTarget(DocTarget&& other) noexcept
    : folder_(std::exchange(other.folder_, -1))
    , file_(std::exchange(other.file_, -1))
    , partName_(std::move(other.partName_))
    , finalName_(std::move(other.finalName_))
    , path_(std::move(other.path_))
{
}

DocTarget& DocTarget::operator=(DocTarget&& other) noexcept
{
    // Without this test, assigning a target to itself would delete its own partial file. Otherwise
    // discard() first removes the unfinished file held so far, before its descriptors are
    // overwritten.
    if (this != &other) {
        discard();
        folder_ = std::exchange(other.folder_, -1);
        file_ = std::exchange(other.file_, -1);
        partName_ = std::move(other.partName_);
        finalName_ = std::move(other.finalName_);
        path_ = std::move(other.path_);
    }
    return *this;
}

DocTarget::~DocTarget() { discard(); }

void DocTarget::discard()
{
    closeIfOpen(file_);
    // The folder must still be open here, as the name is resolved against it. An empty name means
    // that commit() has already moved the file.
    if (folder_ >= 0 && !partName_.isEmpty()) {
        ::unlinkat(folder_, partName_.constData(), 0);
    }
    closeIfOpen(folder_);
}

std::variant<DocTarget, QString> DocTarget::open(const QString& savePath)
{
    const QFileInfo info(savePath);
    const QString name = info.fileName();
    // A path ending in "/" has an empty file name and is refused by isPlainName.
    if (savePath.contains(QChar(u'\0')) || !info.isAbsolute() || !isPlainName(name)) {
        return QStringLiteral("not a usable save path: ") + savePath;
    }
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        return QStringLiteral("cannot create ") + folder;
    }
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return systemError(QStringLiteral("cannot open ") + folder);
    }
    const QByteArray part = freshPartName();
    // O_EXCL makes the call fail when the name is already taken, so an existing file is never
    // opened or cut short.
    const int fileFd = ::openat(folderFd, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fileFd < 0) {
        // The text is built before close(), which may change errno.
        const QString error = systemError(QStringLiteral("cannot create a partial file in ") + folder);
        ::close(folderFd);
        return error;
    }
    // From here the object owns both descriptors; the failure paths above had to close them by
    // hand.
    return DocTarget(folderFd, fileFd, part, QFile::encodeName(name), savePath);
}

bool DocTarget::write(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // The system may take only part of the data: if it accepts 4096 of 10000 bytes, the next
        // round sends the other 5904. A call interrupted by a signal is repeated.
        const ssize_t written = ::write(file_, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

std::optional<QString> DocTarget::commit()
{
    // The data is flushed before the rename, so that the final name is not given to content still
    // waiting to be written. On failure partName_ stays set, and discard() later removes the file.
    if (::fsync(file_) != 0) {
        return systemError(QStringLiteral("cannot write ") + path_);
    }
    closeIfOpen(file_);
    // Both names lie in the same folder, so the rename replaces an earlier file in one step.
    if (::renameat(folder_, partName_.constData(), folder_, finalName_.constData()) != 0) {
        return systemError(QStringLiteral("cannot move into place ") + path_);
    }
    // Tells discard() that there is no partial file left to remove.
    partName_.clear();
    closeIfOpen(folder_);
    return std::nullopt;
}

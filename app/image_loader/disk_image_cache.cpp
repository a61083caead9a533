/*
 * Maps each picture to a file below the cache root and reads, writes and removes such files.
 * fileOf() derives the path, which read() and write() then take as it is; evictPrefix() rebuilds
 * the same folder names from an owner and a path. Both go through partsOf(), folderOf() and
 * digest(), so a change to one of these must suit storing and evicting alike, or evictions miss
 * files written before it.
 */
#include "app/image_loader/disk_image_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStringList>

namespace {

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Keeps 24 hex digits of the hash, 96 bits: a name of fixed length without slashes, whatever the
// text holds.
QString digest(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

QStringList partsOf(const QString& path)
{
    // Empty parts are dropped, so "/a//b/" and "a/b" lead to the same folders.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The folder of the owner, then one per folder part of the path.
QString folderOf(const QString& root, const ImageAccount& account, const QString& owner, const QStringList& folders)
{
    QString folder = QDir(root).filePath(account.folderName()) + QLatin1Char('/') + digest(QStringLiteral("owner:") + owner);
    for (const QString& part : folders) {
        folder += QLatin1Char('/') + digest(part);
    }
    return folder;
}

} // namespace

namespace DiskImageCache {

QString fileOf(const QString& root, const ImageAccount& account, const ImageKey& key)
{
    QStringList parts = partsOf(key.source.path);
    if (root.isEmpty() || parts.isEmpty()) {
        return {};
    }
    const QString name = parts.takeLast();
    // The line breaks keep the fields apart; a 200 by 100 picture ends in "200x100", so each size
    // has a file of its own.
    const QString variant = toString(key.source.quality) + QLatin1Char('\n') + key.source.revision + QLatin1Char('\n')
        + QString::number(key.size.width()) + QLatin1Char('x') + QString::number(key.size.height());
    return folderOf(root, account, key.source.owner, parts) + QLatin1Char('/') + digest(name) + QLatin1Char('_')
        + digest(variant);
}

std::optional<QImage> read(const QString& file)
{
    if (file.isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo info(file);
    // isFile() follows links, so a link to a picture needs the second test to be turned away.
    if (!info.isFile() || info.isSymLink()) {
        return std::nullopt;
    }
    QImageReader reader(file);
    // The file names carry no suffix, so the format has to come from the content.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

bool makeFolders(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (QFileInfo(clean).isDir()) {
        return true;
    }
    // Parents come first, as mkdir() makes one level only. The recursion ends at a folder that
    // exists or at one that is its own parent.
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makeFolders(parent)) {
        return false;
    }
    // When mkdir() fails because the folder has appeared meanwhile, the second test still counts
    // it as made.
    return QDir().mkdir(clean, ownerOnly) || QFileInfo(clean).isDir();
}

bool write(const QString& file, const QImage& image)
{
    if (file.isEmpty() || image.isNull() || !makeFolders(QFileInfo(file).path())) {
        return false;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    // JPEG has no alpha channel, so an image whose format has one goes to PNG.
    QImageWriter writer(&out, image.hasAlphaChannel() ? QByteArrayLiteral("png") : QByteArrayLiteral("jpg"));
    writer.setQuality(92);
    if (!writer.write(image)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

int evictPrefix(const QString& root, const ImageAccount& account, const QString& owner, const QString& path)
{
    if (root.isEmpty()) {
        return 0;
    }
    QStringList parts = partsOf(path);
    int removed = 0;
    const QString whole = folderOf(root, account, owner, parts);
    // A whole tree counts as one removal, however many files it held. An empty path or "/" has no
    // parts, so this is the owner's entire folder.
    QDir below(whole);
    if (below.exists() && below.removeRecursively()) {
        ++removed;
    }
    if (parts.isEmpty()) {
        return removed;
    }
    // The entry itself, when it is a file: its pictures lie in its folder's folder.
    const QString name = parts.takeLast();
    QDir folder(folderOf(root, account, owner, parts));
    // The pattern takes every quality, revision and size of the one entry.
    const QStringList files = folder.entryList({digest(name) + QStringLiteral("_*")}, QDir::Files | QDir::Hidden);
    for (const QString& file : files) {
        removed += folder.remove(file) ? 1 : 0;
    }
    return removed;
}

} // namespace DiskImageCache

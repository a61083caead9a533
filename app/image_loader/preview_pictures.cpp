/*
 * Turns an image source into a fitted QImage by way of a disk cache. load names the cache file,
 * asks the pool whether it exists, downloads it when it does not, and decodes it on the same pool.
 * Downloads in progress are registered by file name in fetching_, so later callers wait for the
 * first one's result. The coroutines touch members again after an await only once their ticket has
 * been checked, because the object may be gone by then.
 */
#include "app/image_loader/preview_pictures.h"

#include "app/image_loader/image_device_request.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString digest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// A folder only the user may enter, with its parents.
bool makePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path)) {
        return false;
    }
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

PreviewPictures::PreviewPictures()
    : PreviewPictures(Services {})
{
}

PreviewPictures::PreviewPictures(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    diskRoot_ = services_.diskRoot;
    if (diskRoot_.isEmpty()) {
        diskRoot_ = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("preview_cache"));
    }
    if (!services_.fetch) {
        services_.fetch = [](NasRequest request, NasStreamGet::ChunkReceiver receiver) {
            return NasStreamGet::get(std::move(request), std::move(receiver));
        };
    }
    if (!services_.account) {
        // Asked again at each fileOf call, so a sign-in or sign-out takes effect without
        // rebuilding this object.
        services_.account = [] {
            const auto users = UserRepository::instance();
            if (users == nullptr || !users->isLogin()) {
                return ImageAccount {};
            }
            return ImageAccount {users->sn(), users->uname()};
        };
    }
    // Existence checks and decodes share these two threads.
    pool_.setMaxThreadCount(2);
}

PreviewPictures::~PreviewPictures()
{
    // Blocks until the checks and decodes already given to the pool have ended, before the members
    // are destroyed.
    pool_.waitForDone();
}

std::shared_ptr<PreviewPictures> PreviewPictures::current()
{
    return WorkerContext::current().instances().findOrCreate<PreviewPictures>();
}

QString PreviewPictures::fileOf(const ImageSource& source) const
{
    const ImageAccount account = services_.account();
    if (!account.isValid() || !source.isValid()) {
        return {};
    }
    // The line breaks keep the parts distinct: owner "ab" with path "c" gives another key than
    // owner "a" with path "bc". The quality and revision are part of the key, so another revision
    // gets its own file.
    const QString key = source.owner + QLatin1Char('\n') + source.path + QLatin1Char('\n') + toString(source.quality)
                        + QLatin1Char('\n') + source.revision;
    return diskRoot_ + QLatin1Char('/') + account.folderName() + QLatin1Char('/') + digest(key);
}

QCoro::Task<bool> PreviewPictures::isOnDisk(ImageSource source)
{
    const QString file = fileOf(source);
    if (file.isEmpty()) {
        co_return false;
    }
    // The job captures only the file name, not this object.
    QFuture<bool> asking = QtConcurrent::run(&pool_, [file] { return QFileInfo::exists(file); });
    const bool found = co_await asking;
    co_return found;
}

QCoro::Task<PreviewPictures::Decoded> PreviewPictures::load(ImageSource source, QSize pixels)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const QString file = fileOf(source);
    if (file.isEmpty() || pixels.isEmpty()) {
        co_return Decoded {};
    }
    auto held = isOnDisk(source);
    const bool onDisk = co_await std::move(held);
    if (!alive) {
        co_return Decoded {};
    }
    if (!onDisk) {
        auto fetching = fetchInto(source, file);
        const bool fetched = co_await std::move(fetching);
        if (!alive || !fetched) {
            co_return Decoded {};
        }
    }
    QFuture<Decoded> decoding = QtConcurrent::run(&pool_, [file, pixels] { return decodeFile(file, pixels); });
    Decoded decoded = co_await decoding;
    if (decoded.image.isNull()) {
        Log::e(QStringLiteral("PreviewPictures: not a picture: ") + source.path);
    }
    co_return decoded;
}

QCoro::Task<bool> PreviewPictures::fetchInto(ImageSource source, QString file)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // A second caller for the same file starts no download; it waits here and returns the first
    // one's result.
    if (const auto running = fetching_.value(file)) {
        QFuture<bool> waiting = running->future();
        const bool fetched = co_await waiting;
        co_return fetched;
    }
    auto done = std::make_shared<Completer<bool>>();
    // Registered before the first await, so a call that arrives while the download is suspended
    // finds it.
    fetching_.insert(file, done);
    ++fetchesStarted_;
    const QString folder = QFileInfo(file).absolutePath();
    const QString part = file + QStringLiteral(".part");
    // Shared with the receiver, so the file object lives as long as either the coroutine or the
    // receiver holds it.
    auto out = std::make_shared<QFile>(part);
    bool opened = makePrivateFolder(QFileInfo(diskRoot_).absoluteFilePath()) && makePrivateFolder(folder)
                  && out->open(QIODevice::WriteOnly | QIODevice::Truncate);
    bool fetched = false;
    if (opened) {
        const NasStreamGet::ChunkReceiver receiver = [out](const StreamChunk& chunk) {
            // Reports false when a chunk would end past the limit or was not fully written. One
            // MiB at offset 511 MiB ends at exactly 512 MiB and is still accepted.
            return chunk.offset + chunk.bytes.size() <= maxFetchBytes && out->write(chunk.bytes) == chunk.bytes.size();
        };
        auto getting = services_.fetch(deviceRequestOf(source), receiver);
        const StreamResult result = co_await std::move(getting);
        out->close();
        // The final name is given only after a good answer, so a broken download stays under its
        // ".part" name until it is removed.
        fetched = result.ok() && QFile::rename(part, file);
        if (!fetched) {
            QFile::remove(part);
        }
    }
    // The entry goes before the waiters are answered, so a call after a failure starts a new
    // download. The coroutine holds done itself and can complete it even when this object is gone.
    if (alive) {
        fetching_.remove(file);
    }
    done->complete(fetched);
    co_return fetched;
}

PreviewPictures::Decoded PreviewPictures::decodeFile(const QString& file, QSize pixels)
{
    QImageReader reader(file);
    return decodeFrom(reader, pixels);
}

PreviewPictures::Decoded PreviewPictures::decodeBytes(const QByteArray& bytes, QSize pixels)
{
    // QBuffer wants a non-const array; the copy shares the caller's data as long as nobody writes
    // to it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decodeFrom(reader, pixels);
}

PreviewPictures::Decoded PreviewPictures::decodeFrom(QImageReader& reader, QSize pixels)
{
    reader.setAutoTransform(true);
    const QSize own = reader.size();
    if (!own.isValid() || own.isEmpty()) {
        return {};
    }
    // A 4000 by 3000 picture asked for at 800 by 800 becomes 800 by 600. One of 300 by 200 stays
    // as it is, because boundedTo prevents enlarging.
    const QSize fitted = own.scaled(pixels, Qt::KeepAspectRatio).boundedTo(own);
    // JPEG can be shrunk during the read, so its limit applies to the fitted size; other formats
    // are read whole and judged by their own size. At 800 by 800, a 10000 by 8000 PNG is refused
    // with 80000000 pixels, while the same JPEG is read at 800 by 640.
    const bool shrinksWhileReading = reader.format() == "jpeg";
    const QSize read = shrinksWhileReading ? fitted : own;
    if (static_cast<qint64>(read.width()) * read.height() > maxPixels) {
        return {};
    }
    if (shrinksWhileReading) {
        reader.setScaledSize(fitted);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    if (image.size() != fitted) {
        image = image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return Decoded {image, own};
}

/*
 * Serves the JPEG bytes of a picture address from the nearest place that has them: memory, the
 * decoded picture on disk, the RAW file on disk, and last a download. processRawImage() answers
 * from memory or joins a running job of the same hash; otherwise it registers a job and lets
 * execute() go through the remaining steps. Disk lookups, decoding and pruning run on the pool
 * with copies of the paths and bytes, so the pool tasks touch no member. The processor may be
 * destroyed during an await, so code that uses members afterwards asks its LifeGuard ticket first.
 */
#include "nas_picture/raw/raw_image_processor.h"

#include "nas_picture/raw/raw_decode.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// mkpath() also succeeds for a folder that already exists, so the owner-only permissions are set
// again on each lookup, not just when the folder is made.
bool makePrivateFolder(const QString& path)
{
    return QDir().mkpath(path)
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The bytes of a decoded picture on disk, empty when it is missing or no longer decodes.
QByteArray readDecoded(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bytes = file.readAll();
    // The reader checks the format and the declared size rather than decoding all the pixels,
    // which keeps a disk hit cheap.
    QImageReader reader(path);
    if (!reader.canRead() || !reader.size().isValid()) {
        file.close();
        QFile::remove(path); // made again below
        return {};
    }
    return bytes;
}

bool writeAside(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed or partial
    // write leaves no half picture under the final name.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Removes the oldest files of the folders until their total is within `cap`.
void prune(const QStringList& folders, qint64 cap)
{
    QFileInfoList files;
    for (const QString& folder : folders) {
        files += QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    }
    qint64 total = 0;
    for (const QFileInfo& file : files) {
        total += file.size();
    }
    if (total <= cap) {
        return;
    }
    // By age of last change: with a cap of 10 and files of 6 (oldest), 5 and 4, the total of 15
    // drops to 9 after the first removal and the other two stay.
    std::sort(files.begin(), files.end(),
        [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo& file : files) {
        if (total <= cap) {
            break;
        }
        // Its size still counts in the total, so older finished files may go to make room for it.
        if (file.fileName().endsWith(QLatin1String(".tmp"))) {
            continue; // a download under way
        }
        total -= file.size();
        QFile::remove(file.absoluteFilePath());
    }
}

// What the first pool task hands back: the finished bytes for a plain picture, otherwise at most
// the embedded preview, with the half-size decode still to come.
struct Decoding {
    QByteArray preview;
    RawDecode::Result result;
    bool plain = false; // a JPEG or PNG under a RAW name
};

} // namespace

RawImageProcessor::RawImageProcessor()
    : RawImageProcessor(Services {})
{
}

RawImageProcessor::RawImageProcessor(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    if (services_.root.isEmpty()) {
        services_.root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    if (!services_.fetch) {
        services_.fetch = [](NasRequest request, NasStreamGet::ChunkReceiver receiver) {
            return NasStreamGet::get(std::move(request), std::move(receiver));
        };
    }
    // One limit for all jobs together: lookups, decodes and writes of different addresses share
    // these two threads.
    pool_.setMaxThreadCount(2);
}

RawImageProcessor::~RawImageProcessor()
{
    // Blocks until the queued and running pool tasks have ended. Coroutines still waiting for them
    // resume later and must go by their tickets.
    pool_.waitForDone();
}

std::shared_ptr<RawImageProcessor> RawImageProcessor::current()
{
    return WorkerContext::current().instances().findOrCreate<RawImageProcessor>();
}

QString RawImageProcessor::rawFolder() const
{
    return QDir(services_.root).filePath(QStringLiteral("raw_files"));
}

QString RawImageProcessor::jpegFolder() const
{
    return QDir(services_.root).filePath(QStringLiteral("decoded_jpgs"));
}

bool RawImageProcessor::isInMemory(const QString& address) const
{
    return std::any_of(memory_.begin(), memory_.end(), [&address](const auto& entry) { return entry.first == address; });
}

void RawImageProcessor::remember(const QString& address, const QByteArray& bytes)
{
    if (isInMemory(address)) {
        return;
    }
    memory_.emplace_back(address, bytes);
    // The entry added first goes when a ninth arrives. A hit does not move an entry back, so this
    // is order of arrival, not of use.
    if (memory_.size() > memoryEntries) {
        memory_.erase(memory_.begin());
    }
}

QCoro::Task<RawImageProcessor::Outcome> RawImageProcessor::processRawImage(QString address)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    for (const auto& [known, bytes] : memory_) {
        if (known == address) {
            ++figures_.memoryHits;
            co_return Outcome {bytes, {}};
        }
    }
    // Memory is looked up by the full address, jobs and files by the hash of the cleaned one.
    const RawUrl::Key key = RawUrl::processUrlComplete(address);
    if (const auto running = jobs_.value(key.hash)) {
        QFuture<Outcome> waiting = running->future();
        Outcome shared = co_await waiting;
        // The job ran under another caller's address, perhaps with another session, so the bytes
        // are also remembered under this one.
        if (alive && shared.ok()) {
            remember(address, shared.bytes);
        }
        co_return shared;
    }
    auto done = std::make_shared<Completer<Outcome>>();
    // Registered before execute() starts, so that a second call made while the first is suspended
    // finds the job and joins it.
    jobs_.insert(key.hash, done);
    auto job = execute(address, key);
    Outcome outcome = co_await std::move(job);
    if (alive) {
        // Taken out before the waiters are told, so that a call made from a resumed waiter does
        // not join a finished job; after a failure it starts a new attempt.
        jobs_.remove(key.hash);
        if (!outcome.ok()) {
            Log::e(QStringLiteral("RawImageProcessor: ") + outcome.error + QStringLiteral(" for ")
                   + Redaction::redactText(address));
        }
    }
    // Outside the ticket check: the completer is held by this coroutine, so waiters get their
    // answer even when the processor is gone.
    done->complete(outcome);
    co_return outcome;
}

QCoro::Task<RawImageProcessor::Outcome> RawImageProcessor::execute(QString address, RawUrl::Key key)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const QString rawDir = rawFolder();
    const QString jpegDir = jpegFolder();
    const QString rawPath = rawDir + QLatin1Char('/') + key.hash + QLatin1Char('.') + key.extension;
    const QString jpegPath = jpegDir + QLatin1Char('/') + key.hash + QStringLiteral(".jpg");
    QFuture<std::pair<QByteArray, bool>> looking = QtConcurrent::run(&pool_, [rawDir, jpegDir, jpegPath, rawPath] {
        // A folder that cannot be made counts as nothing on disk, and the job goes on to the
        // download.
        if (!makePrivateFolder(rawDir) || !makePrivateFolder(jpegDir)) {
            return std::pair<QByteArray, bool> {};
        }
        return std::pair<QByteArray, bool> {readDecoded(jpegPath), QFileInfo::exists(rawPath)};
    });
    const auto [onDisk, rawThere] = co_await looking;
    if (!alive) {
        co_return Outcome {{}, QStringLiteral("gone")};
    }
    if (!onDisk.isEmpty()) {
        ++figures_.diskHits;
        co_return Outcome {onDisk, {}};
    }
    // download() gives a file this name only once it is whole, so an existing one is decoded
    // without fetching, for instance when pruning took only its JPEG.
    if (!rawThere) {
        auto getting = download(address, rawPath);
        const bool fetched = co_await std::move(getting);
        if (!alive) {
            co_return Outcome {{}, QStringLiteral("gone")};
        }
        if (!fetched) {
            co_return Outcome {{}, QStringLiteral("download failed")};
        }
    }
    ++figures_.decodes;
    QFuture<Decoding> first = QtConcurrent::run(&pool_, [rawPath] {
        Decoding decoding;
        QFile file(rawPath);
        if (!file.open(QIODevice::ReadOnly)) {
            decoding.result.error = QStringLiteral("the RAW file cannot be read");
            return decoding;
        }
        // peek() leaves the position at the start, so readAll() below still returns the whole
        // file.
        const QString format = RawDecode::detectFileFormat(file.peek(8));
        if (format == QLatin1String("JPEG") || format == QLatin1String("PNG")) {
            decoding.plain = true;
            decoding.result.jpegBytes = file.readAll();
            return decoding;
        }
        file.close();
        const RawDecode::Result preview = RawDecode::embeddedPreview(rawPath);
        // A missing preview is no failure of the job; the half-size decode is tried all the same.
        if (!preview.error) {
            decoding.preview = preview.jpegBytes;
        }
        return decoding;
    });
    const Decoding started = co_await first;
    if (!alive) {
        co_return Outcome {{}, QStringLiteral("gone")};
    }
    RawDecode::Result result = started.result;
    if (!started.plain) {
        if (!started.preview.isEmpty()) {
            Q_EMIT previewReady(key.hash, started.preview);
        }
        // A second pool task, so that the preview can be announced from this thread before the
        // slower decode begins.
        QFuture<RawDecode::Result> decoding = QtConcurrent::run(&pool_, [rawPath] { return RawDecode::halfSize(rawPath); });
        result = co_await decoding;
        if (!alive) {
            co_return Outcome {{}, QStringLiteral("gone")};
        }
    }
    if (result.error || result.jpegBytes.isEmpty()) {
        co_return Outcome {{}, QStringLiteral("Libraw return null") + (result.error ? QStringLiteral(": ") + *result.error : QString())};
    }
    const QByteArray bytes = result.jpegBytes;
    const qint64 cap = services_.diskCapBytes;
    QFuture<bool> writing = QtConcurrent::run(&pool_, [jpegPath, bytes, rawDir, jpegDir, cap] {
        const bool written = writeAside(jpegPath, bytes);
        // After the write, so that the new JPEG counts towards the total.
        prune({rawDir, jpegDir}, cap);
        return written;
    });
    const bool written = co_await writing;
    if (!alive) {
        co_return Outcome {bytes, {}};
    }
    // A failed write costs only the disk copy: the caller still gets the bytes, and they are kept
    // in memory.
    if (!written) {
        Log::e(QStringLiteral("RawImageProcessor: the decoded picture was not written"));
    }
    remember(address, bytes);
    co_return Outcome {bytes, {}};
}

// After its await this uses only its own locals, so it needs no ticket; execute() checks its own
// on return.
QCoro::Task<bool> RawImageProcessor::download(QString address, QString rawPath)
{
    ++figures_.downloads;
    const QString temporary = rawPath + QStringLiteral(".tmp");
    QFile::remove(temporary);
    auto out = std::make_shared<QFile>(temporary);
    if (!out->open(QIODevice::WriteOnly)) {
        co_return false;
    }
    NasRequest request;
    request.path = address;
    // Says no to a chunk that ends beyond the limit or that the disk takes only in part. With the
    // limit of 536870912 bytes, 12 bytes at offset 536870900 still fit and 13 do not. The captured
    // pointer keeps the file alive as long as the receiver.
    const NasStreamGet::ChunkReceiver receiver = [out](const StreamChunk& chunk) {
        return chunk.offset + chunk.bytes.size() <= maxDownloadBytes && out->write(chunk.bytes) == chunk.bytes.size();
    };
    auto getting = services_.fetch(std::move(request), receiver);
    const StreamResult result = co_await std::move(getting);
    out->close();
    // Closed first, so that buffered bytes are on disk before the file gets its final name.
    // QFile::rename() does not overwrite, so an existing target also counts as a failure.
    if (!result.ok() || !QFile::rename(temporary, rawPath)) {
        QFile::remove(temporary);
        co_return false;
    }
    co_return true;
}

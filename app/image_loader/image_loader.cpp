/*
 * Brings wanted pictures into memory, from disk first and from the device otherwise. want() stores
 * each viewer's keys and calls pump(), which starts readDisk() for new keys and runFetch() for
 * those the disk did not have; runFetch() hands its bytes to decode() once per waiting size. A
 * picture that arrives goes through keep() and one that cannot be had through fail(), and both are
 * told by ready(). The coroutines share jobs_ and fetches_, and call pump() as they end, so that
 * freed places are filled at once.
 */
#include "app/image_loader/image_loader.h"

#include "app/image_loader/disk_image_cache.h"
#include "app/image_loader/image_decode.h"
#include "app/image_loader/image_device_request.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

constexpr int maxFailuresKept = 4096;


} // namespace

QSize ImageRequest::pixelSize() const
{
    // A ratio of zero or below counts as 1. A box of 100 by 75 at 1.25 becomes 125 by 94, since
    // 93.75 rounds up.
    const qreal ratio = dpr > 0 ? dpr : 1.0;
    return QSize(static_cast<int>(std::lround(size.width() * ratio)), static_cast<int>(std::lround(size.height() * ratio)));
}

ImageLoader::ImageLoader()
    : ImageLoader(Services {})
{
}

ImageLoader::ImageLoader(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , memory_(services_.memoryBytes)
{
    diskRoot_ = services_.diskRoot;
    if (diskRoot_.isEmpty()) {
        diskRoot_ = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("image_cache"));
    }
    if (!services_.fetch) {
        services_.fetch = [](NasRequest request, NasStreamGet::ChunkReceiver receiver) {
            return NasStreamGet::get(std::move(request), std::move(receiver));
        };
    }
    decoders_.setMaxThreadCount(2);
    disk_.setMaxThreadCount(1);
}

ImageLoader::~ImageLoader()
{
    // Fetches are told to stop first; then the destructor blocks until the decodes and disk work
    // already queued have run, writes included.
    for (auto& run : fetches_) {
        if (run.cancel) {
            run.cancel->cancel();
        }
    }
    decoders_.waitForDone();
    disk_.waitForDone();
}

std::shared_ptr<ImageLoader> ImageLoader::current()
{
    return WorkerContext::current().instances().findOrCreate<ImageLoader>();
}

ImageAccount ImageLoader::account() const
{
    if (services_.account) {
        return services_.account();
    }
    const auto users = UserRepository::instance();
    // Without a login the account is empty, which keyFor() refuses, so nothing is looked up or
    // fetched.
    if (users == nullptr || !users->isLogin()) {
        return {};
    }
    return ImageAccount {users->sn(), users->uname()};
}

std::optional<ImageKey> ImageLoader::keyFor(const ImageRequest& request, const ImageAccount& account) const
{
    const QSize pixels = request.pixelSize();
    if (!account.isValid() || !request.source.isValid() || pixels.isEmpty()) {
        return std::nullopt;
    }
    return ImageKey {account.device, request.source, pixels};
}

QString ImageLoader::memoryKey(const ImageAccount& account, const ImageKey& key) const
{
    // ImageKey names the device but not the user, so the account's folder name goes in front to
    // keep two users of one device apart.
    return account.folderName() + QLatin1Char('\n') + key.text();
}

QString ImageLoader::keyOf(const ImageRequest& request) const
{
    const ImageAccount who = account();
    const auto key = keyFor(request, who);
    return key ? memoryKey(who, *key) : QString();
}

std::optional<QPixmap> ImageLoader::cached(const ImageRequest& request)
{
    const QString key = keyOf(request);
    return key.isEmpty() ? std::nullopt : memory_.find(key);
}

bool ImageLoader::hasFailed(const ImageRequest& request) const
{
    const QString key = keyOf(request);
    return !key.isEmpty() && failed_.contains(key);
}

void ImageLoader::want(const QObject* viewer, const std::vector<ImageRequest>& requests)
{
    if (viewer == nullptr) {
        return;
    }
    // Asked once, so that all keys of this call belong to the same account.
    const ImageAccount who = account();
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(requests.size()));
    for (const ImageRequest& request : requests) {
        const auto key = keyFor(request, who);
        if (!key) {
            continue;
        }
        const QString text = memoryKey(who, *key);
        // A picture in memory or failed at this moment is not listed. If it is dropped later, it
        // takes another want() to bring it back.
        if (memory_.contains(text) || failed_.contains(text)) {
            continue;
        }
        keys.append(text);
        // The text cannot be taken apart again, so pumpOnce() looks up the key and account here
        // when it makes a job.
        wantedKeys_.insert(text, *key);
        wantedAccounts_.insert(text, who);
    }
    const auto known = std::find_if(viewers_.begin(), viewers_.end(), [viewer](const auto& entry) { return entry.first == viewer; });
    if (known == viewers_.end()) {
        // The pointer is only compared in forget(), never followed, as the viewer is already being
        // destroyed by then. A viewer still listed keeps its earlier connection.
        connect(viewer, &QObject::destroyed, this, [this, viewer] { forget(viewer); });
    } else {
        viewers_.erase(known);
    }
    // The viewer moves to the front, so its keys are served before those of the others. An empty
    // list is stored too, and the pass below then cancels what it alone wanted.
    viewers_.insert(viewers_.begin(), {viewer, std::move(keys)});
    pump();
}

void ImageLoader::forget(const QObject* viewer)
{
    const auto known = std::find_if(viewers_.begin(), viewers_.end(), [viewer](const auto& entry) { return entry.first == viewer; });
    if (known == viewers_.end()) {
        return;
    }
    viewers_.erase(known);
    pump();
}

bool ImageLoader::isWanted(const QString& key) const
{
    return std::any_of(viewers_.begin(), viewers_.end(), [&key](const auto& entry) { return entry.second.contains(key); });
}

void ImageLoader::pump()
{
    // A step may end at once (a read or fetch already done) and ask for another pass, or a
    // viewer may change its wishes from `ready`: the pass runs again instead of being lost.
    if (pumping_) {
        pumpAgain_ = true;
        return;
    }
    pumping_ = true;
    do {
        pumpAgain_ = false;
        pumpOnce();
    } while (pumpAgain_);
    pumping_ = false;
}

void ImageLoader::pumpOnce()
{
    // The wishes as they stand: the viewers may change them while this pass runs.
    const std::vector<std::pair<const QObject*, QStringList>> viewers = viewers_;
    // Wishes that are gone.
    QSet<QString> wanted;
    for (const auto& [viewer, keys] : viewers) {
        for (const QString& key : keys) {
            wanted.insert(key);
        }
    }
    for (auto known = wantedKeys_.begin(); known != wantedKeys_.end();) {
        // An entry stays while a viewer wants it or a job has it.
        if (!wanted.contains(known.key()) && !jobs_.contains(known.key())) {
            wantedAccounts_.remove(known.key());
            known = wantedKeys_.erase(known);
        } else {
            ++known;
        }
    }
    for (auto job = jobs_.begin(); job != jobs_.end();) {
        // Only a job waiting for a fetch can be dropped here. In the other phases a coroutine is
        // under way that looks the job up when it resumes.
        if (job->phase == Phase::waitingFetch && !wanted.contains(job.key())) {
            job = jobs_.erase(job);
        } else {
            ++job;
        }
    }
    for (auto run = fetches_.begin(); run != fetches_.end(); ++run) {
        const bool anyWanted = std::any_of(run->keys.begin(), run->keys.end(), [&wanted](const QString& key) { return wanted.contains(key); });
        // A cancelled run stays in fetches_ until its coroutine takes it out, and the flag keeps
        // later passes from cancelling and counting it again.
        if (!anyWanted && !run->cancelled) {
            run->cancelled = true;
            ++figures_.fetchesCancelled;
            run->cancel->cancel();
        }
    }
    // The wishes in order: each key is read from disk first, then fetched.
    QSet<QString> seen;
    for (const auto& [viewer, keys] : viewers) {
        for (const QString& key : keys) {
            // A key wanted by two viewers is handled once, at its first place. Memory and failures
            // are checked again because they may have changed since want().
            if (seen.contains(key) || memory_.contains(key) || failed_.contains(key)) {
                continue;
            }
            seen.insert(key);
            const auto job = jobs_.find(key);
            if (job == jobs_.end()) {
                // The loop goes on when the reads are used up, because a later key may be past its
                // disk read and ready to fetch.
                if (diskReads_ >= maxDiskReads) {
                    continue;
                }
                jobs_.insert(key, Job {wantedKeys_.value(key), wantedAccounts_.value(key), Phase::readingDisk, evictionCount_});
                // The coroutine runs at once up to its first wait, so diskReads_ is already raised
                // when the next key is tested against the limit. It goes on after the task object
                // is dropped.
                auto reading = readDisk(key);
                Q_UNUSED(reading)
                continue;
            }
            if (job->phase != Phase::waitingFetch) {
                continue;
            }
            const QString fetchKey = job->account.folderName() + QLatin1Char('\n') + job->key.fetchText();
            // Another size of the same picture joins the running fetch. If that run was cancelled,
            // the job keeps waiting, and the pass made when the run ends can start a new one.
            if (const auto run = fetches_.find(fetchKey); run != fetches_.end()) {
                if (!run->cancelled) {
                    run->keys.append(key);
                    job->phase = Phase::fetching;
                }
                continue;
            }
            // Cancelled runs do not count, so fetches_ may briefly hold more than maxFetches
            // entries.
            const auto active = std::count_if(fetches_.begin(), fetches_.end(), [](const FetchRun& run) { return !run.cancelled; });
            if (active >= maxFetches) {
                continue;
            }
            // The phase and the entry in fetches_ must be set before runFetch(), which reads its
            // cancel token from there and may finish without waiting.
            job->phase = Phase::fetching;
            FetchRun run;
            run.cancel = std::make_shared<NasCancelToken>();
            run.keys.append(key);
            fetches_.insert(fetchKey, run);
            ++figures_.fetchesStarted;
            figures_.mostFetchesAtOnce = std::max(figures_.mostFetchesAtOnce, static_cast<int>(active) + 1);
            auto fetching = runFetch(fetchKey, job->key);
            Q_UNUSED(fetching)
        }
    }
}

QCoro::Task<> ImageLoader::readDisk(QString key)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // A copy, since jobs_ can change while the read is out; its `started` mark is what
    // evictedSince() compares.
    const Job job = jobs_.value(key);
    const QString file = DiskImageCache::fileOf(diskRoot_, job.account, job.key);
    ++diskReads_;
    QFuture<std::optional<QImage>> reading = QtConcurrent::run(&disk_, [file] { return DiskImageCache::read(file); });
    const std::optional<QImage> image = co_await reading;
    // Once the loader is gone no member may be touched, not even the counter.
    if (!alive) {
        co_return;
    }
    --diskReads_;
    const auto current = jobs_.find(key);
    if (current == jobs_.end()) {
        pump();
        co_return;
    }
    // A file of another size, or one read across an eviction of its folder, is passed over and the
    // picture is fetched instead.
    if (image && image->size() == job.key.size && !evictedSince(job)) {
        ++figures_.diskHits;
        // The picture is in memory and the job gone before the signal, so a slot that asks again
        // finds the finished state.
        keep(key, job, *image);
        jobs_.remove(key);
        Q_EMIT ready(key);
    } else {
        current->phase = Phase::waitingFetch;
    }
    pump();
}

QCoro::Task<> ImageLoader::runFetch(QString fetchKey, ImageKey key)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    NasRequest request = deviceRequestOf(key.source);
    request.option.cancelToken = fetches_.value(fetchKey).cancel;
    auto bytes = std::make_shared<QByteArray>();
    const qint64 limit = services_.maxFetchBytes;
    const NasStreamGet::ChunkReceiver receiver = [bytes, limit](const StreamChunk& chunk) {
        // A chunk that would pass the limit is refused before it is copied: with 23 MiB held and
        // the default limit of 24 MiB, a chunk of 2 MiB is turned away.
        if (bytes->size() + chunk.bytes.size() > limit) {
            return false;
        }
        bytes->append(chunk.bytes);
        return true;
    };
    auto fetching = services_.fetch(std::move(request), receiver);
    const StreamResult result = co_await std::move(fetching);
    if (!alive) {
        co_return;
    }
    // Taken only now, so that the keys which joined during the fetch are included, and the place
    // is free for the next pass.
    const FetchRun run = fetches_.take(fetchKey);
    // A cancelled fetch is not a failure, so its keys stay out of failed_. A run that still ended
    // well despite its cancellation goes on to be decoded.
    if (!result.ok() && (run.cancelled || result.end == StreamEnd::cancelled)) {
        // Asked again by whoever wants it later.
        for (const QString& waiting : run.keys) {
            jobs_.remove(waiting);
        }
        pump();
        co_return;
    }
    if (!result.ok()) {
        ++figures_.fetchesFailed;
        for (const QString& waiting : run.keys) {
            const Job job = jobs_.take(waiting);
            fail(waiting, job);
        }
        pump();
        co_return;
    }
    const std::shared_ptr<const QByteArray> body = bytes;
    // Each waiting size gets its own decode from the same shared bytes, without another request.
    for (const QString& waiting : run.keys) {
        const auto job = jobs_.find(waiting);
        if (job == jobs_.end()) {
            continue;
        }
        job->phase = Phase::decoding;
        auto decoding = decode(waiting, body);
        Q_UNUSED(decoding)
    }
    pump();
}

QCoro::Task<> ImageLoader::decode(QString key, std::shared_ptr<const QByteArray> bytes)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const Job job = jobs_.value(key);
    const QSize size = job.key.size;
    QFuture<QImage> decoding = QtConcurrent::run(&decoders_, [bytes, size] { return ImageDecode::atSize(*bytes, size); });
    const QImage image = co_await decoding;
    if (!alive) {
        co_return;
    }
    if (!jobs_.contains(key)) {
        pump();
        co_return;
    }
    jobs_.remove(key);
    // The bytes may predate the eviction, so the result is dropped without being marked as failed.
    if (evictedSince(job)) {
        // Asked again, now that the folder changed, when its rows still want it.
        pump();
        co_return;
    }
    // Null covers bytes that are no picture as well as a frame that ImageDecode refuses for its
    // size.
    if (image.isNull()) {
        Log::e(QStringLiteral("ImageLoader: not a picture: %1 (%2 bytes)").arg(job.key.source.path).arg(bytes->size()));
        fail(key, job);
    } else {
        ++figures_.decoded;
        keep(key, job, image);
        const QString file = DiskImageCache::fileOf(diskRoot_, job.account, job.key);
        // No wait lies between the eviction check and this call, and disk_ has one thread, so an
        // eviction asked for later runs after this write and removes the file. Nothing waits for
        // the outcome; a failed write only leaves the picture off the disk.
        QFuture<bool> writing = QtConcurrent::run(&disk_, [file, image] { return DiskImageCache::write(file, image); });
        Q_UNUSED(writing)
        Q_EMIT ready(key);
    }
    pump();
}

void ImageLoader::keep(const QString& key, const Job& job, const QImage& image)
{
    // The conversion is done here and not in the pool because a QPixmap belongs to the UI thread.
    // The place stored beside it lets evictPrefix() match by owner and path.
    QPixmap pixmap = QPixmap::fromImage(image);
    memory_.insert(key, std::move(pixmap), MemoryImageCache::Place {job.account.folderName(), job.key.source.owner, job.key.source.path});
}

bool ImageLoader::evictedSince(const Job& job) const
{
    // A job holds the count at its start, so higher numbers are evictions made after it. Suppose
    // the list now begins at 70: a job started at 68 has lost sight of 69, and 70 > 69 makes it
    // count as evicted. One started at 69 has missed nothing, as 70 > 70 is false.
    if (job.started == evictionCount_) {
        return false;
    }
    const QString scope = job.account.folderName();
    for (const Eviction& eviction : evictions_) {
        if (eviction.number > job.started && eviction.scope == scope && eviction.owner == job.key.source.owner
            && isSameOrBelowPath(job.key.source.path, eviction.path)) {
            return true;
        }
    }
    // Older evictions than those kept: assume the worst.
    return !evictions_.empty() && evictions_.front().number > job.started + 1;
}

void ImageLoader::fail(const QString& key, const Job& job)
{
    // At the limit all failures are forgotten at once, which bounds the memory; those pictures may
    // then be asked for again.
    if (failed_.size() >= maxFailuresKept) {
        failed_.clear();
    }
    failed_.insert(key, MemoryImageCache::Place {job.account.folderName(), job.key.source.owner, job.key.source.path});
    Q_EMIT ready(key);
}

void ImageLoader::evictPrefix(const QString& owner, const QString& path)
{
    const ImageAccount who = account();
    const QString scope = who.folderName();
    memory_.evictPrefix(scope, owner, path);
    for (auto entry = failed_.begin(); entry != failed_.end();) {
        if (entry->scope == scope && entry->owner == owner && isSameOrBelowPath(entry->path, path)) {
            entry = failed_.erase(entry);
        } else {
            ++entry;
        }
    }
    constexpr std::size_t kept = 64;
    // The number is raised before it is stored, so the first eviction is 1 and a job that began at
    // 0 sees it as later. Jobs under way are not stopped; they find this record when they finish.
    evictions_.push_back(Eviction {scope, owner, path, ++evictionCount_});
    if (evictions_.size() > kept) {
        evictions_.erase(evictions_.begin());
    }
    if (who.isValid()) {
        const QString root = diskRoot_;
        // On the disk's own thread, before any read or write asked for later.
        QFuture<int> removing = QtConcurrent::run(&disk_, [root, who, owner, path] {
            return DiskImageCache::evictPrefix(root, who, owner, path);
        });
        Q_UNUSED(removing)
    }
    // Listed keys whose pictures have just left memory or failed_ are started again by this pass.
    pump();
}

void ImageLoader::clearMemory()
{
    // The disk and running jobs are left alone, so a job under way still puts its picture into
    // memory afterwards. Failures go too, which lets those pictures be tried again at the next
    // want().
    memory_.clear();
    failed_.clear();
}

#pragma once

#include "app/image_loader/image_key.h"
#include "app/image_loader/memory_image_cache.h"
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/network/nas_stream_get.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NasCancelToken;

// A picture as a list draws it: the device picture and the box it fills, in logical pixels at a
// screen's pixel ratio.
struct ImageRequest {
    ImageSource source;
    QSize size;
    qreal dpr = 1.0;

    QSize pixelSize() const;
};

// The one loader of the device's pictures for the lists and grids.
//
// - Memory: decoded pictures, bounded in bytes, the least recently drawn dropped first.
// - Disk: the same pictures in the account's own folder (see DiskImageCache), found again after a
//   new sign-in, since no key holds a session value.
// - Requests: views say which pictures they show (want(), the visible ones first, then a few
//   beyond); only wanted pictures are read or fetched, in that order. One request per device
//   address (two sizes of one picture share it), at most maxFetches at once. A fetch nobody wants
//   any more (its rows scrolled away) is cancelled; a queued one is simply dropped.
// - Decoding and the disk run on a pool of their own, never on the UI thread; a picture is
//   decoded at the size it is drawn (ImageDecode).
// - A folder's pictures can be dropped by path prefix, in memory and on disk.
// A picture that cannot be had (404, no image) is remembered as failed until it is evicted, so
// that its row shows its type icon without asking again. Fetches go through the shared request
// layer, which adds the session. UI thread only.
class ImageLoader final : public QObject {
    Q_OBJECT

public:
    static constexpr int maxFetches = 6;
    static constexpr int maxDiskReads = 4;
    static constexpr qint64 defaultMemoryBytes = 96LL * 1024 * 1024;
    static constexpr qint64 defaultMaxFetchBytes = 24LL * 1024 * 1024;

    using Fetch = std::function<QCoro::Task<StreamResult>(NasRequest request, NasStreamGet::ChunkReceiver receiver)>;
    struct Services {
        std::function<ImageAccount()> account; // empty: the signed-in user of UserRepository
        QString diskRoot;                      // empty: "image_cache" in the application's data folder
        qint64 memoryBytes = defaultMemoryBytes;
        qint64 maxFetchBytes = defaultMaxFetchBytes; // a larger answer is no picture
        Fetch fetch;                                  // empty: NasStreamGet::get
    };

    // What the loader has done since it was made.
    struct Figures {
        int fetchesStarted = 0;
        int fetchesCancelled = 0;
        int fetchesFailed = 0;
        int diskHits = 0;
        int decoded = 0;
        int mostFetchesAtOnce = 0;
    };

    ImageLoader();
    explicit ImageLoader(Services services, QObject* parent = nullptr);
    ~ImageLoader() override;

    // This worker's loader, made on first use.
    static std::shared_ptr<ImageLoader> current();

    // The cache key of a request for the account signed in now; "" when nobody is.
    QString keyOf(const ImageRequest& request) const;
    // The picture when it is in memory.
    std::optional<QPixmap> cached(const ImageRequest& request);
    // True when the picture could not be had.
    bool hasFailed(const ImageRequest& request) const;

    // What `viewer` shows now, the most wanted first; replaces what it wanted before. A viewer
    // that goes is forgotten.
    void want(const QObject* viewer, const std::vector<ImageRequest>& requests);
    void forget(const QObject* viewer);

    // Drops the pictures of `owner` at `path` and below it (memory, disk, failures).
    void evictPrefix(const QString& owner, const QString& path);
    void clearMemory();

    const Figures& figures() const { return figures_; }
    const MemoryImageCache& memory() const { return memory_; }
    QString diskRoot() const { return diskRoot_; }
    int fetchesRunning() const { return static_cast<int>(fetches_.size()); }
    // Nothing is read, fetched or decoded.
    bool isIdle() const { return jobs_.isEmpty() && fetches_.isEmpty(); }

Q_SIGNALS:
    // A wanted picture is in memory now, or could not be had: its rows draw again.
    void ready(const QString& key);

private:
    enum class Phase { readingDisk, waitingFetch, fetching, decoding };
    struct Job {
        ImageKey key;
        ImageAccount account;
        Phase phase = Phase::readingDisk;
        quint64 started = 0; // the evictions made before it began
    };
    struct Eviction {
        QString scope;
        QString owner;
        QString path;
        quint64 number = 0;
    };
    struct FetchRun {
        std::shared_ptr<NasCancelToken> cancel;
        QStringList keys;
        bool cancelled = false;
    };

    ImageAccount account() const;
    std::optional<ImageKey> keyFor(const ImageRequest& request, const ImageAccount& account) const;
    QString memoryKey(const ImageAccount& account, const ImageKey& key) const;
    bool isWanted(const QString& key) const;
    void pump();
    void pumpOnce();
    QCoro::Task<> readDisk(QString key);
    QCoro::Task<> runFetch(QString fetchKey, ImageKey key);
    QCoro::Task<> decode(QString key, std::shared_ptr<const QByteArray> bytes);
    void keep(const QString& key, const Job& job, const QImage& image);
    // True when a folder of the job's picture was evicted after the job began: what it brings
    // may be the old picture.
    bool evictedSince(const Job& job) const;
    void fail(const QString& key, const Job& job);

    Services services_;
    QString diskRoot_;
    MemoryImageCache memory_;
    QThreadPool decoders_;
    // One thread, so that reads, writes and evictions of the disk happen in the order asked.
    QThreadPool disk_;
    // Per viewer, its wanted keys in order; the newest viewer's wishes come first.
    std::vector<std::pair<const QObject*, QStringList>> viewers_;
    QHash<QString, ImageKey> wantedKeys_;
    QHash<QString, ImageAccount> wantedAccounts_;
    QHash<QString, Job> jobs_;
    QHash<QString, FetchRun> fetches_;
    QHash<QString, MemoryImageCache::Place> failed_;
    std::vector<Eviction> evictions_; // the latest ones
    quint64 evictionCount_ = 0;
    int diskReads_ = 0;
    bool pumping_ = false;
    bool pumpAgain_ = false;
    Figures figures_;
    LifeGuard guard_;
};

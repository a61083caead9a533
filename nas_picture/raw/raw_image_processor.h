#pragma once

#include "nas_picture/raw/raw_url.h"
#include "nas_sdk/network/nas_stream_get.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/life_guard.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Turns the address of a camera RAW file on the device into JPEG bytes: downloaded once into
// "raw_files" (through the shared request layer, written aside as ".tmp" and renamed when
// whole), decoded on a pool of two by LibRaw (the embedded preview is announced first, then the
// half-size decode), kept in "decoded_jpgs" and the last 8 in memory. A JPEG or PNG that only
// bears a RAW name is served as it is. Jobs are keyed by the cleaned address's hash, so
// addresses that differ only in their session share one job, one download and one decode.
// The folders are the user's alone and pruned, oldest first, to a total size. UI thread only.
class RawImageProcessor final : public QObject {
    Q_OBJECT

public:
    static constexpr int memoryEntries = 8;
    static constexpr qint64 defaultDiskCapBytes = 2LL * 1024 * 1024 * 1024;
    static constexpr qint64 maxDownloadBytes = 512LL * 1024 * 1024;

    using Fetch = std::function<QCoro::Task<StreamResult>(NasRequest request, NasStreamGet::ChunkReceiver receiver)>;
    struct Services {
        QString root;                          // empty: the application's data folder
        qint64 diskCapBytes = defaultDiskCapBytes;
        Fetch fetch;                           // empty: NasStreamGet::get
    };

    struct Outcome {
        QByteArray bytes; // JPEG (or the file's own JPEG or PNG bytes)
        QString error;    // empty on success
        bool ok() const { return error.isEmpty() && !bytes.isEmpty(); }
    };

    struct Figures {
        int downloads = 0;
        int decodes = 0;
        int diskHits = 0;
        int memoryHits = 0;
    };

    RawImageProcessor();
    explicit RawImageProcessor(Services services, QObject* parent = nullptr);
    ~RawImageProcessor() override;

    // The one of this worker, made on first use.
    static std::shared_ptr<RawImageProcessor> current();

    QCoro::Task<Outcome> processRawImage(QString address);

    QString rawFolder() const;
    QString jpegFolder() const;
    bool isInMemory(const QString& address) const;
    const Figures& figures() const { return figures_; }

Q_SIGNALS:
    // The embedded preview of the file with this hash is at hand, before the full decode ends.
    void previewReady(const QString& hash, const QByteArray& bytes);

private:
    QCoro::Task<Outcome> execute(QString address, RawUrl::Key key);
    QCoro::Task<bool> download(QString address, QString rawPath);
    void remember(const QString& address, const QByteArray& bytes);

    Services services_;
    QThreadPool pool_;
    QHash<QString, std::shared_ptr<Completer<Outcome>>> jobs_; // by hash
    std::vector<std::pair<QString, QByteArray>> memory_;       // by address, oldest first
    Figures figures_;
    LifeGuard guard_;
};

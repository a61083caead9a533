#pragma once

#include "app/image_loader/image_key.h"
#include "nas_sdk/network/nas_stream_get.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

// The preview's pictures: the file or thumbnail of an entry, fetched once through the shared
// request layer into a disk cache of the signed-in account (written aside, renamed when whole),
// and decoded on a pool, fitted inside the size it is drawn at, so that a large picture is never
// held whole until the user zooms in. One fetch per picture however many views ask.
class QImageReader;

class PreviewPictures final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 maxFetchBytes = 512LL * 1024 * 1024;
    // Decoded pixels at most: a picture beyond this that the reader cannot shrink is refused.
    static constexpr qint64 maxPixels = 64LL * 1024 * 1024;

    using Fetch = std::function<QCoro::Task<StreamResult>(NasRequest request, NasStreamGet::ChunkReceiver receiver)>;
    struct Services {
        std::function<ImageAccount()> account; // empty: the signed-in user of UserRepository
        QString diskRoot;                      // empty: "preview_cache" in the application's data folder
        Fetch fetch;                           // empty: NasStreamGet::get
    };

    struct Decoded {
        QImage image;     // null: no picture
        QSize sourceSize; // the picture's own size
    };

    PreviewPictures();
    explicit PreviewPictures(Services services, QObject* parent = nullptr);
    ~PreviewPictures() override;

    // The one of this worker, made on first use.
    static std::shared_ptr<PreviewPictures> current();

    // The picture's file in the cache ("" without an account).
    QString fileOf(const ImageSource& source) const;
    // The disk cache holds the picture (asked off the UI thread).
    QCoro::Task<bool> isOnDisk(ImageSource source);
    // The picture fitted inside `pixels` (device pixels); a null image when it cannot be had.
    QCoro::Task<Decoded> load(ImageSource source, QSize pixels);

    // Decodes a file fitted inside `pixels`, refusing what would pass maxPixels. Any thread.
    static Decoded decodeFile(const QString& file, QSize pixels);
    static Decoded decodeBytes(const QByteArray& bytes, QSize pixels);

    int fetchesStarted() const { return fetchesStarted_; }

private:
    static Decoded decodeFrom(QImageReader& reader, QSize pixels);
    QCoro::Task<bool> fetchInto(ImageSource source, QString file);

    Services services_;
    QString diskRoot_;
    QThreadPool pool_;
    QHash<QString, std::shared_ptr<Completer<bool>>> fetching_;
    int fetchesStarted_ = 0;
    LifeGuard guard_;
};

#pragma once

#include "nas_sdk/download/service/upload_message.h"
#include "nas_sdk/download/service/upload_stream_settings.h"
#include "nas_sdk/transfer/send_progress_message.h"
#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class NasSocket;

// Writes one file, or one photo with its live-photo video, as part(s) of an upload session and
// reports progress per chunk. It completes once: with nothing when every byte was handed to
// the connection, or with an error. A failed upload ends its session (the device would read the
// next part's bytes as the rest of this one); an upload refused before anything was written
// (a device path that cannot go into a header) leaves the session open. The file is read a
// chunk at a time and the next chunk waits while the connection holds more than its high-water
// mark, so a file never sits in memory.
class Upload : public QObject {
    Q_OBJECT

public:
    using ProgressHandler = std::function<void(const SendProgressMessage&)>;
    // The files of a photo-library asset, or none when the asset is gone.
    using AssetResolver = std::function<std::optional<PhotoAssetFiles>(const QString& assetId)>;

    Upload(UploadRequest message, std::shared_ptr<NasSocket> socket, ProgressHandler onProgress,
        AssetResolver resolveAsset, UploadStreamSettings settings);
    ~Upload() override;

    // Starts writing; the outcome arrives through future().
    void start();

    QFuture<void> future() const { return completion_.future(); }
    bool isCompleted() const { return completion_.isCompleted(); }
    const UploadRequest& message() const { return message_; }
    qint64 id() const;

    void complete();
    // Fails the upload; `endSession` false leaves the session open (nothing was written).
    void completeError(std::exception_ptr error, bool endSession = true);

private:
    QCoro::Task<> run();
    QCoro::Task<> uploadDCIM(UploadDCIMMessage message);
    QCoro::Task<> uploadFile(QString path, QString dst, qint64 start, std::optional<QDateTime> createTime);

    UploadRequest message_;
    std::shared_ptr<NasSocket> socket_;
    ProgressHandler onProgress_;
    AssetResolver resolveAsset_;
    UploadStreamSettings settings_;
    Completer<void> completion_;
    QMetaObject::Connection subscription_;
};

// The failure of an upload whose part head could not be written (CR, LF or NUL in a value).
class UploadHeadRefused : public std::exception {
public:
    const char* what() const noexcept override { return "the part head holds a line break or NUL"; }
};

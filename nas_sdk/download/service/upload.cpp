/*
 * Sends one request over a shared session as a chain of coroutines: start() listens for session
 * errors and launches run(), which takes the file or the photo path, and both lead to uploadFile()
 * writing a head and then the bytes. Outcomes meet in complete() and completeError(), where the
 * first to arrive wins. The upload can be cancelled or deleted during a suspension or a progress
 * call, so code that goes on afterwards checks `self` before it touches a member. Success means
 * the bytes went to the socket; the device's confirmation comes separately.
 */
#include "nas_sdk/download/service/upload.h"

#include "nas_sdk/download/service/nas_socket.h"
#include "nas_sdk/download/service/upload_head.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/transfer/task_exception.h"
#include "nas_sdk/executor/error_text.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <utility>

// An empty progress handler becomes a no-op, since calling an empty std::function throws. An empty
// resolver is kept and tested in uploadDCIM().
Upload::Upload(UploadRequest message, std::shared_ptr<NasSocket> socket, ProgressHandler onProgress,
    AssetResolver resolveAsset, UploadStreamSettings settings)
    : message_(std::move(message))
    , socket_(std::move(socket))
    , onProgress_(onProgress ? std::move(onProgress) : [](const SendProgressMessage&) { })
    , resolveAsset_(std::move(resolveAsset))
    , settings_(std::move(settings))
{
}

Upload::~Upload()
{
    disconnect(subscription_);
}

qint64 Upload::id() const
{
    return std::visit([](const auto& message) { return message.id; }, message_);
}

void Upload::start()
{
    // Connected before run(), which executes at once up to its first suspension, so a session
    // error raised in those first steps is already heard.
    subscription_ = connect(socket_.get(), &NasSocket::exception, this,
        [this](const NasSocketException& exception) { completeError(std::make_exception_ptr(exception)); });
    // Nobody awaits this task: run() catches every exception and turns it into the completion.
    run();
}

QCoro::Task<> Upload::run()
{
    const QPointer<Upload> self(this);
    try {
        if (!isCompleted()) {
            if (const auto* dcim = std::get_if<UploadDCIMMessage>(&message_)) {
                co_await uploadDCIM(*dcim);
            } else {
                const auto& file = std::get<UploadMessage>(message_);
                co_await uploadFile(file.src, file.dst, file.start, std::nullopt);
            }
        }
        if (self) {
            complete();
        }
    } catch (const UploadHeadRefused&) {
        if (self) {
            // A refusal comes before this upload's first byte, so the session stays usable. The
            // clip of a live photo cannot be refused later, as it only adds a plain suffix to a
            // path that already passed.
            completeError(std::current_exception(), false);
        }
    } catch (...) {
        if (self) {
            completeError(std::current_exception());
        }
    }
}

// The message is taken by value: the upload, and message_ with it, can be deleted while this
// coroutine is suspended.
QCoro::Task<> Upload::uploadDCIM(UploadDCIMMessage message)
{
    const std::optional<PhotoAssetFiles> asset = resolveAsset_ ? resolveAsset_(message.src) : std::nullopt;
    if (!asset) {
        Log::e(QStringLiteral("相册ID：") + message.src + QStringLiteral("不存在"));
        throw TaskException(TaskError::sourceNotExists);
    }
    if (asset->file.isEmpty() || !QFileInfo::exists(asset->file)) {
        Log::e(QStringLiteral("相册ID：") + message.src + QStringLiteral("文件不存在"));
        throw TaskException(TaskError::sourceNotExists);
    }
    const QPointer<Upload> self(this);
    // The device confirms each part: a live photo is done only once its clip is confirmed too.
    socket_->expectParts(id(), asset->isLivePhoto ? 2 : 1);
    co_await uploadFile(asset->file, message.dst, message.start, asset->createTime);
    if (!self || isCompleted() || !asset->isLivePhoto) {
        co_return;
    }
    if (asset->liveVideo.isEmpty() || !QFileInfo::exists(asset->liveVideo)) {
        Log::e(QStringLiteral("相册ID：") + message.src + QStringLiteral("livp文件不存在"));
        throw TaskException(TaskError::sourceNotExists);
    }
    // The row's resume offset belongs to the photo: the video goes whole.
    co_await uploadFile(asset->liveVideo, message.dst + QStringLiteral(".livp.mov"), 0, asset->createTime);
}

QCoro::Task<> Upload::uploadFile(QString path, QString dst, qint64 start, std::optional<QDateTime> createTime)
{
    const QPointer<Upload> self(this);
    // A local reference keeps the socket alive across the suspensions even if the upload is gone.
    const std::shared_ptr<NasSocket> socket = socket_;
    const qint64 uniq = id();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        throw TaskException(TaskError::sourceNotExists);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw TaskException(info.isReadable() ? TaskError::unknown : TaskError::sourceAccessError);
    }
    const qint64 size = file.size();
    // An offset beyond the file (it shrank) cannot be resumed: the file goes again from 0.
    const qint64 from = (start < 0 || start > size) ? 0 : start;
    Log::i(QStringLiteral("任务信息") + QString::number(uniq) + QStringLiteral(",size: ") + QString::number(size)
        + QStringLiteral(",start: ") + QString::number(from) + QStringLiteral(", dst:") + dst + QStringLiteral(", file:") + path);
    // The head gives the offset and the full size: with start 1000 of a 5000-byte file, the loop
    // below sends 4000 bytes. It is built before the connection is awaited, so a refused path
    // writes nothing.
    const std::optional<QByteArray> head = UploadHead::part(dst, from, size, uniq, createTime);
    if (!head) {
        Log::e(QStringLiteral("upload %1: the device path or time holds a line break or NUL; not sent").arg(uniq));
        throw UploadHeadRefused();
    }

    QFuture<void> connecting = socket->connected();
    co_await connecting;
    if (!self || isCompleted()) {
        co_return;
    }
    connecting.waitForFinished(); // throws the connection's error
    if (!socket->isOpen()) {
        throw NasSocketException(NasSocketException::Kind::closed);
    }
    socket->noteSent(uniq);
    socket->write(*head);
    qint64 done = from;
    // This first report carries no new bytes but shows the resume offset, 1000 of 5000 in the
    // example above.
    onProgress_(SendProgressMessage {uniq, 0, done, size});
    if (!self || isCompleted()) {
        co_return;
    }
    if (!file.seek(from)) {
        throw TaskException(TaskError::unknown);
    }
    // One buffer for the whole file; the socket copies what it keeps.
    QByteArray buffer(static_cast<qsizetype>(std::max<qint64>(settings_.chunkSize, 1)), Qt::Uninitialized);
    while (done < size) {
        if (!socket->isOpen()) {
            throw NasSocketException(NasSocketException::Kind::closed, QStringLiteral("the session ended during the upload"));
        }
        // The read is capped at the size stated in the head, so a file that grows meanwhile sends
        // nothing extra. One that shrinks reads 0 and fails, because the announced bytes can no
        // longer be delivered.
        const qint64 read = file.read(buffer.data(), std::min<qint64>(buffer.size(), size - done));
        if (read <= 0) {
            Log::e(QStringLiteral("upload %1: cannot read %2: %3").arg(uniq).arg(path, file.errorString()));
            throw TaskException(TaskError::unknown);
        }
        socket->write(QByteArray::fromRawData(buffer.constData(), read));
        done += read;
        onProgress_(SendProgressMessage {uniq, read, done, size});
        if (!self || isCompleted()) {
            co_return;
        }
        // The level is tested again after each wake-up. The wait also ends when the session
        // closes; with bytes still left, the check at the top of the outer loop then fails the
        // upload.
        while (socket->isOpen() && socket->bytesToWrite() > settings_.writeHighWater) {
            co_await qCoro(socket.get(), &NasSocket::writable);
            if (!self || isCompleted()) {
                co_return;
            }
        }
    }
}

void Upload::complete()
{
    // Disconnected first, so that a later error of the shared session no longer reaches this
    // finished upload.
    disconnect(subscription_);
    if (!isCompleted()) {
        Log::i(QStringLiteral("任务成功") + QString::number(id()));
        completion_.complete();
    }
}

void Upload::completeError(std::exception_ptr error, bool endSession)
{
    // The session is ended before the future completes, so code that reacts to the failure finds
    // it already destroyed.
    if (endSession) {
        socket_->destroy();
    }
    disconnect(subscription_);
    if (!isCompleted()) {
        Log::e(QStringLiteral("任务失败") + QString::number(id()) + QStringLiteral(" ") + errorText(error));
        completion_.completeError(std::move(error));
    }
}

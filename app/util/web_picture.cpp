/*
 * Fetches a picture in two stages: the bytes are gathered chunk by chunk under a size limit, then
 * decoded on a worker thread. Both entry points share the gathering and differ only in the
 * decoder. Any failure on the way ends as a null image, not as an exception raised here.
 */
#include "app/util/web_picture.h"

#include "app/image_loader/image_decode.h"
#include "nas_sdk/network/nas_stream_get.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace WebPicture {

namespace {

// The bytes at an http(s) address, at most `maxBytes`; none when they cannot be had.
QCoro::Task<std::shared_ptr<QByteArray>> fetchBytes(QUrl address, qint64 maxBytes)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        co_return std::shared_ptr<QByteArray>();
    }
    // Shared, because the chunk callback and this coroutine both use the buffer across the wait.
    auto bytes = std::make_shared<QByteArray>();
    NasRequest request;
    request.path = address.toString();
    auto fetching = NasStreamGet::get(std::move(request), [bytes, maxBytes](const StreamChunk& chunk) {
        // Checked before appending, so the buffer never exceeds the limit; exactly `maxBytes` is
        // still accepted.
        if (bytes->size() + chunk.bytes.size() > maxBytes) {
            return false;
        }
        bytes->append(chunk.bytes);
        return true;
    });
    const StreamResult result = co_await std::move(fetching);
    if (result.end != StreamEnd::done) {
        co_return std::shared_ptr<QByteArray>();
    }
    co_return bytes;
}

} // namespace

QCoro::Task<QImage> fetch(QUrl address, qint64 maxBytes)
{
    auto fetching = fetchBytes(std::move(address), maxBytes);
    const std::shared_ptr<QByteArray> bytes = co_await std::move(fetching);
    if (bytes == nullptr) {
        co_return QImage();
    }
    // The lambda holds its own reference, which keeps the bytes alive while the worker reads them.
    auto decoding = QtConcurrent::run([bytes] { return QImage::fromData(*bytes); });
    co_return co_await std::move(decoding);
}

QCoro::Task<QImage> fetchAtSize(QUrl address, qint64 maxBytes, QSize size)
{
    // An empty target size is turned away before anything is fetched.
    if (size.isEmpty()) {
        co_return QImage();
    }
    auto fetching = fetchBytes(std::move(address), maxBytes);
    const std::shared_ptr<QByteArray> bytes = co_await std::move(fetching);
    if (bytes == nullptr) {
        co_return QImage();
    }
    auto decoding = QtConcurrent::run([bytes, size] { return ImageDecode::atSize(*bytes, size); });
    co_return co_await std::move(decoding);
}

} // namespace WebPicture

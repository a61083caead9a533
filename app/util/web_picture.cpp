#include "app/util/web_picture.h"

#include "nas_sdk/network/nas_stream_get.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace WebPicture {

QCoro::Task<QImage> fetch(QUrl address, qint64 maxBytes)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        co_return QImage();
    }
    auto bytes = std::make_shared<QByteArray>();
    NasRequest request;
    request.path = address.toString();
    auto fetching = NasStreamGet::get(std::move(request), [bytes, maxBytes](const StreamChunk& chunk) {
        if (bytes->size() + chunk.bytes.size() > maxBytes) {
            return false;
        }
        bytes->append(chunk.bytes);
        return true;
    });
    const StreamResult result = co_await std::move(fetching);
    if (result.end != StreamEnd::done) {
        co_return QImage();
    }
    auto decoding = QtConcurrent::run([bytes] { return QImage::fromData(*bytes); });
    co_return co_await std::move(decoding);
}

} // namespace WebPicture

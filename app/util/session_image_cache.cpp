#include "app/util/session_image_cache.h"

#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/network/nas_stream_get.h"

#include "nas_sdk/util/activity_counter.h"

#include <QByteArray>
#include <QUrlQuery>

#include <memory>

namespace {
QHash<QString, QImage>& images()
{
    static QHash<QString, QImage> cache;
    return cache;
}
ActivityCounter& fetches()
{
    static ActivityCounter counter;
    return counter;
}
} // namespace

bool SessionImageCache::isIdle() { return fetches().isIdle(); }

QString SessionImageCache::keyOf(const QUrl& address)
{
    QUrl key = address;
    QUrlQuery query(address);
    query.removeAllQueryItems(QStringLiteral("sid"));
    query.removeAllQueryItems(QStringLiteral("nas"));
    key.setQuery(query);
    return key.toString(QUrl::FullyEncoded);
}

std::optional<QImage> SessionImageCache::cached(const QUrl& address)
{
    const auto found = images().constFind(keyOf(address));
    if (found == images().constEnd()) {
        return std::nullopt;
    }
    return *found;
}

QCoro::Task<std::optional<QImage>> SessionImageCache::load(QUrl address)
{
    if (auto known = cached(address)) {
        co_return known;
    }
    if (!address.isValid() || address.host().isEmpty()) {
        co_return std::nullopt;
    }
    const QString key = keyOf(address);
    const ActivityCounter::Ticket busy = fetches().enter();
    NasRequest request;
    // The request adds the current session itself.
    request.path = key;
    auto bytes = std::make_shared<QByteArray>();
    const auto receiver = [bytes](const StreamChunk& chunk) {
        if (bytes->size() + chunk.bytes.size() > maxBytes) {
            return false;
        }
        bytes->append(chunk.bytes);
        return true;
    };
    auto fetching = NasStreamGet::get(std::move(request), receiver);
    const StreamResult result = co_await std::move(fetching);
    if (!result.ok()) {
        co_return std::nullopt;
    }
    QImage image = QImage::fromData(*bytes);
    if (image.isNull()) {
        co_return std::nullopt;
    }
    images().insert(key, image);
    co_return image;
}

void SessionImageCache::clear() { images().clear(); }

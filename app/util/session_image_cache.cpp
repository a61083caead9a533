/*
 * Keeps fetched images in one process-wide table under their session-free address. A load answers
 * from the table when it can; otherwise it fetches by the key itself and stores the result.
 * Entries stay until the whole table is cleared, and a counter tells whether a fetch is still
 * running.
 */
#include "app/util/session_image_cache.h"

#include "app/util/web_picture.h"

#include "nas_sdk/util/activity_counter.h"

#include <QUrlQuery>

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
    // With "?v=2&sid=x" the key keeps "?v=2", so a new session finds the same image.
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
    // Held until the coroutine ends, so isIdle() stays false across the wait.
    const ActivityCounter::Ticket busy = fetches().enter();
    // The request layer adds the current session itself.
    auto fetching = WebPicture::fetch(QUrl(key), maxBytes);
    QImage image = co_await std::move(fetching);
    // A failure is not stored, so the next load tries again.
    if (image.isNull()) {
        co_return std::nullopt;
    }
    images().insert(key, image);
    co_return image;
}

void SessionImageCache::clear() { images().clear(); }

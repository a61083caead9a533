/*
 * Holds pixmaps in a recency-ordered list, with a hash of list iterators beside it so that a
 * lookup or a promotion needs no walk. The list, the hash and the byte total describe the same
 * entries: inserting adds to all three, drop takes from all three, and clear resets them together.
 */
#include "app/image_loader/memory_image_cache.h"

bool isSameOrBelowPath(const QString& path, const QString& prefix)
{
    if (prefix.isEmpty() || prefix == QLatin1String("/")) {
        return true;
    }
    QString folder = prefix;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    if (path == folder) {
        return true;
    }
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/');
}

MemoryImageCache::MemoryImageCache(qint64 maxBytes)
    : maxBytes_(std::max<qint64>(0, maxBytes))
{
}

qint64 MemoryImageCache::bytesOf(const QPixmap& pixmap)
{
    // A 100 by 50 pixmap of depth 32 counts 100 * 50 * 4 = 20000 bytes. The cast comes first so
    // that the product is computed in 64 bits.
    return static_cast<qint64>(pixmap.width()) * pixmap.height() * std::max(1, pixmap.depth() / 8);
}

std::optional<QPixmap> MemoryImageCache::find(const QString& key)
{
    const auto found = index_.constFind(key);
    if (found == index_.constEnd()) {
        return std::nullopt;
    }
    List::iterator entry = *found;
    if (entry != entries_.begin()) {
        // Splicing moves the node without invalidating its iterator, so the index needs no update.
        entries_.splice(entries_.begin(), entries_, entry);
    }
    return entry->pixmap;
}

void MemoryImageCache::insert(const QString& key, QPixmap pixmap, Place place)
{
    // The old entry goes before the size check, so a refused replacement still removes the earlier
    // picture.
    if (const auto found = index_.constFind(key); found != index_.constEnd()) {
        drop(*found);
    }
    const qint64 size = bytesOf(pixmap);
    if (size > maxBytes_) {
        return;
    }
    entries_.push_front(Entry {key, std::move(pixmap), std::move(place), size});
    index_.insert(key, entries_.begin());
    bytes_ += size;
    while (bytes_ > maxBytes_ && !entries_.empty()) {
        drop(std::prev(entries_.end()));
    }
}

int MemoryImageCache::evictPrefix(const QString& scope, const QString& owner, const QString& path)
{
    int dropped = 0;
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        // Taken before drop, which erases the node that entry points to.
        const auto next = std::next(entry);
        if (entry->place.scope == scope && entry->place.owner == owner && isSameOrBelowPath(entry->place.path, path)) {
            drop(entry);
            ++dropped;
        }
        entry = next;
    }
    return dropped;
}

void MemoryImageCache::clear()
{
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

void MemoryImageCache::drop(List::iterator entry)
{
    bytes_ -= entry->bytes;
    // The key lives inside the node, so the index is updated before the erase.
    index_.remove(entry->key);
    entries_.erase(entry);
}

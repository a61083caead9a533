/*
 * Answers from the kept entries when size and modification time match; otherwise it reads the
 * file's metadata with the mutex released and takes it again to store the result.
 */
#include "nas_sdk/photo_library/create_time_cache.h"

#include "nas_sdk/photo_library/exif_date.h"
#include "nas_sdk/photo_library/media_kind.h"

#include <optional>

QDateTime CreateTimeCache::createTimeOf(const QFileInfo& file)
{
    const QString path = file.filePath();
    const qint64 size = file.size();
    const QDateTime modified = file.lastModified();
    {
        const std::lock_guard lock(mutex_);
        const auto found = entries_.constFind(path);
        if (found != entries_.constEnd() && found->size == size && found->modified == modified) {
            return found->createTime;
        }
    }
    // The mutex is free during this read, so two threads may read the same file at once; the later
    // insert then replaces the earlier.
    QDateTime createTime = modified;
    if (hasReadableExif(file.fileName())) {
        if (std::optional<QDateTime> taken = ExifDate::fromFile(path)) {
            createTime = *taken;
        }
    }
    const std::lock_guard lock(mutex_);
    entries_.insert(path, Entry {size, modified, createTime});
    return createTime;
}

std::size_t CreateTimeCache::size() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(entries_.size());
}

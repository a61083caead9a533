/*
 * Keeps the assets in a vector under one mutex and hands out copies, so a caller's result is
 * untouched by later edits. put() and remove() change the vector under the lock and then pass
 * through notify(), which emits once startChangeNotify() has been called.
 */
#include "nas_sdk/photo_library/memory_photo_library.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

QFuture<std::vector<PhotoAsset>> MemoryPhotoLibrary::listAssets() const
{
    const std::lock_guard lock(mutex_);
    return QtFuture::makeReadyFuture(assets_);
}

std::optional<PhotoAsset> MemoryPhotoLibrary::asset(const QString& id) const
{
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(assets_.begin(), assets_.end(), [&id](const PhotoAsset& asset) { return asset.id == id; });
    if (found == assets_.end()) {
        return std::nullopt;
    }
    return *found;
}

void MemoryPhotoLibrary::startChangeNotify()
{
    const std::lock_guard lock(mutex_);
    notifying_ = true;
}

bool MemoryPhotoLibrary::isNotifying() const
{
    const std::lock_guard lock(mutex_);
    return notifying_;
}

void MemoryPhotoLibrary::put(PhotoAsset asset)
{
    {
        const std::lock_guard lock(mutex_);
        // Keeps ids unique; a replaced asset stays at its position, so the listing order does not
        // shift.
        const auto found = std::find_if(assets_.begin(), assets_.end(), [&asset](const PhotoAsset& held) { return held.id == asset.id; });
        if (found != assets_.end()) {
            *found = std::move(asset);
        } else {
            assets_.push_back(std::move(asset));
        }
    }
    // The inner block has released the lock by now: isNotifying() takes the same non-recursive
    // mutex and would deadlock otherwise.
    notify();
}

void MemoryPhotoLibrary::remove(const QString& id)
{
    {
        const std::lock_guard lock(mutex_);
        std::erase_if(assets_, [&id](const PhotoAsset& asset) { return asset.id == id; });
    }
    // Runs even when no asset had the id.
    notify();
}

void MemoryPhotoLibrary::notify()
{
    if (isNotifying()) {
        emit changed();
    }
}

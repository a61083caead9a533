/*
 * Subscribes to the event bus on construction and turns copy, move and rename events into removals
 * by path prefix from the picture cache, for whoever is the owner at that moment.
 */
#include "app/pages/file/file_image_evictions.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/file/file_events.h"
#include "app/pages/file/file_path_rules.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

FileImageEvictions::FileImageEvictions(std::shared_ptr<ImageLoader> images, std::function<QString()> owner)
    : images_(std::move(images))
    , owner_(std::move(owner))
{
    // The handler captures this, so the object must stay at one address while subscribed.
    subscription_ = NasEventBus::on([this](const NasEvent& event) { react(event); });
}

void FileImageEvictions::evict(const QString& path)
{
    // As a prefix, an empty path would match every picture.
    if (images_ != nullptr && !path.isEmpty()) {
        images_->evictPrefix(owner_ ? owner_() : QString(), path);
    }
}

void FileImageEvictions::react(const NasEvent& event)
{
    if (const auto* copy = dynamic_cast<const FileCopyEvent*>(&event)) {
        evict(copy->target);
    } else if (const auto* move = dynamic_cast<const FileMoveEvent*>(&event)) {
        evict(move->target);
        for (const QString& source : move->sources) {
            evict(source);
        }
    } else if (const auto* rename = dynamic_cast<const FileRenameEvent*>(&event)) {
        for (const QString& source : rename->sources) {
            evict(source);
            // The new path is put together from the source's parent folder and the new name.
            evict(FilePathRules::childPath(FilePathRules::parentPath(source), rename->newName));
        }
    }
}

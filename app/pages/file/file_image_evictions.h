#pragma once

#include "nas_sdk/event_bus/nas_event_subscription.h"

#include <QString>

#include <functional>
#include <memory>

class ImageLoader;
class NasEvent;

// Drops the cached pictures that a file operation made stale, once per event and only where it
// happened: the target folder of a copy or a move (replaced entries), the moved entries' old
// paths, and a renamed entry under its old and its new path. Subscribed before the folder views,
// so that their reloads draw the pictures anew.
class FileImageEvictions {
public:
    // `owner`: whose files the page shows (the signed-in user's id).
    FileImageEvictions(std::shared_ptr<ImageLoader> images, std::function<QString()> owner);

    void react(const NasEvent& event);

private:
    void evict(const QString& path);

    std::shared_ptr<ImageLoader> images_;
    std::function<QString()> owner_;
    NasEventSubscription subscription_;
};

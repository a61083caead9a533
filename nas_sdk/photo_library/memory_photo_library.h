#pragma once

#include "nas_sdk/photo_library/photo_library.h"

#include <mutex>

// A photo library held in memory, for tests: the assets it is given, a change signal after each
// edit once notifications have started.
class MemoryPhotoLibrary final : public PhotoLibrary {
    Q_OBJECT

public:
    QFuture<std::vector<PhotoAsset>> listAssets() const override;
    std::optional<PhotoAsset> asset(const QString& id) const override;
    void startChangeNotify() override;

    // Adds the asset, or replaces the one of the same id.
    void put(PhotoAsset asset);
    void remove(const QString& id);
    bool isNotifying() const;

private:
    void notify();

    mutable std::mutex mutex_;
    std::vector<PhotoAsset> assets_;
    bool notifying_ = false;
};

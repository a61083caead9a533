#pragma once

#include "nas_sdk/photo_library/photo_asset.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The computer's photo library as the photo backup sees it: the images and videos it holds, and
// a signal when they change. listAssets() and asset() may be called from any worker; the
// signal comes on the thread that owns the library.
class PhotoLibrary : public QObject {
    Q_OBJECT

public:
    ~PhotoLibrary() override = default;

    // Every image and video, in a stable order. The future runs off the calling thread where
    // listing costs I/O.
    virtual QFuture<std::vector<PhotoAsset>> listAssets() const = 0;
    // The asset of `id` as it is now, or nothing when it is gone.
    virtual std::optional<PhotoAsset> asset(const QString& id) const = 0;
    // Starts reporting changes through changed(); calling it again does nothing.
    virtual void startChangeNotify() = 0;

    // The process's library: the installed one, else a library over the user's pictures folder,
    // made on first use on the calling thread (call it first on the UI worker).
    static std::shared_ptr<PhotoLibrary> current();
    // Replaces the process's library (tests install an in-memory one); null restores the default.
    static void install(std::shared_ptr<PhotoLibrary> library);

signals:
    void changed();
};

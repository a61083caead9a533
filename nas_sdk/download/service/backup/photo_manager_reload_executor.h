#pragma once

#include "nas_sdk/database/row_companions.h"
#include "nas_sdk/database/row_records.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/photo_library/photo_library.h"
#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/executor/executor.h"

#include <QMetaObject>

#include <memory>
#include <vector>

// Scans the photo library into the signed-in user's backup rows when the service starts, when
// the library reports a change and when another user signs in. Only new assets get rows; existing
// rows stay as they are. Made once on the UI worker.
class PhotoManagerReloadExecutor final : public Executor {
public:
    // The photo library is there to read on this platform.
    static constexpr bool isSupported = true;

    explicit PhotoManagerReloadExecutor(std::shared_ptr<PhotoLibrary> library = PhotoLibrary::current());
    ~PhotoManagerReloadExecutor() override;

    // The rows of `user` for the assets, in their order.
    static std::vector<BackupCompanion> rowsFor(const UserData& user, const std::vector<PhotoAsset>& assets);

protected:
    QCoro::Task<std::optional<bool>> execute() override;

private:
    std::shared_ptr<PhotoLibrary> library_;
    WatchSubscription userWatch_;
    QMetaObject::Connection libraryChanges_;
    LifeGuard guard_;
};

/*
 * Fills the backup rows from the photo library. The constructor, the user watch and the library's
 * change signal all call run(); execute() then reads the user, lists the assets, has rowsFor()
 * turn them into rows and appends them in one call. A scan that cannot go on ends with no result
 * and leaves the work to the next trigger.
 */
#include "nas_sdk/download/service/backup/photo_manager_reload_executor.h"

#include "nas_sdk/database/backup_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/download/service/backup/backup_destination.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/worker/platform_token.h"

#include <QCoro/QCoroFuture>

#include <utility>

PhotoManagerReloadExecutor::PhotoManagerReloadExecutor(std::shared_ptr<PhotoLibrary> library)
    : library_(std::move(library))
{
    // Leaves before a trigger is set up, so this class does not start a scan without a library.
    if (!isSupported || !library_) {
        Log::i(QStringLiteral("the photo library is not supported on this platform"));
        return;
    }
    userWatch_ = database().userDao().watchUserInfo([this](const DbResult<UserDao::CurrentUser>&) { run(); });
    run();
    // Without a platform token the library's changes are not followed; the first run and the user
    // watch still start scans.
    if (PlatformToken::current()) {
        libraryChanges_ = QObject::connect(library_.get(), &PhotoLibrary::changed, library_.get(), [this] { run(); });
        library_->startChangeNotify();
    } else {
        Log::i(QStringLiteral("the photo library scan must run on the main worker"));
    }
}

PhotoManagerReloadExecutor::~PhotoManagerReloadExecutor()
{
    // The signal's context object is the library, which others may keep alive longer than this
    // executor, so the connection has to be cut by hand.
    QObject::disconnect(libraryChanges_);
    userWatch_.cancel();
}

std::vector<BackupCompanion> PhotoManagerReloadExecutor::rowsFor(const UserData& user, const std::vector<PhotoAsset>& assets)
{
    std::vector<BackupCompanion> rows;
    rows.reserve(assets.size());
    for (const PhotoAsset& asset : assets) {
        // With dcimDir "/photos", folder "/Trip/" and title "a.jpg" the destination is
        // "/photos/Trip/a.jpg".
        const QString dst = BackupDestination::join(user.userInfo.dcimDir, BackupDestination::dcimPath(asset), asset.title);
        rows.push_back(BackupCompanion::insert(user.id, asset.id, asset.isLivePhoto(), dst, asset.size));
    }
    return rows;
}

QCoro::Task<std::optional<bool>> PhotoManagerReloadExecutor::execute()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<DbResult<UserDao::CurrentUser>> reading = database().userDao().getUserInfo();
    const DbResult<UserDao::CurrentUser> user = co_await std::move(reading);
    // The life ticket is asked first, before the result of the read is looked at.
    if (!alive || !user.ok() || !user.value()) {
        co_return std::nullopt;
    }
    if (user.value()->userInfo.dcimDir.isEmpty()) {
        // Without the device's backup folder the photos would land at its root.
        Log::e(QStringLiteral("photo backup: the device gave no backup folder; the library is not scanned"));
        co_return std::nullopt;
    }
    QFuture<std::vector<PhotoAsset>> listing = library_->listAssets();
    co_await listing;
    if (!alive) {
        co_return std::nullopt;
    }
    // The future has finished by now, so result() does not block the worker.
    const std::vector<PhotoAsset> assets = listing.result();
    if (assets.empty()) {
        co_return std::nullopt;
    }
    QCoro::Task<DbResult<void>> appending = database().dao<BackupDao>().appendTask(rowsFor(*user.value(), assets));
    const DbResult<void> appended = co_await std::move(appending);
    if (!appended.ok()) {
        Log::e(QStringLiteral("photo backup: cannot store the library's assets: ") + appended.error().toString());
    }
    co_return std::nullopt;
}

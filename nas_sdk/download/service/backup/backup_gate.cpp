/*
 * Decides whether the photo backup may upload. canBackup() gathers the connectivity and the user
 * row, and canBackupWith() applies the rule to these two values without waiting. The signal
 * carries no answer, so a listener has to ask canBackup() again.
 */
#include "nas_sdk/download/service/backup/backup_gate.h"

#include "nas_sdk/database/row_records.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/server/network_manager.h"

#include <memory>

bool canBackupWith(NetworkConnectivity connectivity, const std::optional<UserData>& user)
{
    if (connectivity == NetworkConnectivity::none || !user) {
        return false;
    }
    const bool on = (user->config & Schema::configBackupOn) != 0;
    const bool overMobile = (user->config & Schema::configBackupOnMobileData) != 0;
    // The mobile data flag only widens the permission: without the backup flag it allows nothing.
    return on && (overMobile || connectivity != NetworkConnectivity::mobile);
}

BackupGate::BackupGate()
{
    if (const std::shared_ptr<NetworkManager> manager = NetworkManager::instance()) {
        connect(manager.get(), &NetworkManager::connectivityChanged, this, [this] { emit connectivityChanged(); });
    }
}

QCoro::Task<bool> BackupGate::canBackup() const
{
    // Held in a local, so the source lives on while the check is suspended.
    const std::shared_ptr<NetworkConnectivitySource> source = NetworkConnectivitySource::current();
    QCoro::Task<NetworkConnectivity> checking = source->checkConnectivity();
    const NetworkConnectivity connectivity = co_await std::move(checking);
    // Being offline settles the answer without reading the user row.
    if (connectivity == NetworkConnectivity::none) {
        co_return false;
    }
    QCoro::Task<DbResult<UserDao::CurrentUser>> reading = database().userDao().getUserInfo();
    const DbResult<UserDao::CurrentUser> user = co_await std::move(reading);
    // A failed read counts as no permission.
    if (!user.ok()) {
        co_return false;
    }
    co_return canBackupWith(connectivity, user.value());
}

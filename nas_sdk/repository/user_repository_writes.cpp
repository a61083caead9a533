// The writes of the signed-in state that screens ask for besides sign-in and sign-out: the change
// of device, the emptied session cookies and the records the account pages read afresh.
#include "nas_sdk/repository/user_repository.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/cookie_manager.h"

// The sign-out must finish before the new row is stored, as it clears the current row and would
// otherwise remove the new one. After the first wait only `next` and the database are used, so no
// life ticket is taken; a later step that reads a member would need one.
QCoro::Task<bool> UserRepository::switchDevice(SdkUserInfo next)
{
    QCoro::Task<> signingOut = logout();
    co_await std::move(signingOut);
    QCoro::Task<DbResult<qint64>> storing = database().userDao().login(std::move(next));
    const DbResult<qint64> stored = co_await std::move(storing);
    if (!stored.ok()) {
        Log::e(QStringLiteral("switch: the new user could not be stored: ") + stored.error().toString());
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> UserRepository::resetCookies()
{
    QCoro::Task<bool> storing = CookieManager::setCookies(nlohmann::ordered_json::object());
    co_return co_await std::move(storing);
}

QCoro::Task<bool> UserRepository::updateStoredUser(SdkUserInfo info)
{
    // Leaves userInfo_ alone: when the record belongs to the current row, the new value comes back
    // through the watch.
    QCoro::Task<DbResult<void>> storing = database().userDao().updateUserInfo(std::move(info));
    const DbResult<void> stored = co_await std::move(storing);
    if (!stored.ok()) {
        Log::e(QStringLiteral("account: the fresh user record could not be stored: ") + stored.error().toString());
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> UserRepository::storeCurrentUser(SdkUserInfo info)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // Copies `info`, so it has to stand before the move into the write below. Readers of userInfo
    // see the new user while the write is still under way.
    setUserInfo(info);
    QCoro::Task<DbResult<qint64>> storing = database().userDao().login(std::move(info));
    const DbResult<qint64> stored = co_await std::move(storing);
    if (!stored.ok()) {
        Log::e(QStringLiteral("account: the fresh user could not be stored as current: ") + stored.error().toString());
        co_return false;
    }
    // Gives false also when the row was stored but the repository ended during the write, so true
    // tells the caller that both hold.
    co_return static_cast<bool>(alive);
}

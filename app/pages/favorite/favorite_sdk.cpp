/*
 * Loads the favourites and removes single ones, publishing the result through favoriteList and
 * isLoaded. Each coroutine takes a ticket before its first wait and touches no member afterwards
 * unless the ticket still holds. The counter loads_ tells whether an answer is still wanted.
 */
#include "app/pages/favorite/favorite_sdk.h"

#include "nas_core/error/error_extension.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/log/log.h"

FavoriteSdk::FavoriteSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    services_.prompts = services_.prompts.withDefaults();
    if (!services_.getAll) {
        services_.getAll = [] { return NasMisc::getAllShortcut(); };
    }
    if (!services_.remove) {
        services_.remove = [](QList<qint64> ids) { return NasMisc::removeFromShortcut(std::move(ids)); };
    }
}

QCoro::Task<> FavoriteSdk::getFavoriteList()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const quint64 load = ++loads_;
    auto asking = services_.getAll();
    const auto answer = co_await std::move(asking);
    // If load 2 starts while load 1 is waiting, the answer to load 1 finds 1 against 2 and is
    // dropped.
    if (!alive || load != loads_) {
        co_return;
    }
    if (!answer.status) {
        Log::e(QStringLiteral("getFavoriteList: ") + ErrorExtension::getErrorCode(answer.msg));
        co_return;
    }
    favoriteList.assign(answer.data.list());
}

QCoro::Task<> FavoriteSdk::refresh()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto loading = getFavoriteList();
    co_await std::move(loading);
    if (alive) {
        // Set after a failed load too, so the page stops waiting and can show its empty state.
        isLoaded.set(true);
    }
}

QCoro::Task<> FavoriteSdk::removeFavorite(qint64 shortcutId)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto removing = services_.remove(QList<qint64> {shortcutId});
    const SdkDummyResponse answer = co_await std::move(removing);
    if (!alive) {
        co_return;
    }
    if (!answer.status) {
        Log::e(QStringLiteral("removeFromShortcut: ") + answer.msg);
        services_.prompts.toast(ErrorExtension::getErrorCode(answer.msg));
        co_return;
    }
    ++loads_; // a list asked for before the removal would bring the entry back
    // The entry is taken out locally, without asking the device for the list again.
    QList<SdkShortcutItem> kept = favoriteList.values();
    kept.removeIf([shortcutId](const SdkShortcutItem& item) { return item.id() == shortcutId; });
    favoriteList.assign(std::move(kept));
    services_.prompts.toast(nas_file_manager::t().poster().removedSuccessfully());
}

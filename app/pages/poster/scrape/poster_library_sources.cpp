/*
 * Supplies the callback with which a cloud drive removes its own sources from the media library.
 * The callback runs a coroutine that lists the sources, collects the ids of one storage type,
 * removes them in one request and then lets the library's controller reload its list.
 */
#include "app/pages/poster/scrape/poster_library_sources.h"

#include "app/pages/poster/poster_sdk.h"
#include "nas_sdk/api/media/nas_poster.h"
#include "nas_sdk/log/log.h"

namespace PosterLibrarySources {

namespace {

// Both parameters are taken by value because the coroutine frame must keep them across the
// suspensions.
QCoro::Task<bool> removeOf(std::function<std::shared_ptr<PosterWallSdk>()> wallNow, QString panType)
{
    auto listing = NasPoster::getScrapeList();
    const auto sources = co_await std::move(listing);
    if (!sources.status) {
        co_return false;
    }
    QList<qint64> ids;
    for (const SdkScrapeListData& source : sources.data) {
        // Entries with a negative task id are left out of the request.
        if (source.storageType() == panType && source.taskId() >= 0) {
            ids.append(source.taskId());
        }
    }
    if (ids.isEmpty()) {
        co_return true;
    }
    auto removing = NasPoster::removeScrape(ids);
    const auto removed = co_await std::move(removing);
    if (!removed.status) {
        Log::i(QStringLiteral("library sources of %1 not removed: %2").arg(panType, removed.msg));
        co_return false;
    }
    // The controller is looked up only after the removal, so one created meanwhile is found. The
    // local shared_ptr keeps it alive during the reload, whose outcome doesn't change the result.
    if (const std::shared_ptr<PosterWallSdk> wall = wallNow ? wallNow() : nullptr) {
        auto reloading = wall->getScrapeList();
        co_await std::move(reloading);
    }
    co_return true;
}

} // namespace

CloudSdk::RemoveLibrarySources remover(std::function<std::shared_ptr<PosterWallSdk>()> wallNow)
{
    return [wallNow = std::move(wallNow)](QString panType) { return removeOf(wallNow, std::move(panType)); };
}

} // namespace PosterLibrarySources

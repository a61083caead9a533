/*
 * Loads the shared items page by page into the base list and cancels shares. loadData starts over
 * or fetches a given page, loadMore appends the next one, and refresh wraps loadData(0) to mark
 * the first showing as done. The counter loads_ ties each list answer to the newest loadData, and
 * the life guard stops a resumed coroutine from touching a destroyed object.
 */
#include "app/pages/share/share_view_model.h"

#include "app/pages/file/share_events.h"
#include "nas_core/error/error_extension.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/library/nas_share.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

ShareViewModel::ShareViewModel(Services services, QObject* parent)
    : QObject(parent)
    , BaseListViewModel<SdkShareListItem>(sharePageSize)
    , services_(std::move(services))
{
    services_.prompts = services_.prompts.withDefaults();
    if (!services_.getList) {
        services_.getList = [](int page, int size) { return NasShare::getShareFileList(page, size); };
    }
    if (!services_.removeFromShare) {
        services_.removeFromShare = [](QString path) { return NasShare::removeFromShare(path); };
    }
}

QCoro::Task<bool> ShareViewModel::loadData(int page)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const quint64 load = ++loads_;
    // Releases the flag for a loadMore that this load outdates, as that one returns early without
    // resetting it.
    loadingMore_ = false;
    setIsRefreshing(true);
    setHasMore(true);
    auto asking = services_.getList(page, sharePageSize);
    const SdkResponse<QList<SdkShareListItem>> answer = co_await std::move(asking);
    // The refreshing state is left on here on purpose of order: the newer load set it too and
    // clears it when its own answer comes.
    if (!alive || load != loads_) {
        co_return false; // a newer load took over: this answer is older than the list
    }
    setIsRefreshing(false);
    loadFailed.set(!answer.status);
    failureText.set(answer.status ? QString() : ErrorExtension::getErrorCode(answer.msg));
    const QList<SdkShareListItem> received = answer.status ? answer.data : QList<SdkShareListItem>();
    applyPage(page, received);
    co_return true;
}

QCoro::Task<> ShareViewModel::loadMore()
{
    if (!hasMore() || isRefreshing() || loadingMore_) {
        co_return;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    // Only read, not raised, so a loadData started during the wait wins and this page is dropped
    // instead of being appended to a fresh list.
    const quint64 load = loads_;
    const int next = nextPage();
    loadingMore_ = true;
    auto asking = services_.getList(next, sharePageSize);
    const SdkResponse<QList<SdkShareListItem>> answer = co_await std::move(asking);
    if (!alive || load != loads_) {
        co_return;
    }
    loadingMore_ = false;
    const QList<SdkShareListItem> received = answer.status ? answer.data : QList<SdkShareListItem>();
    if (answer.status) {
        applyPage(next, received);
    } else {
        // Stops further requests while keeping the items shown; the next loadData sets it back to
        // true.
        setHasMore(false);
    }
}

QCoro::Task<> ShareViewModel::refresh()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto loading = loadData(0);
    const bool applied = co_await std::move(loading);
    // A failed answer also counts as applied, so isLoaded turns true and loadFailed tells the two
    // outcomes apart. An outdated load leaves isLoaded to the newer one.
    if (alive && applied) {
        isLoaded.set(true);
    }
}

QCoro::Task<bool> ShareViewModel::cancelShare(SdkShareListItem item)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const QString path = item.absolute_path();
    auto removing = services_.removeFromShare(path);
    const SdkDummyResponse answer = co_await std::move(removing);
    if (!alive) {
        co_return false;
    }
    if (!answer.status) {
        services_.prompts.toast(ErrorExtension::getErrorCode(answer.msg));
        co_return false;
    }
    QList<SdkShareListItem> kept = data();
    // Works on the list as it is after the wait and matches by path, so a reload in between does
    // no harm and an item already gone removes nothing.
    kept.removeIf([&path](const SdkShareListItem& entry) { return entry.absolute_path() == path; });
    setData(std::move(kept));
    NasEventBus::fire(FileRemoveShare());
    services_.prompts.toast(nas_file_manager::t().common().successfullyCancelSharing());
    co_return true;
}

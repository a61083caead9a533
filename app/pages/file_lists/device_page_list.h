#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/model/base_list_view_model.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <utility>

// A device list read page by page (recent entries, the recycle bin, search results).
//
// loadData(p) reloads pages 0..p one after the other and then replaces the whole list, so a
// reload after three pages has neither duplicates nor entries the device no longer holds.
// loadMore() appends the page after the last one. Every start of a load makes the answers of
// the reloads before it stale, and a reload makes a running loadMore stale: their answers are
// dropped, so a late page never lands in a newer list. loadMore does nothing while a reload or
// another loadMore runs.
// A page shorter than the page size ends the list; a failed page counts as an empty one.
// UI thread only; the fetch must not throw.
template <class T>
class DevicePageList final : public BaseListViewModel<T> {
public:
    using Page = SdkResponse<SdkTotalList<T>>;
    using Fetch = std::function<QCoro::Task<Page>(int page, int size)>;

    DevicePageList(int pageSize, Fetch fetch)
        : BaseListViewModel<T>(pageSize)
        , fetch_(std::move(fetch))
    {
    }

    bool isLoadingMore() const { return loadingMore_; }

    // True when the answers were applied (no newer load started meanwhile).
    QCoro::Task<bool> loadData(int lastPage)
    {
        const LifeGuard::Ticket alive = guard_.ticket();
        const quint64 load = ++loads_;
        loadingMore_ = false;
        this->setIsRefreshing(true);
        this->setHasMore(true);
        QList<T> entries;
        bool more = true;
        int reached = 0;
        for (int page = 0; page <= std::max(0, lastPage); ++page) {
            auto asking = fetch_(page, this->pageSize());
            const Page answer = co_await std::move(asking);
            if (!alive || load != loads_) {
                co_return false;
            }
            const QList<T> received = answer.status ? answer.data.list() : QList<T>();
            entries.append(received);
            reached = page;
            more = received.size() >= this->pageSize();
            if (!more) {
                break;
            }
        }
        // The first page never ends the paging on its own: scrolling to the end asks once more.
        this->setPage(reached);
        this->setHasMore(reached == 0 ? true : more);
        this->setIsRefreshing(false);
        this->setData(std::move(entries));
        // Whichever load lands, the list is loaded: a reload that overtook the first refresh
        // (a change reported while it ran) must not leave the page waiting for it.
        isLoaded.set(true);
        co_return true;
    }

    // The first showing, a pull-down, the refresh button, F5: page 0, then isLoaded.
    QCoro::Task<> refresh()
    {
        auto loading = loadData(0);
        co_await std::move(loading);
    }

    // "The last page" again: pages 0..page.
    QCoro::Task<> reloadLoaded()
    {
        auto loading = loadData(this->page());
        co_await std::move(loading);
    }

    // Appends the next page; a failed or short page ends the list.
    QCoro::Task<> loadMore()
    {
        if (!this->hasMore() || this->isRefreshing() || loadingMore_) {
            co_return;
        }
        const LifeGuard::Ticket alive = guard_.ticket();
        const quint64 load = loads_;
        const int page = this->nextPage();
        loadingMore_ = true;
        auto asking = fetch_(page, this->pageSize());
        const Page answer = co_await std::move(asking);
        if (!alive || load != loads_) {
            co_return; // gone, or a reload took over (and cleared the flag)
        }
        loadingMore_ = false;
        const QList<T> received = answer.status ? answer.data.list() : QList<T>();
        if (answer.status) {
            QList<T> merged = this->data();
            merged.append(received);
            this->setPage(page);
            this->setData(std::move(merged));
        }
        this->setHasMore(received.size() >= this->pageSize());
    }

    // Empties the list at once and drops the answers of running loads.
    void clear()
    {
        ++loads_;
        loadingMore_ = false;
        this->setIsRefreshing(false);
        this->setPage(0);
        this->setHasMore(true);
        this->setData({});
    }

    // Replaces the loaded entries (a local filter); paging stays as it is.
    void replaceEntries(QList<T> entries) { this->setData(std::move(entries)); }

    // True once a reload of the first pages has been applied (the empty state may show).
    ObservableValue<bool> isLoaded {false};

private:
    Fetch fetch_;
    quint64 loads_ = 0;
    bool loadingMore_ = false;
    LifeGuard guard_;
};

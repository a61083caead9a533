#pragma once

#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <algorithm>
#include <memory>
#include <vector>

// One page of a paged list.
template <class T>
struct PageItemState {
    QList<T> items;        // of the last successful fetch
    bool needsLoad = true; // until fetched successfully; again after a failure or reloadAll
    bool loading = false;  // while its fetch runs
};

// The loader behind the paged lists: pages fetched one after another through loadData(), the
// merged items of all pages published as one observable list, and noMore telling whether the
// last page fetched came back short. A failing page (loadData throws) keeps its old items and is
// fetched again next time. Fetches may overlap (a reload while one runs): a page being fetched
// is not fetched twice, a page dropped by a later reload is not published, and each fetch
// publishes the pages held at its end once. UI thread only.
template <class T>
class PageState {
public:
    using Page = PageItemState<T>;

    explicit PageState(int pageSize)
        : pageSize_(std::max(1, pageSize))
    {
    }
    PageState(const PageState&) = delete;
    PageState& operator=(const PageState&) = delete;
    virtual ~PageState() = default;

    int pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const Page& page(int index) const { return *pages_.at(static_cast<std::size_t>(index)); }

    ObservableValue<bool>& noMore() { return noMore_; }
    const ObservableValue<bool>& noMore() const { return noMore_; }
    ObservableList<T>& items() { return items_; }
    const ObservableList<T>& items() const { return items_; }

    // Keeps pages 0..page (appending one page when `page` is past the end) and fetches them all.
    QCoro::Task<> reload(int page)
    {
        const int wanted = std::max(0, page);
        if (wanted < pageCount()) {
            pages_.resize(static_cast<std::size_t>(wanted) + 1);
        } else {
            pages_.push_back(std::make_shared<Page>());
        }
        auto fetching = fetch(true);
        co_await std::move(fetching);
    }

    // Fetches every page held again.
    QCoro::Task<> reloadAll()
    {
        for (const auto& held : pages_) {
            held->needsLoad = true;
        }
        auto fetching = fetch(false);
        co_await std::move(fetching);
    }

protected:
    // The items of one page (0-based). May throw; the page then counts as failed.
    virtual QCoro::Task<QList<T>> loadData(int page, bool force) = 0;

    // Publishes the pages: by default their items concatenated in page order.
    virtual void reloadFinished()
    {
        QList<T> merged;
        for (const auto& held : pages_) {
            merged.append(held->items);
        }
        items_.assign(std::move(merged));
    }

    const std::vector<std::shared_ptr<Page>>& pages() const { return pages_; }

private:
    QCoro::Task<> fetch(bool force)
    {
        const LifeGuard::Ticket alive = guard_.ticket();
        bool endCandidate = false;
        // The index is re-checked against the current pages after every wait: a reload during
        // the wait may have dropped pages.
        for (std::size_t index = 0; index < pages_.size(); ++index) {
            const std::shared_ptr<Page> current = pages_[index];
            if ((!current->needsLoad && !force) || current->loading) {
                continue;
            }
            current->loading = true;
            bool succeeded = false;
            QList<T> loaded;
            try {
                auto loading = loadData(static_cast<int>(index), force);
                loaded = co_await std::move(loading);
                succeeded = true;
            } catch (...) {
                // The page stays as it was and is fetched again next time.
            }
            if (!alive) {
                co_return;
            }
            current->loading = false;
            const bool stillHeld = index < pages_.size() && pages_[index] == current;
            if (succeeded) {
                current->items = std::move(loaded);
                current->needsLoad = false;
                if (stillHeld) {
                    endCandidate = current->items.size() < pageSize_;
                }
            } else {
                current->needsLoad = true;
            }
            if (!stillHeld) {
                break;
            }
        }
        noMore_.set(endCandidate);
        reloadFinished();
    }

    int pageSize_;
    std::vector<std::shared_ptr<Page>> pages_;
    ObservableValue<bool> noMore_ {false};
    ObservableList<T> items_;
    LifeGuard guard_;
};

/*
 * Runs a search and keeps its pages, its submitted text and the selection together. Every load
 * goes through the paged list, whose fetch callback reads the submitted text, so that text has to
 * be set before a load starts. After a load the list is filtered again, since fresh pages can
 * bring the hidden folders back. The selection is held as paths rather than records, and is
 * matched against the list only when the records are asked for.
 */
#include "app/pages/search/search_sdk.h"

#include "nas_sdk/api/library/nas_es.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/util/worker_context.h"

namespace {
bool isChatAssistantFolder(const SdkSearchFileItem& result)
{
    const QString name = result.getString("file_name");
    return name == QStringLiteral("微信备份机器人") || name == QStringLiteral("ZUVevo");
}
} // namespace

// The fetch callback looks up `services_.search` when a page is requested, not when it is built,
// so the default installed in the body below is the one it finds.
SearchSdk::SearchSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , list_(pageSize, [this](int page, int) {
        // Read when each page is asked for: an older search's pages are dropped by the list.
        return services_.search(submitted_, page);
    })
{
    if (!services_.search) {
        services_.search = [](QString q, int page) { return NasES::file(q, page); };
    }
    if (!services_.isCountryCN) {
        services_.isCountryCN = [] {
            const auto strategy = WorkerContext::current().instances().find<StrategyModel>();
            return strategy != nullptr && strategy->isCountryCN();
        };
    }
}

void SearchSdk::dropHiddenFolders()
{
    if (services_.isCountryCN()) {
        return;
    }
    QList<SdkSearchFileItem> kept = list_.data();
    // The list is replaced only when something was taken out, so an unaffected load causes no
    // second update.
    const auto removed = kept.removeIf(isChatAssistantFolder);
    if (removed > 0) {
        list_.replaceEntries(std::move(kept));
    }
}

QCoro::Task<> SearchSdk::loadData(int page, QString q)
{
    // Taken before the first suspension: the controller may be gone when the answer arrives, so
    // `alive` is tested before any member is touched.
    const LifeGuard::Ticket alive = guard_.ticket();
    submitted_ = std::move(q);
    auto loading = list_.loadData(page);
    const bool applied = co_await std::move(loading);
    if (alive && applied) {
        dropHiddenFolders();
    }
}

QCoro::Task<> SearchSdk::submit(QString text)
{
    selectedPaths.set({});
    // `text` is copied here and moved only in the loadData call below, so this order matters.
    query.set(text);
    list_.clear();
    auto loading = loadData(0, std::move(text));
    co_await std::move(loading);
}

QCoro::Task<> SearchSdk::loadMore()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (list_.getCount() == 0) {
        co_return; // an empty list offers no load-more
    }
    const qsizetype before = list_.getCount();
    auto loading = list_.loadMore();
    co_await std::move(loading);
    // An unchanged count means no page was added, and the filter has nothing new to look at.
    if (alive && list_.getCount() != before) {
        dropHiddenFolders();
    }
}

void SearchSdk::reset()
{
    query.set({});
    submitted_.clear();
    list_.clear();
}

QCoro::Task<> SearchSdk::reloadAll()
{
    // The selection stays as it was, so it may name paths that the reloaded list no longer holds.
    auto loading = loadData(list_.page(), submitted_);
    co_await std::move(loading);
}

void SearchSdk::setSelected(const QString& path, bool selected)
{
    QStringList paths = selectedPaths.value();
    if (selected && !paths.contains(path)) {
        paths.append(path);
    } else if (!selected) {
        paths.removeAll(path);
    }
    selectedPaths.set(std::move(paths));
}

SearchSdk::SelectAll SearchSdk::selectAllState() const
{
    const auto selected = selectedPaths.value().size();
    if (selected == 0) {
        return SelectAll::none;
    }
    return selected == list_.getCount() ? SelectAll::all : SelectAll::partly;
}

void SearchSdk::tapSelectAll()
{
    // A partial selection is cleared too. With 10 results, 2 of them system folders, the first tap
    // selects 8, the state is `partly`, and the next tap empties it.
    if (selectAllState() != SelectAll::none) {
        selectedPaths.set({});
        return;
    }
    QStringList paths;
    for (const SdkSearchFileItem& result : list_.data()) {
        if (!result.getBool("is_sys_dir") && !result.getBool("is_usb")) {
            paths.append(result.getString("absolute_path"));
        }
    }
    selectedPaths.set(std::move(paths));
}

QList<SdkSearchFileItem> SearchSdk::selectedResults() const
{
    // A local copy, so that `begin` and `end` belong to the same list throughout the search.
    const QList<SdkSearchFileItem> results = list_.data();
    QList<SdkSearchFileItem> selected;
    for (const QString& path : selectedPaths.value()) {
        const auto found = std::find_if(results.begin(), results.end(),
            [&path](const SdkSearchFileItem& result) { return result.getString("absolute_path") == path; });
        // Selected paths that are no longer in the list are skipped.
        if (found != results.end()) {
            selected.append(*found);
        }
    }
    return selected;
}

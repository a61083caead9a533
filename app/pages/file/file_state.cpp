/*
 * Loads a folder page by page and shows the pages as one sorted list. A load marks pages,
 * fetchPending hands them to parallel workers, fetchOne stores each answer with its sort keys, and
 * applyPending brings the changed pages into rows_, from which publish fills items. rows_ holds
 * just page and index numbers, so rows must be dropped or rebuilt when their page's entries change
 * or the page goes. A new sort order rebuilds the rows without a fetch. The object can be
 * destroyed during a wait, so coroutines test a guard ticket before using members again.
 */
#include "app/pages/file/file_state.h"

#include "app/pages/file/file_sdk.h"
#include "app/pages/file/usb_model.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <algorithm>
#include <exception>
#include <iterator>

FileState::FileState(QString folderPath, int pageSize, Services services, QObject* parent)
    : QObject(parent)
    , path(std::move(folderPath))
    , pageSize_(std::max(1, pageSize))
    , services_(std::move(services))
{
    if (!services_.fetch) {
        services_.fetch = [](QString folder, qint64 size, qint64 page) { return NasFS::fileGet(folder, size, page); };
    }
    if (!services_.toast) {
        services_.toast = [](const QString& text, std::chrono::milliseconds time) { showQueuedToast(text, time); };
    }
    if (!services_.switches) {
        // Held weakly, so the state does not keep the model alive; once it is gone the default
        // switches apply.
        std::weak_ptr<StrategyModel> strategy = WorkerContext::current().instances().find<StrategyModel>();
        services_.switches = [strategy] {
            FileEntryRules::Switches switches;
            if (const auto model = strategy.lock()) {
                switches.ipc = model->isIPCEnable();
                switches.countryZh = model->isCountryCN();
            }
            return switches;
        };
    }
    Clock& clock = services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
    refreshTimer_ = clock.createTimer();
    refreshTimer_->setCallback([this] {
        // A load may have begun while the timer ran; the flag then stays up and that load's own
        // end starts the timer again.
        if (inFlight_ == 0) {
            refreshing.set(false);
        }
    });
    if (FileSdk* sdk = services_.sdk.data()) {
        subscriptions_.push_back(connect(&sdk->orderItem, &Observable::changed, this, &FileState::reloadFinished));
        subscriptions_.push_back(connect(&sdk->isDesc, &Observable::changed, this, &FileState::reloadFinished));
    }
}

FileState::~FileState() = default;

FileEntryRules::Switches FileState::switches() const
{
    return services_.switches();
}

QCoro::Task<QList<SdkFileItem>> FileState::loadData(int page)
{
    auto loading = loadPage(page);
    const LoadedPage loaded = co_await std::move(loading);
    co_return loaded.entries;
}

// Fetches one page and leaves out unusable and hidden entries. A refused answer shows a toast and
// comes back as a default LoadedPage, not as an exception.
QCoro::Task<FileState::LoadedPage> FileState::loadPage(int page)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    ++inFlight_;
    refreshing.set(true);
    auto asking = services_.fetch(path, pageSize_, page);
    const auto answer = co_await std::move(asking);
    if (!alive) {
        co_return LoadedPage {};
    }
    --inFlight_;
    if (!answer.status) {
        resetRefresh();
        const bool missing = answer.msg == QLatin1String("MSG_NOTFOUND");
        services_.toast(missing ? nas_file_manager::t().mine().fileDoesNotExist() : ErrorExtension::getErrorCode(answer.msg),
            failureToastTime);
        co_return LoadedPage {};
    }
    const FileEntryRules::Switches shown = switches();
    QList<SdkFileItem> kept;
    QList<SdkFileItem> usbRows;
    kept.reserve(std::min<qsizetype>(answer.data.size(), pageSize_));
    int skipped = 0;
    for (const SdkFileItem& entry : answer.data) {
        // Skipped entries count towards the page too: with a page size of 100 and 130 entries
        // sent, the first 100 are looked at and 30 are left out, however many of the 100 were
        // hidden.
        if (kept.size() + skipped >= pageSize_) {
            Log::e(QStringLiteral("FileState %1: page %2 held more than %3 entries; the rest is left out")
                       .arg(path).arg(page).arg(pageSize_));
            break;
        }
        if (const QString reason = FileEntryRules::unusableReason(entry); !reason.isEmpty()) {
            Log::e(QStringLiteral("FileState %1: an entry is left out: %2").arg(path, reason));
            ++skipped;
            continue;
        }
        if (FileEntryRules::hiddenBySwitches(entry, shown)) {
            ++skipped;
            continue;
        }
        kept.append(entry);
        if (entry.isUSB() || entry.getBool("is_edisk")) {
            usbRows.append(entry);
        }
    }
    FileSdk* sdk = services_.sdk.data();
    if (!usbRows.isEmpty() && sdk != nullptr && sdk->usbModel() != nullptr) {
        // This copy keeps the USB model alive during the wait, even if the controller holding it
        // is destroyed.
        const std::shared_ptr<UsbModel> usb = sdk->usbModel();
        try {
            auto loading = usb->loadData();
            co_await std::move(loading);
            if (!alive) {
                co_return LoadedPage {};
            }
            FileEntryRules::applyUsbLabels(usbRows, usb->usbPartList.values());
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("FileState %1: USB labels: %2").arg(path, QString::fromUtf8(error.what())));
        }
    }
    resetRefresh();
    // A page that came back shorter only because entries were left out does not end the list.
    const int received = static_cast<int>(kept.size()) + skipped;
    co_return LoadedPage {std::move(kept), received};
}

void FileState::resetRefresh()
{
    refreshTimer_->start(refreshLinger, false);
}

void FileState::resetExclude()
{
    isAllSelect = false;
    excludeFileName.set({});
    Log::i(QStringLiteral("FileState %1: isAllSelect false, excludeFileName cleared").arg(path));
}

void FileState::select(const QString& absolutePath, bool chosen)
{
    QSet<QString> next = selected.value();
    if (chosen) {
        next.insert(absolutePath);
    } else {
        next.remove(absolutePath);
    }
    selected.set(std::move(next));
}

void FileState::clearSelection()
{
    selected.set({});
}

void FileState::close()
{
    for (const QMetaObject::Connection& subscription : subscriptions_) {
        disconnect(subscription);
    }
    subscriptions_.clear();
}

// Reloads pages 0 to `page` and forgets those after it; a number past the end adds one new page
// instead. With 4 pages, reload(1) keeps and fetches 0 and 1, while reload(4) and reload(9) both
// append a page at index 4.
QCoro::Task<> FileState::reload(int page)
{
    const int wanted = std::max(0, page);
    if (wanted < pageCount()) {
        pages_.resize(static_cast<std::size_t>(wanted) + 1);
        // Rows and pending numbers of the dropped pages must go with them, since both are used as
        // indexes into pages_.
        dropRowsFrom(wanted + 1);
        pendingPages_.erase(pendingPages_.upper_bound(wanted), pendingPages_.end());
        for (const auto& held : pages_) {
            held->needsLoad = true;
        }
    } else {
        pages_.push_back(std::make_shared<Page>());
    }
    auto fetching = fetchPending();
    co_await std::move(fetching);
}

QCoro::Task<> FileState::loadMore()
{
    auto loading = reload(pageCount());
    co_await std::move(loading);
}

QCoro::Task<> FileState::reloadAll()
{
    for (const auto& held : pages_) {
        held->needsLoad = true;
    }
    auto fetching = fetchPending();
    co_await std::move(fetching);
}

QCoro::Task<> FileState::fetchPending()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto queue = std::make_shared<Queue>();
    for (const auto& held : pages_) {
        if (held->needsLoad) {
            // Cleared as the page is queued, so a second fetchPending running meanwhile does not
            // queue it again.
            held->needsLoad = false;
            queue->push_back(held);
        }
    }
    std::vector<QCoro::Task<>> workers;
    const int count = std::min<int>(maxParallelPages, static_cast<int>(queue->size()));
    // A QCoro task starts running when it is called, so these workers fetch side by side; the loop
    // below just waits for all of them.
    for (int worker = 0; worker < count; ++worker) {
        auto running = fetchWorker(queue);
        workers.push_back(std::move(running));
    }
    for (auto& running : workers) {
        co_await std::move(running);
    }
    if (alive) {
        applyPending();
    }
}

// Pending numbers can also come from another fetch that overlaps this one; the first to end
// publishes them all.
void FileState::applyPending()
{
    std::vector<int> changed;
    for (const int page : pendingPages_) {
        if (page < pageCount() && pages_[static_cast<std::size_t>(page)]->loaded) {
            changed.push_back(page);
        }
    }
    pendingPages_.clear();
    if (changed.empty()) {
        return;
    }
    if (changed.size() == 1) {
        // A new page (load more) or one page again: merged into what is shown.
        dropRowsOf(changed.front());
        mergePage(changed.front());
        publish();
        return;
    }
    // Many pages at once (a reload): one sort beats merging each of them.
    reloadFinished();
}

// The workers share one queue and each takes the next page when it is done with its last, so a
// slow page holds up just one of them.
QCoro::Task<> FileState::fetchWorker(std::shared_ptr<Queue> queue)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    while (alive && !queue->empty()) {
        std::shared_ptr<Page> next = queue->front();
        queue->pop_front();
        auto fetching = fetchOne(std::move(next));
        co_await std::move(fetching);
    }
}

QCoro::Task<> FileState::fetchOne(std::shared_ptr<Page> page)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const int index = indexOf(page.get());
    if (index < 0) {
        co_return; // dropped by a reload before its turn
    }
    // Numbers this request so that a late answer can be told apart: if request 2 starts while 1 is
    // out, the answer to 1 finds `requested` at 2 and is discarded.
    const quint64 ticket = ++page->requested;
    ++page->inFlight;
    LoadedPage loaded;
    bool succeeded = false;
    try {
        auto loading = loadPage(index);
        loaded = co_await std::move(loading);
        succeeded = true;
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("FileState %1: page %2: %3").arg(path).arg(index).arg(QString::fromUtf8(error.what())));
    } catch (...) {
        Log::e(QStringLiteral("FileState %1: page %2 failed").arg(path).arg(index));
    }
    if (!alive) {
        co_return;
    }
    --page->inFlight;
    const int now = indexOf(page.get());
    if (ticket != page->requested || now < 0) {
        co_return; // a newer request of the page decides, or the page was dropped
    }
    if (!succeeded) {
        // Marked again so that the next fetchPending retries the page; its earlier entries stay in
        // place.
        page->needsLoad = true;
        co_return;
    }
    page->items = std::move(loaded.entries);
    page->keys.clear();
    page->keys.reserve(static_cast<std::size_t>(page->items.size()));
    for (const SdkFileItem& entry : page->items) {
        page->keys.push_back(FileEntrySortKey::of(entry));
    }
    page->loaded = true;
    // Just the last page can tell whether the list ends: with a page size of 50, receiving 50
    // leaves more to come and receiving 49 does not.
    if (now == pageCount() - 1) {
        noMore.set(loaded.received < pageSize_);
    }
    // Published once the fetch that asked for it ends; until then the rows shown keep the
    // page's earlier entries out of every comparison.
    pendingPages_.insert(now);
}

// Found by address, so a dropped page gives -1 even when a new page has taken its number.
int FileState::indexOf(const Page* page) const
{
    for (std::size_t index = 0; index < pages_.size(); ++index) {
        if (pages_[index].get() == page) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

bool FileState::RowOrder::operator()(const Row& a, const Row& b) const
{
    const auto& pages = state->pages_;
    const int compared = compareFileEntries(pages[static_cast<std::size_t>(a.page)]->keys[static_cast<std::size_t>(a.index)],
        pages[static_cast<std::size_t>(b.page)]->keys[static_cast<std::size_t>(b.index)], order, desc);
    if (compared != 0) {
        return compared < 0;
    }
    // Ties go by page and place, so no two rows are equal: std::sort can be used although it is
    // not stable, and equal entries keep the order the pages gave them.
    return a.page != b.page ? a.page < b.page : a.index < b.index;
}

FileState::RowOrder FileState::rowOrder() const
{
    const FileSdk* sdk = services_.sdk.data();
    return RowOrder {this, sdk != nullptr ? sdk->orderItem.value() : OrderItem::createTime,
        sdk != nullptr ? sdk->isDesc.value() : true};
}

void FileState::mergePage(int page)
{
    const Page& held = *pages_[static_cast<std::size_t>(page)];
    if (!held.loaded) {
        return;
    }
    std::vector<Row> added;
    added.reserve(held.keys.size());
    for (std::size_t index = 0; index < held.keys.size(); ++index) {
        added.push_back(Row {page, static_cast<int>(index)});
    }
    const auto less = rowOrder();
    // The bisection below relies on this order: a row's place is never before the previous one's,
    // so each search can go on from `from`.
    std::sort(added.begin(), added.end(), less);
    // A page is small beside the list: each of its rows finds its place by bisection, and the
    // rows between two places are copied over in one run.
    std::vector<Row> merged;
    merged.reserve(rows_.size() + added.size());
    auto from = rows_.cbegin();
    for (const Row& row : added) {
        const auto at = std::upper_bound(from, rows_.cend(), row, less);
        merged.insert(merged.end(), from, at);
        merged.push_back(row);
        from = at;
    }
    merged.insert(merged.end(), from, rows_.cend());
    rows_ = std::move(merged);
}

// Needed before a page is merged again: its old rows would show entries twice, or point past the
// end if the page came back shorter.
void FileState::dropRowsOf(int page)
{
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [page](const Row& row) { return row.page == page; }),
        rows_.end());
}

void FileState::dropRowsFrom(int firstDroppedPage)
{
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [firstDroppedPage](const Row& row) {
        return row.page >= firstDroppedPage;
    }), rows_.end());
}

// Rebuilds the rows from all loaded pages, so pages still waiting to be published are included and
// their marks can be cleared.
void FileState::reloadFinished()
{
    pendingPages_.clear();
    rows_.clear();
    for (int page = 0; page < pageCount(); ++page) {
        const Page& held = *pages_[static_cast<std::size_t>(page)];
        for (std::size_t index = 0; held.loaded && index < held.keys.size(); ++index) {
            rows_.push_back(Row {page, static_cast<int>(index)});
        }
    }
    std::sort(rows_.begin(), rows_.end(), rowOrder());
    publish();
}

// Copies the entries in row order, so rows_ must already match the pages' present entries.
void FileState::publish()
{
    QList<SdkFileItem> merged;
    merged.reserve(static_cast<qsizetype>(rows_.size()));
    for (const Row& row : rows_) {
        merged.append(pages_[static_cast<std::size_t>(row.page)]->items.at(row.index));
    }
    items.assign(std::move(merged));
}

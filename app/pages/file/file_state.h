#pragma once

#include "app/pages/file/file_entry_rules.h"
#include "app/pages/file/file_sort_key.h"
#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <deque>
#include <set>
#include <functional>
#include <memory>
#include <vector>

class Clock;
class ClockTimer;
class FileSdk;

// The loaded content of one device folder as the file manager shows it: the pages fetched so
// far, merged into one list in the order FileSdk sets, with the selection made in the folder.
//
// Paging: reload(n) keeps pages 0..n and fetches them again; reload() past the last page (load
// more) fetches only the new page; reloadAll() fetches every page held. At most four pages are
// asked for at once. Only the newest request of a page is applied, and a page dropped by a
// later reload is not published. A page shorter than the page size ends the list.
//
// Order: each entry's sort keys are made once, when its page arrives. The list is published at
// the end of each fetch: a single new page is sorted and merged into it; a fetch that brought
// several pages (a reload), or a change of the sort key or direction, sorts everything once.
// Entries that compare equal keep their place in the device's order (page, then position).
//
// What the device sends is filtered: the special folders the device's switches hide, entries
// without a path or with hidden control characters in their names (logged), and anything past
// the page size. UI thread only.
class FileState final : public QObject {
    Q_OBJECT

public:
    using Fetch = std::function<QCoro::Task<SdkResponse<QList<SdkFileItem>>>(QString path, qint64 size, qint64 page)>;
    using Toast = std::function<void(const QString& text, std::chrono::milliseconds time)>;
    static constexpr int maxParallelPages = 4;
    static constexpr std::chrono::milliseconds refreshLinger {350};
    static constexpr std::chrono::milliseconds failureToastTime {3000};

    struct Services {
        QPointer<FileSdk> sdk;                   // sort settings and the USB disks; null: newest first, no USB
        // The device's switches that hide special folders; empty: the worker's StrategyModel.
        std::function<FileEntryRules::Switches()> switches;
        Toast toast;                             // empty: the program-wide toast
        Clock* clock = nullptr;                  // null: the worker's
        Fetch fetch;                             // empty: NasFS::fileGet
    };

    FileState(QString path, int pageSize, Services services, QObject* parent = nullptr);
    ~FileState() override;

    const QString path;
    bool isUsb = false;
    bool hasZirUzuM3u8File = false;
    bool hasCameraRecordFile = false;
    bool isAllSelect = false;
    ObservableValue<QSet<QString>> selected {{}, this};
    ObservableValue<QSet<QString>> excludeFileName {{}, this};
    ObservableValue<bool> refreshing {false, this};
    // The merged list the views show, and whether the last page has been reached.
    ObservableList<SdkFileItem> items {this};
    ObservableValue<bool> noMore {false, this};

    int pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }

    QCoro::Task<> reload(int page);
    // The next page only.
    QCoro::Task<> loadMore();
    QCoro::Task<> reloadAll();

    // Sorts every loaded entry again (after a change of the sort settings) and publishes.
    void reloadFinished();
    void resetRefresh();
    void resetExclude();
    bool isSelected(const QString& absolutePath) const { return selected.value().contains(absolutePath); }
    void select(const QString& absolutePath, bool chosen);
    void clearSelection();
    // Ends the subscriptions to the sort settings.
    void close();

    // The device switches in force now.
    FileEntryRules::Switches switches() const;

protected:
    // One page, filtered, with USB rows named after their partitions.
    QCoro::Task<QList<SdkFileItem>> loadData(int page);

private:
    struct Page {
        QList<SdkFileItem> items;
        std::vector<FileEntrySortKey> keys;
        bool loaded = false;
        bool needsLoad = true;
        int inFlight = 0;
        quint64 requested = 0;
    };
    struct LoadedPage {
        QList<SdkFileItem> entries;
        int received = 0; // entries the device sent, those left out included
    };
    struct Row {
        int page;
        int index;
    };
    using Queue = std::deque<std::shared_ptr<Page>>;

    QCoro::Task<LoadedPage> loadPage(int page);
    QCoro::Task<> fetchPending();
    QCoro::Task<> fetchWorker(std::shared_ptr<Queue> queue);
    QCoro::Task<> fetchOne(std::shared_ptr<Page> page);
    void applyPending();
    int indexOf(const Page* page) const;
    // The order of rows now: the sort settings, then the device's order.
    struct RowOrder {
        const FileState* state;
        OrderItem order;
        bool desc;
        bool operator()(const Row& a, const Row& b) const;
    };
    RowOrder rowOrder() const;
    void mergePage(int page);
    void dropRowsOf(int page);
    void dropRowsFrom(int firstDroppedPage);
    void publish();

    int pageSize_;
    Services services_;
    std::vector<std::shared_ptr<Page>> pages_;
    std::vector<Row> rows_;
    std::set<int> pendingPages_; // pages whose new entries are not in rows_ yet
    int inFlight_ = 0;
    std::unique_ptr<ClockTimer> refreshTimer_;
    std::vector<QMetaObject::Connection> subscriptions_;
    LifeGuard guard_;
};

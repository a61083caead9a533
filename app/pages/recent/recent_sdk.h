#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/device_page_list.h"
#include "app/pages/file_lists/list_prompts.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <QList>
#include <QObject>

// The recent page's controller: the device's viewing history, 30 entries a page (the list
// model, `RecentViewModel` in the page's terms), the ticked entries and the two clearing flows.
//
// Ticks are kept by `history_id`, in ticking order, not by row: a reload that puts new entries
// on top leaves the ticks on the entries that were ticked. A reload ("the last page") reloads
// pages 0..page and replaces the list. UI thread only.
class RecentSdk final : public QObject {
    Q_OBJECT

public:
    static constexpr int pageSize = 30;
    using History = DevicePageList<SdkRecentHistoryItem>;

    struct Services {
        History::Fetch getHistory;                                          // empty: NasMisc::getHistory
        std::function<QCoro::Task<SdkDummyResponse>(QList<qint64>)> removeFromHistory; // empty: NasMisc's
        std::function<QCoro::Task<SdkDummyResponse>()> clearHistory;        // empty: NasMisc's
        ListPrompts prompts;
    };

    explicit RecentSdk(Services services = {}, QObject* parent = nullptr);

    History& list() { return list_; }
    const History& list() const { return list_; }


    bool isTicked(qint64 historyId) const { return historyIds.value().contains(historyId); }
    void setTicked(qint64 historyId, bool ticked);

    // "Clear": removes the ticked entries after a confirmation; a toast when none is ticked,
    // the error text when the device refuses (the ticks stay).
    QCoro::Task<> clearTicked();
    // "Clear all browsing history": empties the history after a confirmation.
    QCoro::Task<> clearAll();

    // The ticked entries' ids in ticking order.
    ObservableValue<QList<qint64>> historyIds {{}, this};

private:
    Services services_;
    History list_;
    LifeGuard guard_;
};

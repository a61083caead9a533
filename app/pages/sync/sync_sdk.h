#pragma once

#include "app/pages/sync/sync_merge.h"
#include "nas_core/state/observable_list.h"
#include "nas_sdk/struct/sdk_sync_records.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class DiskRepository;
class UserRepository;

// The controller of the folder sync page: the rows of its table, built by each refresh from
// five answers of the device's sync service (connections, scan events, transfer totals,
// summaries, the folder list), and the poll that refreshes them every 4 s while the page shows.
// It also tells the creation flows the sync status of the signed-in user and how many valid
// disks the device has.
//
// One refresh runs at a time: a tick that comes during one is dropped, and a refresh asked for
// during one (setRefreshPending) runs once right after it. The five reads go out together; a
// failed read leaves its part of the rows as the last good answer had it (connections,
// summaries) or without figures this round (events, totals); a failed folder list leaves the
// rows as they are. When the user's sync status reads "stop" a refresh publishes its rows and
// stops the poll. The poll's timer is this controller's own. UI thread only.
class SyncSdk : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds pollPeriod {4};

    struct Services {
        std::shared_ptr<UserRepository> users;  // null: nobody is signed in
        std::shared_ptr<DiskRepository> disks;  // null: one of its own, loading at once
        Clock* clock = nullptr;                  // null: the worker's
    };
    // The worker's user repository; the rest as null gives.
    static Services defaultServices();

    explicit SyncSdk(Services services, QObject* parent = nullptr);
    ~SyncSdk() override;

    // The folders in the order of the device's list, with the merged keys of the last refresh.
    ObservableList<SdkVerySyncListItem> rows {this};
    // The connection entries of the last good "system/connections", in its order.
    const QList<SdkVerySyncConnectionsSubData>& connections() const { return connections_; }
    std::optional<SdkVerySyncListItem> row(const QString& id) const;

    // One refresh; completes when it (and the one it owed) has ended. Never fails.
    QCoro::Task<> getVerySync();
    // What the page runs each time it shows: a refresh, then the poll unless the service has
    // stopped.
    QCoro::Task<> resume();
    // On a folder made or removed elsewhere: a refresh now, or right after the running one.
    QCoro::Task<> refreshSoon();

    // (Re)starts the poll.
    void startPolling();
    // Stops the poll and forgets an owed refresh; a refresh that runs goes on to its end.
    void stopPolling();
    bool isPolling() const;

    bool isFetching() const { return fetching_; }
    bool refreshPending() const { return pending_; }
    void setRefreshPending() { pending_ = true; }
    // Refreshes that published rows.
    int publishedCount() const { return published_; }

    // The signed-in user's verysync_status ("" without a user); "stop": the device stopped its
    // sync service for lack of space.
    QString syncStatus() const;
    bool isServiceStopped() const;
    // The signed-in user's device user id ("" without a user).
    QString uname() const;
    // How many valid disks the device has (0 until the disk list has come).
    int validDiskCount() const;
    const std::shared_ptr<DiskRepository>& disks() const { return services_.disks; }
    const std::shared_ptr<UserRepository>& users() const { return services_.users; }
    Clock& clock() const;

    // Takes a folder's row out at once (the next refresh confirms it); false without that row.
    bool removeRow(const QString& id);
    // Writes `paused` onto a folder's row and redraws it; false without that row.
    bool setRowPaused(const QString& id, bool paused);

Q_SIGNALS:
    // A refresh ended, whether it published rows or not.
    void refreshEnded();

private:
    struct Reads;
    bool signedIn() const;
    // Builds the rows of one round; false when the folder list failed.
    bool apply(Reads& reads);
    void tick();

    Services services_;
    QList<SdkVerySyncConnectionsSubData> connections_;
    QHash<QString, SdkVerySyncConnectionsSubData> connectionsById_;
    QHash<QString, SdkVerySyncSummaryItemData> summaries_;
    SyncMerge::FolderRates rates_;
    std::unique_ptr<ClockTimer> pollTimer_;
    bool fetching_ = false;
    bool pending_ = false;
    int published_ = 0;
};

/*
 * Keeps the folder rows current by polling: a refresh sends five reads, and apply() merges their
 * answers onto the folder list and replaces the rows. resume() runs a refresh and then starts the
 * timer, whose tick() calls getVerySync() again. The flag fetching_ keeps refreshes from
 * overlapping, while pending_ makes the running one go round once more. Connections, summaries and
 * rates are members, so they outlive a round in which a read fails.
 */
#include "app/pages/sync/sync_sdk.h"

#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/sync/nas_sync.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/disk_repository.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QSet>

#include <exception>
#include <optional>

// One round's answers. getVerySync() fills all five optionals before it calls apply(), which
// dereferences them unchecked, so a new read must be awaited before that call.
struct SyncSdk::Reads {
    std::optional<SdkResponse<SdkVerySyncSystemConnectionsData>> connections;
    std::optional<SdkResponse<QList<SdkVerySyncEventItemData>>> events;
    std::optional<SdkResponse<SdkVerySyncProgressParentData>> progress;
    std::optional<SdkResponse<SdkVerySyncSummaryData>> summary;
    std::optional<SdkResponse<QList<SdkVerySyncListItem>>> folders;
    qint64 progressArrivalMs = 0;
};

SyncSdk::Services SyncSdk::defaultServices()
{
    Services services;
    services.users = WorkerContext::current().instances().find<UserRepository>();
    return services;
}

SyncSdk::SyncSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // From here on disks is set, which is why validDiskCount() uses it unchecked; users may stay
    // null and is checked at each use.
    if (services_.disks == nullptr) {
        services_.disks = std::make_shared<DiskRepository>();
    }
}

SyncSdk::~SyncSdk() = default;

Clock& SyncSdk::clock() const
{
    return services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
}

bool SyncSdk::signedIn() const
{
    return services_.users != nullptr && services_.users->isLogin();
}

QString SyncSdk::syncStatus() const
{
    return services_.users != nullptr ? services_.users->syncStatus() : QString();
}

bool SyncSdk::isServiceStopped() const
{
    // Without a user syncStatus() is QString(), which does not match, so resume() starts the poll
    // then too; its refreshes send no reads until signedIn() holds.
    return syncStatus() == QLatin1String("stop");
}

QString SyncSdk::uname() const
{
    return services_.users != nullptr ? services_.users->uname() : QString();
}

int SyncSdk::validDiskCount() const
{
    return static_cast<int>(services_.disks->validDiskList().size());
}

std::optional<SdkVerySyncListItem> SyncSdk::row(const QString& id) const
{
    for (const SdkVerySyncListItem& row : rows) {
        if (row.id() == id) {
            return row;
        }
    }
    return std::nullopt;
}

bool SyncSdk::removeRow(const QString& id)
{
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (rows.at(index).id() == id) {
            rows.removeAt(index);
            return true;
        }
    }
    return false;
}

bool SyncSdk::setRowPaused(const QString& id, bool paused)
{
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (rows.at(index).id() == id) {
            SdkVerySyncListItem row = rows.at(index);
            row.setPaused(paused);
            rows.replace(index, row);
            return true;
        }
    }
    return false;
}

QCoro::Task<> SyncSdk::getVerySync()
{
    // A second caller returns at once, without waiting for the running refresh and without a
    // refreshEnded of its own.
    if (fetching_) {
        co_return;
    }
    // A co_await may come back after this object is gone, so the guard is asked before a member is
    // touched again.
    const PageGuard alive {this};
    fetching_ = true;
    bool again = true;
    while (again && signedIn()) {
        again = false;
        // The five reads go out together; each is awaited in turn.
        auto connecting = NasSync::getVerySyncSystemConnections();
        auto listening = NasSync::getGlobalEventsList();
        auto measuring = NasSync::getVerySyncProgressData();
        auto summing = NasSync::getVerySyncSummary();
        auto listing = NasSync::getVerySyncFolders();
        Reads reads;
        reads.connections = co_await std::move(connecting);
        if (!alive) {
            co_return;
        }
        reads.events = co_await std::move(listening);
        if (!alive) {
            co_return;
        }
        reads.progress = co_await std::move(measuring);
        if (!alive) {
            co_return;
        }
        // Taken before the waits for the two later answers, so that their delay does not enter the
        // time mergeRates() gets with the totals.
        reads.progressArrivalMs = clock().nowMs();
        reads.summary = co_await std::move(summing);
        if (!alive) {
            co_return;
        }
        reads.folders = co_await std::move(listing);
        if (!alive) {
            co_return;
        }
        bool published = false;
        try {
            // An exception from the merge is logged and counts as not published: the loop ends,
            // yet fetching_ is still cleared below, so the next refresh can run.
            published = apply(reads);
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("sync: the refresh could not be merged: ") + QString::fromUtf8(error.what()));
        }
        if (!published) {
            break;
        }
        // Checked before pending_, since stopPolling() also drops the owed refresh.
        if (isServiceStopped()) {
            stopPolling();
            break;
        }
        if (pending_) {
            pending_ = false;
            again = true;
        }
    }
    fetching_ = false;
    Q_EMIT refreshEnded();
}

bool SyncSdk::apply(Reads& reads)
{
    if (reads.connections->status) {
        connectionsById_ = SyncMerge::connectionsById(reads.connections->data);
        connections_.clear();
        // In the answer's order.
        const auto map = reads.connections->data.getMap("connections");
        for (const auto& [key, entry] : map.items()) {
            const auto found = connectionsById_.constFind(QString::fromStdString(key));
            if (found != connectionsById_.constEnd()) {
                connections_.append(*found);
            }
        }
    } else {
        Log::e(QStringLiteral("sync: connections not read: ") + reads.connections->msg);
    }
    QList<SdkVerySyncEventItemData> scans;
    if (reads.events->status) {
        scans = SyncMerge::scanEvents(reads.events->data);
    } else {
        Log::e(QStringLiteral("sync: events not read: ") + reads.events->msg);
    }
    QHash<QString, SdkVerySyncProgressData> progress;
    if (reads.progress->status) {
        progress = SyncMerge::progressById(reads.progress->data.list);
    } else {
        Log::e(QStringLiteral("sync: transfer totals not read: ") + reads.progress->msg);
    }
    if (reads.summary->status) {
        summaries_ = SyncMerge::summariesById(reads.summary->data.list);
    } else {
        Log::e(QStringLiteral("sync: summaries not read: ") + reads.summary->msg);
    }
    // Connections and summaries are already stored here, so a failed folder list loses neither;
    // rows and published_ stay as they were.
    if (!reads.folders->status) {
        Log::e(QStringLiteral("sync: folder list not read: ") + reads.folders->msg);
        return false;
    }

    QList<SdkVerySyncListItem> next = SyncMerge::keyedRows(reads.folders->data);
    QSet<QString> measured;
    for (SdkVerySyncListItem& row : next) {
        const QString id = row.id();
        // With no summaries at all, each folder would count as missing, so nothing is logged then.
        if (!summaries_.isEmpty() && !summaries_.contains(id)) {
            Log::i(QStringLiteral("sync: folder ") + id + QStringLiteral(" is missing from the summary"));
        }
        SyncMerge::mergeSummary(row, summaries_);
        SyncMerge::mergeScan(row, scans);
        const auto entry = progress.constFind(id);
        if (entry != progress.constEnd()) {
            measured.insert(id);
        }
        SyncMerge::mergeRates(row, entry != progress.constEnd() ? &*entry : nullptr, rates_, reads.progressArrivalMs);
        SyncMerge::mergePeers(row, connectionsById_);
    }
    // After a failed read measured is empty, and retainOnly() would be handed no ids at all; the
    // condition skips the pruning then.
    if (reads.progress->status) {
        rates_.outgoing.retainOnly(measured);
        rates_.incoming.retainOnly(measured);
    }
    // The merging is done on next, so that unfinished rows do not reach the list.
    rows.assign(std::move(next));
    ++published_;
    return true;
}

QCoro::Task<> SyncSdk::resume()
{
    const PageGuard alive {this};
    // If a refresh already runs, this one returns at once and the poll starts without waiting for
    // it.
    auto refreshing = getVerySync();
    co_await std::move(refreshing);
    if (!alive) {
        co_return;
    }
    // Read after the refresh, which may have just stopped the poll; starting it regardless would
    // undo that.
    if (!isServiceStopped()) {
        startPolling();
    }
}

QCoro::Task<> SyncSdk::refreshSoon()
{
    if (fetching_) {
        // The running getVerySync() looks at this flag after its round; this task ends now, before
        // the owed refresh has run.
        pending_ = true;
        co_return;
    }
    auto refreshing = getVerySync();
    co_await std::move(refreshing);
}

void SyncSdk::startPolling()
{
    if (pollTimer_ == nullptr) {
        pollTimer_ = clock().createTimer();
        const PageGuard alive {this};
        pollTimer_->setCallback([this, alive] {
            if (alive) {
                tick();
            }
        });
    }
    pollTimer_->start(pollPeriod, true);
}

void SyncSdk::stopPolling()
{
    if (pollTimer_ != nullptr) {
        pollTimer_->stop();
    }
    pending_ = false;
}

bool SyncSdk::isPolling() const
{
    return pollTimer_ != nullptr && pollTimer_->isActive();
}

void SyncSdk::tick()
{
    if (fetching_) {
        return;
    }
    auto refreshing = getVerySync();
    // Letting the task go does not cancel it: a QCoro coroutine runs on after its Task is
    // destroyed.
    Q_UNUSED(refreshing);
}

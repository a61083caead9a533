/*
 * Joins a folder's completion entries with connection figures and peer names into one record per
 * remote device, then keeps those records fresh through a chain of timed rounds. handleSyncDevices
 * produces an opening list, the constructor publishes the list it is given, and start samples that
 * list before launching the first round. A round reads both answers, pairs them, samples the byte
 * totals, publishes the new list and arms the timer for its successor. The two meters are shared
 * by all rounds and keyed by device id, so a reading can be measured against an earlier one.
 */
#include "app/pages/sync/sync_devices_sdk.h"

#include "app/pages/sync/sync_merge.h"
#include "app/pages/sync/sync_time_stamp.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/sync/nas_sync.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QSet>

#include <array>
#include <exception>

using Json = SdkObject::Json;

namespace {

// What a device entry takes from its connection entry.
constexpr std::array connectionKeys {"inBytesTotal", "outBytesTotal", "connected", "paused", "address", "crypto", "type",
    "startedAt", "clientVersion", "isLocal", "at"};

// The first peer of each device id; peers that are no object or have no id are passed over.
QHash<QString, Json> peersById(const SdkVerySyncListItem& folder)
{
    QHash<QString, Json> byId;
    const Json peers = folder.getList("peers");
    for (const Json& peer : peers) {
        if (!peer.is_object()) {
            continue;
        }
        const auto device = peer.find("deviceID");
        if (device == peer.end() || !device->is_string()) {
            continue;
        }
        const QString id = QString::fromStdString(device->get<std::string>());
        // QHash::insert would replace an earlier peer, so the check is what makes the first one
        // win.
        if (!byId.contains(id)) {
            byId.insert(id, peer);
        }
    }
    return byId;
}

} // namespace

QList<SdkVerySyncOtherCompletionData> SyncDevicesSdk::pair(const QList<SdkVerySyncOtherCompletionData>& completion,
    const QHash<QString, SdkVerySyncConnectionsSubData>& connections, const SdkVerySyncListItem& folder)
{
    const QHash<QString, Json> peers = peersById(folder);
    QList<SdkVerySyncOtherCompletionData> paired;
    for (const SdkVerySyncOtherCompletionData& entry : completion) {
        const QString id = entry.id();
        const auto connection = connections.constFind(id);
        const auto peer = peers.constFind(id);
        // Both lookups have to succeed. When both fail, the log names only the missing connection.
        if (connection == connections.constEnd() || peer == peers.constEnd()) {
            Log::i(QStringLiteral("sync: device ") + id + QStringLiteral(" of folder ") + folder.id()
                + (connection == connections.constEnd() ? QStringLiteral(" has no connection entry")
                                                        : QStringLiteral(" is no peer of the folder")));
            continue;
        }
        // An exception costs only the device being built: it is logged and the loop goes on with
        // the next entry.
        try {
            SdkVerySyncOtherCompletionData device(entry.json());
            device.set("name", peer->value("name", Json("")));
            for (const char* key : connectionKeys) {
                const Json value = connection->get(key);
                // A null figure is skipped, so whatever the completion entry itself holds under
                // that key stays.
                if (!value.is_null()) {
                    device.set(key, value);
                }
            }
            paired.append(device);
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("sync: device ") + id + QStringLiteral(" not paired: ") + QString::fromUtf8(error.what()));
        }
    }
    return paired;
}

// The parameters are taken by value because they live in the coroutine frame across the await,
// when a caller's own objects may be gone. On failure the list stays empty and the message is
// handed on.
QCoro::Task<SyncDevicesSdk::Opening> SyncDevicesSdk::handleSyncDevices(SdkVerySyncListItem folder,
    QList<SdkVerySyncConnectionsSubData> connections)
{
    auto completing = NasSync::getVerySyncOtherSystemConnections(folder.id());
    const SdkResponse<SdkVerySyncOtherSystemCompletionData> completion = co_await std::move(completing);
    Opening opening;
    if (!completion.status) {
        Log::e(QStringLiteral("sync: devices of folder ") + folder.id() + QStringLiteral(" not read: ") + completion.msg);
        opening.msg = completion.msg;
        co_return opening;
    }
    opening.ok = true;
    opening.devices = pair(completion.data.list, SyncMerge::connectionsById(connections), folder);
    co_return opening;
}

SyncDevicesSdk::SyncDevicesSdk(SdkVerySyncListItem folder, QList<SdkVerySyncOtherCompletionData> opened, Clock* clock,
    QObject* parent)
    : QObject(parent)
    , folder_(std::move(folder))
    , clock_(clock)
{
    devices.assign(std::move(opened));
}

// Defined here because pause_ owns a type that the header only declares, and deleting it needs the
// full definition.
SyncDevicesSdk::~SyncDevicesSdk() = default;

// A clock passed in is not owned and must outlive the controller. With none, the worker context is
// asked at each use.
Clock& SyncDevicesSdk::clock() const
{
    return clock_ != nullptr ? *clock_ : WorkerContext::current().clock();
}

void SyncDevicesSdk::sampleRates(SdkVerySyncOtherCompletionData& device, qint64 arrivalMs, bool store)
{
    if (!device.connected()) {
        return;
    }
    const QString id = device.id();
    // The time carried by the figures is preferred, because arrival also includes the delay of the
    // answer; arrival is the fallback when no time can be read.
    const qint64 at = SyncTimeStamp::msOf(device.getString("at")).value_or(arrivalMs);
    const std::optional<qint64> in = input_.sample(id, device.getInt("inBytesTotal"), at);
    const std::optional<qint64> out = output_.sample(id, device.getInt("outBytesTotal"), at);
    if (!store) {
        return;
    }
    // A missing rate leaves the key unwritten, while a rate of zero is written, so the two stay
    // distinguishable.
    if (in.has_value()) {
        device.set("inBytes", *in);
    }
    if (out.has_value()) {
        device.set("outBytes", *out);
    }
}

void SyncDevicesSdk::start()
{
    // The running_ check keeps a second call from starting a parallel chain of rounds.
    if (devices.isEmpty() || running_) {
        return;
    }
    running_ = true;
    const qint64 now = clock().nowMs();
    QList<SdkVerySyncOtherCompletionData> opened = devices.values();
    for (SdkVerySyncOtherCompletionData& device : opened) {
        sampleRates(device, now, false);
    }
    // The task may be dropped: a QCoro task starts at once and runs on without its handle.
    auto first = round();
    Q_UNUSED(first);
}

QCoro::Task<> SyncDevicesSdk::round()
{
    // Tested after each await, since the controller can be destroyed meanwhile and no member may
    // be touched then.
    const PageGuard alive {this};
    auto completing = NasSync::getVerySyncOtherSystemConnections(folder_.id());
    auto connecting = NasSync::getVerySyncSystemConnections();
    const SdkResponse<SdkVerySyncOtherSystemCompletionData> completion = co_await std::move(completing);
    if (!alive) {
        co_return;
    }
    const SdkResponse<SdkVerySyncSystemConnectionsData> connections = co_await std::move(connecting);
    if (!alive) {
        co_return;
    }
    ++rounds_;
    // One failed answer ends the chain: no timer is armed and the last published list stays. With
    // running_ cleared, start can begin a new chain.
    if (!completion.status || !connections.status) {
        Log::e(QStringLiteral("sync: the devices of folder ") + folder_.id() + QStringLiteral(" are no longer read: ")
            + (completion.status ? connections.msg : completion.msg));
        running_ = false;
        Q_EMIT roundEnded();
        co_return;
    }
    QList<SdkVerySyncOtherCompletionData> next = pair(completion.data.list, SyncMerge::connectionsById(connections.data), folder_);
    const qint64 now = clock().nowMs();
    QSet<QString> ids;
    for (SdkVerySyncOtherCompletionData& device : next) {
        ids.insert(device.id());
        sampleRates(device, now, true);
    }
    // The ids include paired devices that are not connected, as each is collected before
    // sampleRates looks at the connection.
    input_.retainOnly(ids);
    output_.retainOnly(ids);
    devices.assign(std::move(next));
    Q_EMIT roundEnded();
    // The wait counts from the end of a round, so rounds cannot overlap: one that takes 2 s is
    // followed by the next 11 s after it began.
    pause_ = clock().singleShot(roundPause, [this, alive] {
        if (alive) {
            auto again = round();
            Q_UNUSED(again);
        }
    });
}

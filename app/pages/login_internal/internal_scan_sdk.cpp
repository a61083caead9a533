/*
 * Runs a scan in two stages: findDevice() opens the discovery and collects answers through take(),
 * and when the listening time is over endScan() compares the result with the cloud's list. Each
 * accepted answer waits in a queue until askNext() has a free slot, then askDevice() fetches its
 * status and put() writes it to the list. The stages are coroutines on one thread that share the
 * members, so after each await they check that the object lives. Those bound to a scan also
 * compare their scan number with scan_, which makes results of an earlier scan fall away.
 */
#include "app/pages/login_internal/internal_scan_sdk.h"

#include "app/pages/login_internal/lan_device_model.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/discovery/device_discovery.h"
#include "nas_sdk/api/discovery/device_discovery_settings.h"
#include "nas_sdk/api/discovery/local_network_address.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/time_limit.h"
#include "nas_sdk/util/worker_context.h"

#include <QUrl>

#include <algorithm>
#include <utility>

InternalScanSdk::InternalScanSdk(QObject* parent)
    : QObject(parent)
    , model_(std::make_unique<LanDeviceModel>())
    , settings_(std::make_unique<DeviceDiscoverySettings>())
{
}

InternalScanSdk::~InternalScanSdk() = default;

QCoro::Task<> InternalScanSdk::findDevice()
{
    const PageGuard alive {this};
    // Raising the number invalidates callbacks and coroutines of the previous scan. inFlight_ is
    // not reset with the rest, because old queries may still be running and hold their slots until
    // they end.
    const int scan = ++scan_;
    timer_.reset();
    devices_.clear();
    placeOf_.clear();
    answered_.clear();
    answersCut_ = false;
    waiting_.clear();
    confirmed_.clear();
    finished_ = false;
    updateModel();
    emit changed();

    // Settings are read anew for each scan; if they cannot be loaded, the defaults are used and
    // the scan goes on.
    auto loading = DeviceDiscoverySettings::load();
    auto loaded = co_await std::move(loading);
    if (!alive || scan != scan_) {
        co_return;
    }
    *settings_ = loaded.ok() ? loaded.value() : DeviceDiscoverySettings {};
    discovery_ = std::make_unique<DeviceDiscovery>([this, scan](const SdkDeviceInfo& device, const QHostAddress& sender) {
        take(device, sender, scan);
    });
    QFuture<DiscoveryResult> starting = discovery_->ready();
    const DiscoveryResult started = co_await std::move(starting);
    if (!alive || scan != scan_) {
        co_return;
    }
    if (!started.ok()) {
        Log::e(QStringLiteral("local scan did not start: ") + started.error().toString());
        // A failed start must also set the flag, since no timer is started that would lead to
        // endScan().
        finished_ = true;
        updateModel();
        emit changed();
        co_return;
    }
    timer_ = WorkerContext::current().clock().singleShot(listenTime, [this, scan] { endScan(scan); });
}

void InternalScanSdk::take(const SdkDeviceInfo& device, const QHostAddress& sender, int scan)
{
    if (scan != scan_) {
        return;
    }
    // A device is taken only at the local address its answer came from, so an answer cannot
    // point the status query (or a later sign-in) at another host.
    const QHostAddress named(device.addr);
    if (!LocalNetworkAddress::isDeviceAddress(device.addr)
        || !named.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4)) {
        Log::e(QStringLiteral("discovery answer of ") + device.nasSN + QStringLiteral(" names ") + device.addr
               + QStringLiteral(" but came from ") + sender.toString() + QStringLiteral("; dropped"));
        return;
    }
    // The separator keeps pairs apart that would otherwise join to the same text. One serial at
    // two addresses counts as two answers and is asked twice, but put() keeps one entry for it.
    const QString answer = device.nasSN + QLatin1Char('\n') + device.addr;
    if (answered_.contains(answer)) {
        return; // asked already in this scan
    }
    if (answered_.size() >= maxAnswers) {
        // The exchange returns the old flag, so the 65th distinct answer is logged and those after
        // it are dropped silently.
        if (!std::exchange(answersCut_, true)) {
            Log::e(QStringLiteral("local scan took %1 answers; later ones are dropped").arg(maxAnswers));
        }
        return;
    }
    answered_.insert(answer);
    waiting_.push_back(device);
    askNext(scan);
}

void InternalScanSdk::askNext(int scan)
{
    while (scan == scan_ && inFlight_ < maxQueriesInFlight && !waiting_.empty()) {
        SdkDeviceInfo next = std::move(waiting_.front());
        waiting_.pop_front();
        // Counted before the call, because askDevice() runs at once up to its first suspension and
        // gives the slot back itself.
        ++inFlight_;
        askDevice(std::move(next), scan);
    }
}

// The device is taken by value so that the coroutine's frame owns it across the await; a reference
// to the caller's local would dangle.
QCoro::Task<> InternalScanSdk::askDevice(SdkDeviceInfo device, int scan)
{
    const PageGuard alive {this};
    QUrl server(QStringLiteral("http://") + settings_->deviceServer(device.addr));
    auto query = NasMisc::getSimpleSystemStatus(device.nasSN, std::move(server));
    auto asking = withTimeLimit(std::move(query), localStatusLimit);
    const auto status = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    // The slot is given back before the scan check, since the count spans scans; returning first
    // would keep the slot of an outdated query occupied for good.
    --inFlight_;
    if (scan != scan_) {
        co_return;
    }
    // A status that failed or did not come in time leaves the record as the device sent it.
    put(status && status->status ? device.withSimpleStatus(status->data) : device);
    askNext(scan);
}

QCoro::Task<> InternalScanSdk::endScan(int scan)
{
    const PageGuard alive {this};
    if (discovery_) {
        auto stopping = discovery_->stop();
        co_await std::move(stopping);
        if (!alive || scan != scan_) {
            co_return;
        }
    }
    auto listing = getNasList();
    const bool listed = co_await std::move(listing);
    if (!alive || scan != scan_) {
        co_return;
    }
    // Cloud devices that did not answer the probe are skipped. For the others the cloud's record
    // replaces the local one except for the address. If the list failed, nothing is confirmed and
    // the scan still finishes.
    if (listed) {
        for (const SdkDeviceInfo& device : cloudList_) {
            const auto found = placeOf_.constFind(device.nasSN);
            if (found != placeOf_.constEnd()) {
                SdkDeviceInfo& known = devices_[found.value()];
                // The local address stays the one the device answered from.
                SdkDeviceInfo merged = device;
                merged.addr = known.addr;
                known = merged;
                confirmed_.insert(device.nasSN);
            }
        }
    }
    finished_ = true;
    updateModel();
    emit changed();
}

// Works on a local list and stores it only at the end, so a failure leaves cloudList_ as it was.
// An empty list counts as success.
QCoro::Task<bool> InternalScanSdk::getNasList()
{
    const PageGuard alive {this};
    auto listing = DeviceDiscovery::getSameNetNasList();
    const auto list = co_await std::move(listing);
    if (!alive) {
        co_return false;
    }
    if (!list.status) {
        Log::e(QStringLiteral("same-network device list failed: ") + list.msg);
        co_return false;
    }
    std::vector<SdkDeviceInfo> online;
    for (const SdkDeviceInfo& device : list.data) {
        if (device.online == 1) {
            online.push_back(device);
        }
    }
    // The queries of a batch run side by side, and the next batch starts when all of them have
    // been awaited: 12 online devices go out as 5, 5 and 2. A query that fails or times out leaves
    // its record unchanged.
    for (std::size_t start = 0; start < online.size(); start += cloudBatchSize) {
        const std::size_t end = std::min(online.size(), start + cloudBatchSize);
        std::vector<QCoro::Task<std::optional<SdkResponse<SdkSimpleSystemStatus>>>> batch;
        for (std::size_t index = start; index < end; ++index) {
            auto query = NasMisc::getSimpleSystemStatus(online[index].nasSN);
            batch.push_back(withTimeLimit(std::move(query), cloudStatusLimit));
        }
        for (std::size_t index = start; index < end; ++index) {
            const auto status = co_await std::move(batch[index - start]);
            if (!alive) {
                co_return false;
            }
            if (status && status->status) {
                online[index] = online[index].withSimpleStatus(status->data);
            }
        }
    }
    cloudList_ = std::move(online);
    co_return true;
}

QString InternalScanSdk::deviceServer(const QString& address) const
{
    return settings_->deviceServer(address);
}

// Keeps one entry per serial: a known device is overwritten in place, so its position and the
// indexes in placeOf_ stay valid. Entries must not be removed singly or reordered without
// rebuilding that map.
void InternalScanSdk::put(const SdkDeviceInfo& device)
{
    const auto found = placeOf_.constFind(device.nasSN);
    if (found != placeOf_.constEnd()) {
        devices_[found.value()] = device;
    } else {
        placeOf_.insert(device.nasSN, devices_.size());
        devices_.push_back(device);
    }
    updateModel();
    emit changed();
}

void InternalScanSdk::updateModel()
{
    std::vector<LanDeviceRow> rows;
    rows.reserve(devices_.size());
    for (const SdkDeviceInfo& device : devices_) {
        // The unconfirmed mark waits for the end of the scan, because before that no device has
        // been compared with the cloud's list.
        rows.push_back(LanDeviceRow {device, finished_ && !confirmed_.contains(device.nasSN)});
    }
    model_->setRows(std::move(rows));
}

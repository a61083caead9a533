#include "app/pages/login_internal/internal_scan_sdk.h"

#include "nas_sdk/api/discovery/device_discovery.h"
#include "nas_sdk/api/discovery/local_network_address.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"

#include <QUrl>

#include <algorithm>
#include <utility>

InternalScanSdk::InternalScanSdk(QObject* parent)
    : QObject(parent)
{
}

InternalScanSdk::~InternalScanSdk() = default;

QCoro::Task<> InternalScanSdk::findDevice()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const int scan = ++scan_;
    timer_.reset();
    devices_.clear();
    confirmed_.clear();
    setFinished(false);
    emit changed();

    discovery_ = std::make_unique<DeviceDiscovery>([this, scan](const SdkDeviceInfo& device) {
        if (scan == scan_) {
            askDevice(device, scan);
        }
    });
    QFuture<DiscoveryResult> starting = discovery_->ready();
    const DiscoveryResult started = co_await std::move(starting);
    if (!alive || scan != scan_) {
        co_return;
    }
    if (!started.ok()) {
        Log::e(QStringLiteral("local scan did not start: ") + started.error().toString());
        setFinished(true);
        emit changed();
        co_return;
    }
    timer_ = WorkerContext::current().clock().singleShot(listenTime, [this, scan] { endScan(scan); });
}

QCoro::Task<> InternalScanSdk::askDevice(SdkDeviceInfo device, int scan)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // The status goes only to the device's own local address, never elsewhere.
    if (!LocalNetworkAddress::isLocal(device.addr)) {
        co_return;
    }
    QUrl server;
    server.setScheme(QStringLiteral("http"));
    server.setHost(device.addr);
    auto asking = NasMisc::getSimpleSystemStatus(device.nasSN, server);
    const auto status = co_await std::move(asking);
    if (!alive || scan != scan_) {
        co_return;
    }
    put(status.status ? device.withSimpleStatus(status.data) : device);
}

QCoro::Task<> InternalScanSdk::endScan(int scan)
{
    const LifeGuard::Ticket alive = guard_.ticket();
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
    if (listed) {
        for (const SdkDeviceInfo& device : cloudList_) {
            const auto found = std::find_if(devices_.begin(), devices_.end(),
                [&device](const SdkDeviceInfo& known) { return known.nasSN == device.nasSN; });
            if (found != devices_.end()) {
                // The local address stays the one the device answered from.
                SdkDeviceInfo merged = device;
                merged.addr = found->addr;
                *found = merged;
                confirmed_.insert(device.nasSN);
            }
        }
    }
    setFinished(true);
    emit changed();
}

QCoro::Task<bool> InternalScanSdk::getNasList()
{
    const LifeGuard::Ticket alive = guard_.ticket();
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
    for (std::size_t start = 0; start < online.size(); start += cloudBatchSize) {
        const std::size_t end = std::min(online.size(), start + cloudBatchSize);
        std::vector<QCoro::Task<SdkResponse<SdkSimpleSystemStatus>>> batch;
        for (std::size_t index = start; index < end; ++index) {
            batch.push_back(NasMisc::getSimpleSystemStatus(online[index].nasSN));
        }
        for (std::size_t index = start; index < end; ++index) {
            const auto status = co_await std::move(batch[index - start]);
            if (!alive) {
                co_return false;
            }
            if (status.status) {
                online[index] = online[index].withSimpleStatus(status.data);
            }
        }
    }
    cloudList_ = std::move(online);
    co_return true;
}

void InternalScanSdk::put(const SdkDeviceInfo& device)
{
    const auto found = std::find_if(devices_.begin(), devices_.end(),
        [&device](const SdkDeviceInfo& known) { return known.nasSN == device.nasSN; });
    if (found != devices_.end()) {
        *found = device;
    } else {
        devices_.push_back(device);
    }
    emit changed();
}

void InternalScanSdk::setFinished(bool finished)
{
    finished_ = finished;
}

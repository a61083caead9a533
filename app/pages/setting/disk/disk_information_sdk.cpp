/*
 * Keeps three observable counts in step with two shared lists, the USB listing and the disk list.
 * registerIn takes both from the registry or puts new ones there, so other users of the registry
 * see the same lists. reload fetches them and ends in loadNum, which copies their sizes into the
 * counts. The health text is worked out from the disk list on each call and never stored.
 */
#include "app/pages/setting/disk/disk_information_sdk.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/mine/device/device_sdk.h"
#include "nas_core/file_action/data_utils.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/disk_repository.h"

#include <algorithm>
#include <exception>

DiskInformationSdk::DiskInformationSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

std::shared_ptr<DiskInformationSdk> DiskInformationSdk::registerIn(ControllerRegistry& registry)
{
    if (auto existing = registry.find<DiskInformationSdk>()) {
        return existing;
    }
    Services services;
    services.usbModel = registry.find<UsbModel>();
    if (services.usbModel == nullptr) {
        services.usbModel = registry.put(std::make_shared<UsbModel>());
    }
    services.diskRepository = registry.find<DiskRepository>();
    if (services.diskRepository == nullptr) {
        services.diskRepository = registry.put(std::make_shared<DiskRepository>());
    }
    // Not created when absent, unlike the two above, so deviceSdk may stay null.
    services.deviceSdk = registry.find<DeviceSdk>();
    return registry.put(std::make_shared<DiskInformationSdk>(std::move(services)));
}

QCoro::Task<> DiskInformationSdk::reload()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    // Copies held in the coroutine frame keep both objects alive across the awaits, whatever
    // happens to this controller meanwhile.
    const std::shared_ptr<UsbModel> usb = services_.usbModel;
    const std::shared_ptr<DiskRepository> disks = services_.diskRepository;
    try {
        if (usb != nullptr && disks != nullptr) {
            // Both go out at once.
            auto usbLoading = usb->loadData();
            auto diskLoading = disks->getDiskList();
            co_await std::move(usbLoading);
            co_await std::move(diskLoading);
        } else if (usb != nullptr) {
            auto usbLoading = usb->loadData();
            co_await std::move(usbLoading);
        } else if (disks != nullptr) {
            auto diskLoading = disks->getDiskList();
            co_await std::move(diskLoading);
        }
    } catch (const std::exception& error) {
        // A failed load is only logged: the recount below still runs, on whatever the lists then
        // hold.
        Log::e(QStringLiteral("DiskInformationSdk: ") + QString::fromUtf8(error.what()));
    }
    // The controller may be gone after an await, and loadNum touches its members.
    if (alive) {
        loadNum();
    }
}

QList<SdkDiskInfo> DiskInformationSdk::internalDisks() const
{
    return services_.diskRepository != nullptr ? services_.diskRepository->excludeExternalDiskList() : QList<SdkDiskInfo> {};
}

qsizetype DiskInformationSdk::externalDiskCount() const
{
    return services_.usbModel != nullptr ? services_.usbModel->externalChildList.size() : 0;
}

void DiskInformationSdk::loadNum()
{
    const auto external = static_cast<int>(externalDiskCount());
    const auto internal = static_cast<int>(internalDisks().size());
    Log::i(QStringLiteral("usbModel.externalChildList.length :%1").arg(external));
    totalCount.set(internal + external);
    internalCount.set(internal);
    externalCount.set(external);
}

qint64 DiskInformationSdk::worstStatus() const
{
    // Starts below code 0, so codes 0, 2, 1 give 2 and an empty list leaves -1.
    qint64 worst = -1;
    for (const SdkDiskInfo& disk : internalDisks()) {
        worst = std::max(worst, disk.status());
    }
    return worst;
}

QString DiskInformationSdk::diskStatus() const
{
    const auto options = DataUtils::getDiskStatusOptions();
    // No disks counts as code 0, not as the -1 of worstStatus. The clamp makes the narrowing to
    // int safe for large codes: 5000 is looked up as 1000.
    const qint64 code = internalDisks().isEmpty() ? 0 : worstStatus();
    if (const auto found = options.find(static_cast<int>(std::clamp<qint64>(code, -1, 1000))); found != options.end()) {
        return found->second;
    }
    return nas_file_manager::t().mine().normal();
}

/*
 * Turns the device's answer about its USB disks into two lists, the disks and their mounted
 * partitions, and publishes both in one step. loadData() asks the device, passes a successful
 * answer through readAnswer() and assigns the result only if no newer load has started. A failed
 * answer or an exception reaches the same step with an empty result, which is how it clears the
 * lists.
 */
#include "app/pages/file/usb_model.h"

#include "nas_sdk/api/library/nas_usb.h"
#include "nas_sdk/log/log.h"

#include <exception>
#include <utility>

namespace {

struct UsbAnswer {
    QList<SdkFileUsbChildInfo> disks;
    QList<SdkFileUsbPart> partitions;
};

// The disks and their mounted partitions of an answer's data.
UsbAnswer readAnswer(const SdkFileUsbData& data)
{
    UsbAnswer read;
    const auto disks = data.usbInfo().json();
    if (!disks.is_object()) {
        return read;
    }
    for (const auto& disk : disks) {
        if (disk.is_object()) {
            read.disks.append(SdkFileUsbChildInfo(disk));
        }
    }
    for (const SdkFileUsbChildInfo& disk : read.disks) {
        const SdkFileUsbDeviceInfo info(disk.getMap("deviceInfo"));
        const QString model = info.getString("model");
        const QString diskType = info.getString("disk_type");
        const qint64 slot = info.getInt("slot");
        for (SdkFileUsbPart partition : SdkFileUsbPart::getPartList(disk.getList("part"))) {
            partition.set("model", model.toStdString());
            partition.set("slot", slot);
            partition.set("disk_type", diskType.toStdString());
            partition.set("isUsbFile", true);
            Log::i(QStringLiteral("usb partition model: ") + model);
            // The disk itself stays in `disks` whatever its partitions: a disk with two
            // partitions, one of them mounted, adds one entry here.
            if (!partition.mountPoint().isEmpty()) {
                read.partitions.append(partition);
            }
        }
    }
    return read;
}

} // namespace

UsbModel::UsbModel(QObject* parent)
    : QObject(parent)
{
}

QCoro::Task<> UsbModel::loadData()
{
    // The object may be destroyed during the wait, so after it the ticket is checked before any
    // member is touched, loadsStarted_ included.
    const LifeGuard::Ticket alive = guard_.ticket();
    const quint64 load = ++loadsStarted_;
    isLoading.set(true);
    UsbAnswer read;
    try {
        auto asking = NasUsb::getFileUsbInfo();
        const auto answer = co_await std::move(asking);
        if (!alive) {
            co_return;
        }
        if (answer.status) {
            read = readAnswer(answer.data);
        } else {
            Log::e(QStringLiteral("UsbModel.loadData: ") + answer.msg);
        }
    } catch (const std::exception& error) {
        if (!alive) {
            co_return;
        }
        Log::e(QStringLiteral("UsbModel.loadData: ") + QString::fromUtf8(error.what()));
        read = {};
    }
    // With loads 1 and 2 running, answer 1 finds loadsStarted_ at 2 and leaves; isLoading then
    // stays true until load 2 lands.
    if (load != loadsStarted_) {
        co_return; // a newer load is under way and decides
    }
    externalChildList.assign(std::move(read.disks));
    usbPartList.assign(std::move(read.partitions));
    isLoading.set(false);
}

/*
 * Loads the device's disk list and turns it into the filtered lists and size texts that pages bind
 * to. The constructor starts the first load, and getDiskList can be called again later; both hand
 * a successful answer to applyDiskList. The lists are stored first, the size texts then change and
 * signal one by one through setText, and the list signals come last.
 */
#include "nas_sdk/model/disk_repository.h"

#include "nas_sdk/api/setting/nas_disk.h"
#include "nas_sdk/model/console_line.h"
#include "nas_sdk/struct/human_bytes.h"

#include <QtNumeric>

#include <limits>
#include <utility>

namespace {

// Total minus free, held at the limits of the type for figures no disk has.
qint64 occupiedMb(qint64 sizeMb, qint64 freeMb)
{
    // For example, 1000 MB in total with 400 free gives 600.
    qint64 occupied = 0;
    if (qSubOverflow(sizeMb, freeMb, &occupied)) {
        // A difference can only overflow when the operands have opposite signs, so a negative
        // freeMb means the result was too large and any other too small.
        return freeMb < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return occupied;
}

} // namespace

DiskRepository::DiskRepository(QObject* parent)
    : QObject(parent)
{
    // The load runs on by itself; it checks that this object still lives when the list arrives.
    auto firstLoad = getDiskList();
    Q_UNUSED(firstLoad);
}

QCoro::Task<> DiskRepository::getDiskList()
{
    // Taken before the wait, because the object may be destroyed while the coroutine is suspended;
    // no member may be touched afterwards until the ticket is checked.
    const LifeGuard::Ticket alive = lifeGuard_.ticket();
    auto request = NasDisk::getDiskList();
    const SdkResponse<SdkDiskList> response = co_await std::move(request);
    // A failed call carries an empty list, whose sizes would read -1: keep what is shown.
    if (!alive || !response.status) {
        co_return;
    }
    applyDiskList(response.data);
}

bool DiskRepository::isRaidModel() const
{
    return raidType_ == QStringLiteral("RAID1");
}

void DiskRepository::applyDiskList(const SdkDiskList& diskList)
{
    validDiskList_ = diskList.validDiskL();
    newDiskList_ = diskList.newDiskL();
    raidType_ = diskList.raidType();

    if (!validDiskList_.isEmpty()) {
        slotDiskList_.clear();
        excludeExternalDiskList_.clear();
        for (const SdkDiskInfo& disk : std::as_const(validDiskList_)) {
            // The two tests are independent: a disk may land in both lists, in one or in neither.
            if (disk.slot() != -1) {
                slotDiskList_.append(disk);
            }
            if (disk.datatype() != QStringLiteral("external")) {
                excludeExternalDiskList_.append(disk);
            }
        }
    }

    const qint64 sizeMb = diskList.disksizeMbytes();
    const qint64 freeMb = diskList.diskfreeMbytes();
    setText(diskSize_, humanBytes(sizeMb), &DiskRepository::diskSizeChanged);
    setText(diskFree_, humanBytes(freeMb), &DiskRepository::diskFreeChanged);
    setText(diskUsed_, humanBytes(diskList.usedMbytes()), &DiskRepository::diskUsedChanged);
    setText(diskOccupied_, humanBytes(occupiedMb(sizeMb, freeMb)), &DiskRepository::diskOccupiedChanged);

    emit validDiskListChanged();
    emit newDiskListChanged();
    if (!validDiskList_.isEmpty()) {
        emit slotDiskListChanged();
        emit excludeExternalDiskListChanged();
        printConsoleLine(QStringLiteral("getDiskList excludeExternalDiskList.length:")
                         + QString::number(excludeExternalDiskList_.size()));
    }
}

void DiskRepository::setText(QString& field, const QString& text, void (DiskRepository::*changed)())
{
    if (field == text) {
        return;
    }
    field = text;
    // The signal comes after the store, so a connected slot reads the new text.
    emit(this->*changed)();
}

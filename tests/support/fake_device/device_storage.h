#pragma once

#include "tests/support/fake_device/entry_marks.h"

#include "tests/support/fake_device/device_clock.h"
#include "tests/support/fake_device/device_task_book.h"
#include "tests/support/fake_device/recycle_bin.h"
#include "tests/support/fake_device/served_folder.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// What the fake device keeps beside its served folder for the file operations: its clock, the
// tasks that run on it, the recycle bin, the USB disks, the switch that refuses writes, and the
// listings of folders, each made once per change of the folder rather than once per page.
//
// The endpoints lock it for the whole of a request (lock()), move the tasks forward to the
// device's time (advance()) and then work on the folder; every change they make goes through
// changed(), which drops the listings.
class DeviceStorage {
public:
    struct UsbDisk {
        QString label;  // the partition's label
        QString name;   // the disk's device name and the folder it is listed as ("sdb1" ...)
        QString root;   // the local folder it shows
        int slot = 0;
    };

    DeviceStorage(ServedFolder& folder, QString uname);

    // Serialises the requests that read or change the folder.
    [[nodiscard]] std::unique_lock<std::mutex> lock() const { return std::unique_lock(mutex_); }

    DeviceClock& clock() { return clock_; }
    const DeviceClock& clock() const { return clock_; }
    // Call with the lock held.
    DeviceTaskBook& tasks() { return tasks_; }
    RecycleBin& bin() { return bin_; }
    ServedFolder& folder() { return folder_; }
    const QString& uname() const { return uname_; }

    // Runs the task steps that fell due; lock held.
    void advance();
    // The folder changed; lock held.
    void changed() { ++generation_; }

    // Shows a local folder as a USB disk (before the device starts); false when it is not a
    // folder. Disks are named sdb1, sdc1 ... in the order added.
    bool addUsbDisk(const QString& label, const QString& localFolder);
    const std::vector<UsbDisk>& usbDisks() const { return usbDisks_; }

    // The shares, dual backups, system folders and favourites; call changed() after a change.
    EntryMarks& marks() { return marks_; }
    // The answer data of "/usb/getUSBInfo".
    nlohmann::ordered_json usbInfo() const;

    // While set, operations that write (copy, move, new folder, rename, unpack, restore) are
    // refused with "MSG_DISK_WRITE_DISABLE"; deleting still works.
    void setWritesRefused(bool refused) { writesRefused_ = refused; }
    bool writesRefused() const { return writesRefused_; }

    // Every entry of a folder in the device's listing order (folders first, then by name), with
    // the disks at the top level; made once per change. Lock held.
    const std::vector<nlohmann::ordered_json>& entriesOf(const ResolvedPath& folder);
    // How many listings were made (not served from the cache).
    std::uint64_t listingsMade() const { return listingsMade_; }

    // The device's time of day as its listings write it.
    QString timeText() const;

private:
    struct Listing {
        std::uint64_t generation = 0;
        QDateTime modified;
        std::vector<nlohmann::ordered_json> entries;
    };

    ServedFolder& folder_;
    QString uname_;
    mutable std::mutex mutex_;
    DeviceClock clock_;
    DeviceTaskBook tasks_;
    RecycleBin bin_;
    std::vector<UsbDisk> usbDisks_;
    EntryMarks marks_;
    std::atomic<bool> writesRefused_ {false};
    std::map<QString, Listing> listings_;
    std::uint64_t generation_ = 0;
    std::atomic<std::uint64_t> listingsMade_ {0};
};

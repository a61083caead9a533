/*
 * Builds the folder listings and USB disk report of the fake device and drives its tasks by its
 * clock. A listing is made from the local folder, with USB disks added at the top level and marks
 * applied to entries outside them, and is then cached by local path. The cached copy serves until
 * the generation counter or the folder's modification time differs. Callers hold the storage lock
 * while they advance tasks or use a listing.
 */
#include "tests/support/fake_device/device_storage.h"

#include "tests/support/fake_device/file_entry_json.h"
#include "tests/support/fake_device/local_entries.h"

#include <QDir>
#include <QFileInfo>

using Json = nlohmann::ordered_json;

namespace {

constexpr std::size_t kListingsKept = 64;

QString childPath(const QString& folderPath, const QString& name)
{
    // The root already ends in a slash: "/" and "a" give "/a", while "/a" and "b" give "/a/b".
    return folderPath == QLatin1String("/") ? folderPath + name : folderPath + QLatin1Char('/') + name;
}

} // namespace

DeviceStorage::DeviceStorage(ServedFolder& folder, QString uname)
    : folder_(folder)
    , uname_(std::move(uname))
{
}

void DeviceStorage::advance()
{
    tasks_.advance(clock_.nowMs());
}

bool DeviceStorage::addUsbDisk(const QString& label, const QString& localFolder)
{
    // The letter follows from the number of disks so far: none gives "sdb1", one gives "sdc1".
    const QString name = QStringLiteral("sd") + QChar(u'b' + static_cast<char16_t>(usbDisks_.size() % 24)) + QLatin1Char('1');
    // The mount comes first, so a refused folder leaves the disk list, and with it the next name
    // and slot, unchanged.
    if (!folder_.addMount(name, localFolder)) {
        return false;
    }
    usbDisks_.push_back(UsbDisk {label, name, QFileInfo(localFolder).canonicalFilePath(),
        static_cast<int>(usbDisks_.size()) + 1});
    return true;
}

Json DeviceStorage::usbInfo() const
{
    Json disks = Json::object();
    for (const UsbDisk& disk : usbDisks_) {
        // Dropping the last character turns the partition name into the disk name, "sdb1" into
        // "sdb".
        const std::string device = disk.name.left(disk.name.size() - 1).toStdString();
        const std::int64_t used = LocalEntries::sizeOf(disk.root);
        // Each disk claims a fixed 64 GiB, and its free space is what the local folder's content
        // leaves of that.
        const std::int64_t capacity = std::int64_t {64} * 1024 * 1024 * 1024;
        Json part {{"name", disk.name.toStdString()}, {"absolute_path", "/" + disk.name.toStdString()},
            {"label", disk.label.toStdString()}, {"fstype", "exfat"}, {"fsavail", capacity - used}, {"size", capacity},
            {"mountpoint", "/mnt/usb/" + disk.name.toStdString()}, {"disk_type", "USB"}};
        disks[device] = Json {{"deviceInfo", {{"name", device}, {"model", "Fake USB Disk " + std::to_string(disk.slot)},
                                  {"slot", disk.slot}, {"disk_type", "USB"}, {"serial", "FAKEUSB" + std::to_string(disk.slot)},
                                  {"capacity", capacity}}},
            {"part", Json::array({std::move(part)})}};
    }
    return Json {{"usbInfo", std::move(disks)}};
}

const std::vector<Json>& DeviceStorage::entriesOf(const ResolvedPath& folder)
{
    // Read before the folder is scanned, so an entry added during the scan gives the folder a
    // newer time and the next call lists it again.
    const QDateTime modified = QFileInfo(folder.localPath).lastModified();
    auto found = listings_.find(folder.localPath);
    // Both must match: the generation covers changes announced through changed(), the time covers
    // entries added or removed directly in the local folder.
    if (found != listings_.end() && found->second.generation == generation_ && found->second.modified == modified) {
        return found->second.entries;
    }
    if (listings_.size() >= kListingsKept) {
        // Drops all listings at once instead of choosing one. References returned earlier become
        // invalid here, so a caller must finish with one before asking for another folder.
        listings_.clear();
    }
    ++listingsMade_;
    Listing listing {generation_, modified, {}};
    const auto children = QDir(folder.localPath)
                              .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::DirsFirst | QDir::Name);
    listing.entries.reserve(static_cast<std::size_t>(children.size()) + usbDisks_.size());
    if (folder.devicePath == QLatin1String("/")) {
        for (const UsbDisk& disk : usbDisks_) {
            // The facts come from the disk's local root folder, whose own name may be anything, so
            // the name and path are overwritten with those of the mount.
            Json entry = FileEntryJson::make(QFileInfo(disk.root), QLatin1Char('/') + disk.name, uname_);
            entry["file_name"] = disk.name.toStdString();
            entry["is_usb"] = true;
            entry["file_path"] = "/";
            listing.entries.push_back(std::move(entry));
        }
    }
    for (const QFileInfo& child : children) {
        if (!folder_.contains(child.absoluteFilePath())) {
            continue; // a link out of the served folder
        }
        if (FileEntryJson::isLiveClip(child)) {
            continue;
        }
        Json entry = FileEntryJson::make(child, childPath(folder.devicePath, child.fileName()), uname_);
        // Within a USB disk the path is given relative to that disk, not to the device's tree, and
        // marks are not applied.
        if (!folder.mount.isEmpty()) {
            entry["is_usb"] = true;
            entry["file_path"] = childPath(folder.diskPath, child.fileName()).toStdString();
        } else {
            marks_.apply(entry);
        }
        listing.entries.push_back(std::move(entry));
    }
    auto& stored = listings_[folder.localPath];
    stored = std::move(listing);
    return stored.entries;
}

QString DeviceStorage::timeText() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

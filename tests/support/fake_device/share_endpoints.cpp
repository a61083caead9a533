/*
 * Serves the share list, the second user's folder listings and the copy request, with that user's
 * space kept in a temporary folder that is filled on construction. Listings and copies first
 * resolve the path and then compare it with the shares. The share list is guarded by the space's
 * own mutex, while the signed-in user's marks are read under the device storage's lock. The
 * handlers refer to the device, so it must outlive them.
 */
#include "tests/support/fake_device/share_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/device_storage.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/file_entry_json.h"
#include "tests/support/fake_device/file_operation_endpoints.h"
#include "tests/support/fake_device/request_fields.h"
#include "tests/support/fake_device/served_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <mutex>
#include <vector>

using Json = nlohmann::ordered_json;
using namespace RequestFields;

namespace {

constexpr std::int64_t kDefaultSharePage = 30;
constexpr std::int64_t kDefaultListingPage = 100;

std::string utf8(const QString& text) { return text.toStdString(); }

// Makes the parent folders first, because QFile does not create them; an existing file is
// overwritten.
void put(const QString& local, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(local).path());
    QFile file(local);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

// A shared-space item of a folder: its listing entry with the keys of the share list.
Json shareItem(const QFileInfo& info, const QString& devicePath, const QString& uname, const QString& nickName)
{
    // The listing entry is the base; the assignments below add keys to it or overwrite those it
    // already has.
    Json item = FileEntryJson::make(info, devicePath, uname);
    item["name"] = utf8(info.fileName());
    item["file_path"] = utf8(devicePath);
    item["absolute_path"] = utf8(devicePath);
    item["uname"] = utf8(uname);
    item["nick_name"] = utf8(nickName);
    item["is_shared"] = true;
    return item;
}

// The slash in the prefix makes whole path parts match: "/Documents/Recipes/soup.txt" is below
// "/Documents/Recipes", but "/Documents/Recipes2" is not.
bool atOrBelow(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

// The second user's space and shared folders. Thread-safe.
class OtherUserSpace {
public:
    OtherUserSpace() : folder_(directory_.path(), QString::fromLatin1(ShareEndpoints::otherUname))
    {
        const QString root = directory_.path();
        put(root + QStringLiteral("/Family trip/day1/beach.png"), QByteArrayLiteral("not really a picture"));
        put(root + QStringLiteral("/Family trip/day1/plan.txt"), QByteArrayLiteral("Swim, eat, sleep.\n"));
        put(root + QStringLiteral("/Family trip/day2/hike.txt"), QByteArrayLiteral("Up the hill.\n"));
        put(root + QStringLiteral("/Documents/Recipes/soup.txt"), QByteArrayLiteral("Onions, water, salt.\n"));
        // No share lies at or above this folder, so a request for it is refused although it
        // exists.
        put(root + QStringLiteral("/Documents/Private/diary.txt"), QByteArrayLiteral("Not for the others.\n"));
        shares_ = {QStringLiteral("/Family trip"), QStringLiteral("/Documents/Recipes")};
    }

    // Returns a copy, so callers can go through it without the lock. The mutex is not recursive: a
    // method that already holds it must not call this one.
    QStringList shares() const
    {
        const std::lock_guard lock(mutex_);
        return shares_;
    }

    void addShares(int count)
    {
        const std::lock_guard lock(mutex_);
        for (int i = 0; i < count; ++i) {
            // The counter runs on across calls: adding 2 and then 1 gives "/Album 001", "/Album
            // 002" and "/Album 003".
            const QString path = QStringLiteral("/Album %1").arg(++added_, 3, 10, QLatin1Char('0'));
            QDir().mkpath(directory_.path() + path);
            shares_.append(path);
        }
    }

    // Holds the lock for the whole build, so the items show one state of the list. It reads
    // shares_ directly, since shares() would lock the same mutex again.
    std::vector<Json> items() const
    {
        const std::lock_guard lock(mutex_);
        std::vector<Json> all;
        for (const QString& path : shares_) {
            all.push_back(shareItem(QFileInfo(directory_.path() + path), path, QString::fromLatin1(ShareEndpoints::otherUname),
                QString::fromLatin1(ShareEndpoints::otherNickName)));
        }
        return all;
    }

    // A page of a folder at or below a shared folder; a refusal for any other path.
    DeviceAnswer listing(std::string_view rest, std::int64_t page, std::int64_t size) const
    {
        // Resolving comes before the share check, so "/./Family trip" is compared as "/Family
        // trip". A path that cannot be resolved gets the same answer as one that is not shared.
        const auto resolved = folder_.resolve(rest);
        if (!resolved.has_value()) {
            return DeviceEnvelope::failure(DeviceCodes::permissionError);
        }
        bool shared = false;
        for (const QString& path : shares()) {
            shared = shared || atOrBelow(resolved->devicePath, path);
        }
        if (!shared) {
            return DeviceEnvelope::failure(DeviceCodes::permissionError);
        }
        const QFileInfo info(resolved->localPath);
        // Only folders can be listed, so a file below a share is answered like a missing path.
        if (!info.isDir()) {
            return DeviceEnvelope::failure(DeviceCodes::notFound);
        }
        const QFileInfoList entries
            = QDir(resolved->localPath).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
        Json list = Json::array();
        const auto count = static_cast<std::int64_t>(entries.size());
        // Comparing by division keeps page * size from overflowing; size must be above 0, which
        // the route checks. With 5 entries and size 2, page 2 starts at 4 and holds one entry,
        // while page 3 is above 5 / 2 = 2 and gives an empty list.
        const std::int64_t first = page > count / size ? count : page * size;
        for (std::int64_t i = first; i < count && static_cast<std::int64_t>(list.size()) < size; ++i) {
            const QFileInfo& entry = entries.at(static_cast<qsizetype>(i));
            const QString devicePath = childPath(resolved->devicePath, entry.fileName());
            list.push_back(FileEntryJson::make(entry, devicePath, QString::fromLatin1(ShareEndpoints::otherUname)));
        }
        return DeviceEnvelope::success(std::move(list));
    }

    // A path at or below a shared folder, for a copy out of this space; none for any other.
    std::optional<ResolvedPath> sharedSource(const QString& devicePath) const
    {
        // The result need not exist on disk, because neither the resolving nor the share check
        // asks for that.
        auto resolved = folder_.resolve(devicePath.toStdString());
        if (!resolved.has_value()) {
            return std::nullopt;
        }
        for (const QString& path : shares()) {
            if (atOrBelow(resolved->devicePath, path)) {
                return resolved;
            }
        }
        return std::nullopt;
    }

    QString root() const { return directory_.path(); }

private:
    // Must stay declared before folder_, which is built from its path and needs the folder to
    // exist. The folder is removed from disk when this object is destroyed.
    QTemporaryDir directory_;
    ServedFolder folder_;
    // Guards shares_ and added_; mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    QStringList shares_;
    int added_ = 0;
};

ShareEndpoints::ShareEndpoints(FakeDevice& device)
    : other_(std::make_shared<OtherUserSpace>())
{
    // The handlers copy this pointer, so the space lives as long as any of them, even after this
    // object is gone.
    const std::shared_ptr<OtherUserSpace> other = other_;
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/share/getShareList")),
        [other, &device](const DeviceRequest& request) {
            const auto page = count(request.request, "page", 0);
            const auto size = count(request.request, "size", kDefaultSharePage);
            // A size of 0 or less has to be refused here, because the paging below divides by it.
            if (!page.has_value() || !size.has_value() || *size <= 0 || *page > 1'000'000) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            std::vector<Json> all;
            {
                DeviceStorage& storage = device.storage();
                // Held only for this block, so the storage lock is released before items() takes
                // the other space's mutex.
                const auto held = storage.lock();
                for (const QString& path : storage.marks().sharedPaths()) {
                    const auto resolved = device.folder().resolve(path.toStdString());
                    // A mark whose folder is gone is skipped before the paging, so it leaves no
                    // gap in a page.
                    if (resolved.has_value() && QFileInfo(resolved->localPath).isDir()) {
                        all.push_back(shareItem(QFileInfo(resolved->localPath), path, storage.uname(),
                            device.options().userName));
                    }
                }
            }
            for (Json& item : other->items()) {
                all.push_back(std::move(item));
            }
            Json list = Json::array();
            const auto total = static_cast<std::int64_t>(all.size());
            // Pages run over the joined list: with 3 own folders, 2 of the second user and size 2,
            // page 1 holds the last own folder and the first of the other user.
            const std::int64_t first = *page > total / *size ? total : *page * *size;
            for (std::int64_t i = first; i < total && static_cast<std::int64_t>(list.size()) < *size; ++i) {
                list.push_back(all[static_cast<std::size_t>(i)]);
            }
            return DeviceEnvelope::success(std::move(list));
        });
    device.addRoute(HttpMethod::get, PathPattern::under(FakeDevice::apiPath("/fs/file/") + otherUname),
        [other](const DeviceRequest& request) {
            const auto page = count(request.request, "page", 0);
            const auto size = count(request.request, "size", kDefaultListingPage);
            if (!page.has_value() || !size.has_value() || *size <= 0 || *page > 1'000'000) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            return other->listing(request.pathRest, *page, *size);
        });
    // A copy whose source user is the second one reads that user's space, at or below a share.
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/fs/cp")),
        [other, &device](const DeviceRequest& request) {
            const auto body = objectBody(request.request);
            const auto source = body ? text(*body, "src_uname") : std::nullopt;
            // A request without a usable "src_uname" is an ordinary copy within the signed-in
            // user's space, as is one that names that user.
            if (!source.has_value() || source->isEmpty() || *source == device.storage().uname()) {
                return FileOperationEndpoints::copy(device, request);
            }
            if (*source != QLatin1String(otherUname)) {
                return DeviceEnvelope::failure(DeviceCodes::permissionError);
            }
            // The extra argument looks up source paths in the second user's space and yields none
            // for a path that is not shared.
            return FileOperationEndpoints::copy(device, request,
                [other](const QString& path) { return other->sharedSource(path); });
        });
}

ShareEndpoints::~ShareEndpoints() = default;

QStringList ShareEndpoints::otherShares() const { return other_->shares(); }

void ShareEndpoints::addOtherShares(int count) { other_->addShares(count); }

QString ShareEndpoints::otherRoot() const { return other_->root(); }

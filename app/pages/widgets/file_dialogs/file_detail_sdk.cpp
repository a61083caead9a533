/*
 * Asks the device for the details of one entry and publishes the times and the size through
 * observables that a panel can watch. load() works on a local copy of the entry, waits for the
 * answer, and sets the observables only if the object still exists.
 */
#include "app/pages/widgets/file_dialogs/file_detail_sdk.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/fs/nas_fs.h"

FileDetailSdk::FileDetailSdk(SdkFileItem item, bool isShare, Info info, QObject* parent)
    : QObject(parent)
    , item_(std::move(item))
    , isShare_(isShare)
    , info_(std::move(info))
{
    // Passing another function replaces the device call, and load() needs no check for an empty
    // one.
    if (!info_) {
        info_ = [](QString path, std::optional<QString> uname) { return NasFS::fileInfo(path, uname); };
    }
}

QCoro::Task<> FileDetailSdk::load()
{
    // Taken before the wait, as this object may be destroyed while the answer is on its way;
    // members are read again only after the ticket is checked.
    const LifeGuard::Ticket alive = guard_.ticket();
    const bool share = isShare_;
    SdkFileItem entry = item_;
    // A share shows the "searching" text in these fields until the answer overwrites them below.
    if (share) {
        const QString searching = nas_file_manager::t().file().searching();
        entry.setFileName(searching);
        entry.setCreateTime(searching);
        entry.setModifyTime(searching);
        entry.set("is_file", false);
        entry.setFileSize(0);
    }
    const QString uname = entry.getString("uname");
    auto asking = info_(entry.absolutePath(), uname.isEmpty() ? std::nullopt : std::optional<QString>(uname));
    const auto answer = co_await std::move(asking);
    // The entry is the caller's record: it takes the answer even after the panel closed.
    const SdkSearchFileItem& read = answer.data;
    if (share) {
        entry.setFileName(read.fileName());
        entry.setCreateTime(read.createTime());
        entry.setModifyTime(read.modifyTime());
    }
    if (!alive) {
        co_return;
    }
    const QString deviceCreated = read.createTime();
    // A creation time at the start of the Unix epoch is taken as not known: for "1970-01-01
    // 08:00:00" the time the entry already carried is shown instead. Shares keep the device's
    // answer.
    if (!share && deviceCreated.startsWith(QLatin1String("1970-01-01"))) {
        created.set(item_.createTime());
    } else {
        created.set(deviceCreated);
    }
    modified.set(read.modifyTime());
    size.set(read.fileSize());
}

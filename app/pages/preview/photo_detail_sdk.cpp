/*
 * Asks the device once per load() for a photo's record and publishes either the record or an error
 * text, which listeners follow.
 */
#include "app/pages/preview/photo_detail_sdk.h"

#include "nas_core/error/error_extension.h"
#include "nas_sdk/api/fs/nas_fs.h"

PhotoDetailSdk::PhotoDetailSdk(SdkPhotoRemote photo, Info info, QObject* parent)
    : QObject(parent)
    , photo_(std::move(photo))
    , info_(std::move(info))
{
    if (!info_) {
        info_ = [](QString path, std::optional<QString> uname) { return NasFS::fileInfo(std::move(path), std::move(uname)); };
    }
}

QCoro::Task<> PhotoDetailSdk::load()
{
    // Taken before the wait, because this object may be destroyed during it; no member may be
    // touched afterwards until the ticket is checked.
    const LifeGuard::Ticket alive = guard_.ticket();
    auto asking = info_(photo_.absolutePath(), photo_.uname());
    const SdkResponse<SdkSearchFileItem> answer = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    // Set before failure or record changes, so their listeners already see isAnswered() as true.
    answered_ = true;
    if (!answer.status) {
        failure = ErrorExtension::getErrorCode(answer.msg);
        co_return;
    }
    record.refresh(answer.data);
}

/*
 * Chooses how a device file opens. handleFileOpen first learns whether a local copy exists, then
 * sorts by size and type: a large file needs the user's consent unless its copy is there, a
 * document goes to the office suite where the device supports it, and the rest goes to
 * handleFileDownload. That one runs the download and turns its outcome into a status value and a
 * notice for the list.
 */
#include "app/util/file_open/file_open_helper.h"

#include "app/pages/mine/device/device_sdk.h"
#include "app/util/app_center_util.h"
#include "app/util/file_open/doc_file_download.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/fs/fs_path.h"


// The limit is 104857600 bytes: a file of exactly that size is not large, one byte more is.
bool FileOpenHelper::isLarge(qint64 sizeBytes)
{
    // Compared in bytes: a whole-megabyte quotient would let the first 1 MB over the limit pass.
    return sizeBytes > officeLimitMb * bytesPerMb;
}

QString FileOpenHelper::downloadPath(const OpenableFile& file)
{
    return FsPath::below(FsPath::join(QStringLiteral("/fs/file"), file.uname), file.absolutePath);
}

std::shared_ptr<DeviceSdk> FileOpenHelper::deviceSdk() { return ControllerRegistry::global().find<DeviceSdk>(); }

QCoro::Task<> FileOpenHelper::handleFileOpen(qint64 sizeBytes, OpenableFile file, StatusCallback onStatus,
    QPointer<SelectedPaths> selected)
{
    auto checking = DocFileDownload::isDocExists(file);
    const bool exists = co_await std::move(checking);
    // Wraps the caller's callback so that each reported status also clears the selection. The
    // QPointer turns null if the list goes away during a wait, which is why it is tested at each
    // call.
    const StatusCallback forward = [onStatus, selected](int value) {
        if (onStatus) {
            onStatus(value);
        }
        if (selected) {
            selected->set({});
        }
    };
    if (isLarge(sizeBytes)) {
        // With a copy present there is nothing to fetch, so the file opens without a question and
        // without reporting a status.
        if (exists) {
            auto opening = DocFileDownload::downloadDoc(downloadPath(file), file);
            co_await std::move(opening);
            co_return;
        }
        const auto& texts = nas_file_manager::t();
        auto asking = DialogUtil::showCommonNormalDialog(texts.main().openFailed(), texts.main().openFailedContent(),
            DialogUtil::ConfirmLabels {std::nullopt, texts.common().download()});
        const std::optional<bool> answer = co_await std::move(asking);
        // Only an explicit yes goes on to the download below; closing the dialog ends here like a
        // refusal.
        if (answer != std::optional<bool>(true)) {
            co_return;
        }
    } else if (FileTypeUtils::isDocType(file.extName)) {
        const auto device = deviceSdk();
        if (device != nullptr && device->isSupportDocker()) {
            // Serves both of the suite's ways out. It captures by value because it may run after
            // this coroutine has moved on, and it starts the download without waiting for it,
            // since a plain callback cannot await.
            const auto fallback = [exists, file, forward, selected] {
                QCoro::connect(handleFileDownload(exists, file, forward, selected), &AppCenterUtil::instance(), [] { });
            };
            auto office = AppCenterUtil::instance().handleDocForOnlyOffice(file.absolutePath, file.uname, fallback, fallback);
            co_await std::move(office);
            co_return;
        }
    }
    auto downloading = handleFileDownload(exists, file, forward, selected);
    co_await std::move(downloading);
}

QCoro::Task<> FileOpenHelper::handleFileDownload(bool exists, OpenableFile file, StatusCallback forward,
    QPointer<SelectedPaths> selected)
{
    const auto& texts = nas_file_manager::t();
    // The entry already downloads for opening, so a second request only shows a notice and starts
    // nothing.
    if (file.downloadStatus == 2) {
        showQueuedToast(texts.file().waitOpening());
        co_return;
    }
    if (!exists) {
        if (selected) {
            selected->set(QSet<QString> {file.absolutePath});
        }
        forward(2);
        showQueuedToast(QStringLiteral("正下载到本地"));
    }
    auto opening = DocFileDownload::downloadDoc(downloadPath(file), file);
    const DocFileDownload::Outcome outcome = co_await std::move(opening);
    switch (outcome) {
    case DocFileDownload::Outcome::opened:
        forward(1);
        break;
    case DocFileDownload::Outcome::downloadFailed:
        showQueuedToast(texts.cloud().downloadFailed());
        forward(0);
        break;
    case DocFileDownload::Outcome::unusableName:
        showQueuedToast(texts.main().unusableFileName());
        forward(0);
        break;
    case DocFileDownload::Outcome::notConfirmed:
    case DocFileDownload::Outcome::openFailed:
        // Without an earlier copy the status was set to 2 above and must be taken back to 0; with
        // one, no status was reported, so the entry keeps what it showed.
        if (!exists) {
            forward(0);
        }
        break;
    }
}

/*
 * Shows the office-suite agent's loading box, progress dialog, question and toasts. The dialogs
 * depend on a DialogHost held by a QPointer, which turns null when the host is destroyed; each
 * dialog method tests it and then does nothing, or answers false for the question. Both dialogs
 * are closed by the tag they are known under.
 */
#include "app/util/app_center_dialogs.h"

#include "nas_core/dialog/dialog_download_app_widget.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <optional>

AppCenterDialogs::AppCenterDialogs(DialogHost* dialogs)
    : dialogs_(dialogs)
{
}

void AppCenterDialogs::showLoading()
{
    if (dialogs_ != nullptr) {
        DialogUtil::showCustomLoadingDialog(QString());
    }
}

void AppCenterDialogs::hideLoading()
{
    if (dialogs_ != nullptr) {
        dialogs_->close(DialogUtil::customLoadingTag);
    }
}

void AppCenterDialogs::openProgress(OfficeAppProgress* progress)
{
    if (dialogs_ == nullptr) {
        return;
    }
    DialogOptions options;
    options.clickMaskDismiss = false;
    options.backDismiss = false;
    // The builder captures the bare pointer, so `progress` has to outlive the dialog's creation.
    dialogs_->show(DialogDownloadAppWidget::tag, [progress] { return new DialogDownloadAppWidget(progress); },
        std::move(options));
}

void AppCenterDialogs::closeProgress()
{
    if (dialogs_ != nullptr) {
        dialogs_->close(DialogDownloadAppWidget::tag);
    }
}

QCoro::Task<bool> AppCenterDialogs::confirmInstall()
{
    if (dialogs_ == nullptr) {
        co_return false;
    }
    const auto& texts = nas_file_manager::t();
    auto asking = DialogUtil::showCommonNormalDialog(texts.mine().reminder(),
        texts.main().installToUseFeature({QStringLiteral("Office")}));
    const std::optional<bool> answer = co_await std::move(asking);
    // Only an explicit yes counts: an empty answer, as well as false, is taken as no.
    co_return answer == std::optional<bool>(true);
}

// Toasts do not go through dialogs_, so a notice is queued even when the host is gone.
void AppCenterDialogs::notify(Notice notice)
{
    const auto& texts = nas_file_manager::t();
    switch (notice) {
    case Notice::officeInstalled:
        showQueuedToast(texts.main().officeInstalled());
        break;
    case Notice::installFailed:
        showQueuedToast(texts.main().installAppFailed());
        break;
    case Notice::downloadFailed:
        showQueuedToast(texts.cloud().downloadFailed());
        break;
    }
}

/*
 * Carries the sync flows' questions and notices to the screen. Folder choice, confirmation and
 * notices go through one FileDialogs object built in the constructor, while the loading box and
 * the closing calls address the window's DialogHost directly. The host is fetched through a
 * QPointer at each call, so those direct calls do nothing once it is destroyed.
 */
#include "app/pages/sync/sync_dialogs.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "nas_core/dialog/common_normal_dialog.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/toast_layer.h"

#include <chrono>

SyncDialogs::SyncDialogs(Services services)
    : services_(std::move(services))
{
    FileDialogs::Services files;
    files.host = services_.host;
    files.usbModel = services_.usbModel;
    if (services_.toast) {
        // Captures a copy of the function instead of this, so it does not depend on this object's
        // lifetime. The requested duration is dropped, as the service takes only text.
        files.toast = [toast = services_.toast](const QString& text, std::chrono::milliseconds) { toast(text); };
        files.listing.toast = files.toast;
    }
    files_ = FileDialogs::create(std::move(files));
}

SyncDialogs::~SyncDialogs() = default;

QCoro::Task<std::optional<QString>> SyncDialogs::chooseFolder(QString titleKey)
{
    auto choosing = files_->chooseFolder(std::move(titleKey));
    const std::optional<QString> chosen = co_await std::move(choosing);
    co_return chosen;
}

QCoro::Task<std::optional<bool>> SyncDialogs::confirm(QString title, QString content)
{
    auto asking = files_->confirm(std::move(title), std::move(content), std::nullopt, std::nullopt);
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer;
}

void SyncDialogs::notify(QString title, QString content)
{
    files_->notify(std::move(title), std::move(content));
}

void SyncDialogs::showLoading(QString message)
{
    DialogHost* overlay = host();
    if (overlay == nullptr) {
        return;
    }
    DialogOptions options;
    // With both ways of dismissing turned off, the box stays until closeLoading, which finds it by
    // the same tag.
    options.clickMaskDismiss = false;
    options.backDismiss = false;
    overlay->show(DialogUtil::customLoadingTag, [&] { return new CustomLoadingBox(message); }, std::move(options));
}

void SyncDialogs::closeLoading()
{
    if (DialogHost* overlay = host()) {
        overlay->close(DialogUtil::customLoadingTag);
    }
}

void SyncDialogs::closePasteKey()
{
    if (DialogHost* overlay = host()) {
        overlay->close(pasteKeyTag);
    }
}

void SyncDialogs::toast(QString text)
{
    // The supplied function comes first, then the host's queue at 1.5 s; with neither, the text is
    // dropped.
    if (services_.toast) {
        services_.toast(text);
    } else if (DialogHost* overlay = host()) {
        overlay->toasts()->enqueue(text, std::chrono::milliseconds(1500));
    }
}

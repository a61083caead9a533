/*
 * Opens the dialogs of the file pages on a shared host and turns what they close with into typed
 * answers. An asking method shows a card under its tag, waits for the future of show(), and
 * converts the result; the card's callback closes that same tag with the chosen value. No host or
 * a dismissed card gives nullopt. Callbacks hold the host by QPointer and this object by weak_ptr,
 * since either may be gone when a button is pressed. The card builders capture locals by
 * reference, so they must run inside the call of show().
 */
#include "app/pages/widgets/file_dialogs/file_dialogs.h"

#include "app/pages/file/file_edits.h"
#include "app/pages/widgets/file_dialogs/dialog_file_opt_widget.h"
#include "app/pages/widgets/file_dialogs/dialog_file_tree_widget.h"
#include "app/pages/widgets/file_dialogs/dialog_input.h"
#include "app/pages/widgets/file_dialogs/dialog_unzip_widget.h"
#include "app/pages/widgets/file_dialogs/duplication_confirm_widget.h"
#include "app/pages/widgets/file_dialogs/file_detail_sdk.h"
#include "app/pages/widgets/file_dialogs/file_detail_widget.h"
#include "app/pages/widgets/file_dialogs/file_name_dialog.h"
#include "nas_core/dialog/common_normal_dialog.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QCoro/QCoroFuture>

namespace {

constexpr double kTreeWidthShare = 1.5;
constexpr double kTreeHeightShare = 1.3;

// Keeps three outcomes apart: true, false, and nullopt for a card closed without a choice.
// boolResult() is the way in the other direction.
std::optional<bool> asAnswer(const DialogResult& result)
{
    if (!result || !result->canConvert<bool>()) {
        return std::nullopt;
    }
    return result->toBool();
}

DialogResult boolResult(std::optional<bool> answer)
{
    return answer.has_value() ? DialogResult(QVariant(*answer)) : std::nullopt;
}

} // namespace

QCoro::Task<std::optional<QString>> FileDialogs::newFolderIn(std::weak_ptr<FileDialogs> self, QString parent)
{
    // The weak pointer is locked for the whole coroutine, so the dialogs outlive the wait for the
    // new folder's name; when they are already gone, the answer is nullopt.
    const std::shared_ptr<FileDialogs> dialogs = self.lock();
    if (dialogs == nullptr) {
        co_return std::nullopt;
    }
    FileEdits edits(FileEdits::Services {dialogs, nullptr, {}, {}});
    auto asking = edits.folderNew(std::move(parent));
    const std::optional<QString> made = co_await std::move(asking);
    co_return made;
}

// Static and with its arguments by value, so the coroutine frame owns all it needs after the
// calling lambda is gone. The path is stored in made and the caller gets only whether there is
// one: "/a/new" stores it and returns true, nullopt leaves made alone and returns false.
QCoro::Task<bool> FileDialogs::submitNewFolder(SubmitFolder submit, std::shared_ptr<std::optional<QString>> made,
    QString typed)
{
    auto making = submit(std::move(typed));
    const std::optional<QString> path = co_await std::move(making);
    if (path.has_value()) {
        *made = path;
    }
    co_return path.has_value();
}

// Objects have to be owned by a shared_ptr, because chooseFolder() and showUnzipBusy() hand out
// weak_from_this(), which would be empty otherwise.
std::shared_ptr<FileDialogs> FileDialogs::create(Services services)
{
    return std::shared_ptr<FileDialogs>(new FileDialogs(std::move(services)));
}

FileDialogs::FileDialogs(Services services)
    : services_(std::move(services))
{
}

// May be null, so callers test the result before they use it.
DialogHost* FileDialogs::host() const
{
    return services_.host.data();
}

void FileDialogs::closeTag(const QString& tag)
{
    if (DialogHost* overlay = host()) {
        overlay->close(tag);
    }
}

void FileDialogs::toast(const QString& text, std::chrono::milliseconds time)
{
    // A toast function among the services goes before the host; with neither, the text is dropped.
    if (services_.toast) {
        services_.toast(text, time);
    } else if (DialogHost* overlay = host()) {
        overlay->toasts()->enqueue(text, time);
    }
}

QCoro::Task<std::optional<bool>> FileDialogs::confirm(QString title, QString content, std::optional<QString> cancel,
    std::optional<QString> commit)
{
    DialogHost* overlay = host();
    if (overlay == nullptr) {
        co_return std::nullopt;
    }
    const auto& common = nas_file_manager::t().common();
    // Missing labels fall back to the translated Cancel and OK.
    const QString cancelLabel = cancel.value_or(common.cancel());
    const QString commitLabel = commit.value_or(common.ok());
    const QPointer<DialogHost> guarded(overlay);
    DialogOptions options;
    options.keepSingle = true;
    const QFuture<DialogResult> answer = overlay->show(normalDialogTag, [&] {
        // The card reports through the host, not directly to this coroutine: closing the tag
        // finishes the future awaited below.
        return new CommonNormalDialog(title, content, cancelLabel, commitLabel, [guarded](std::optional<bool> chosen) {
            if (guarded) {
                guarded->close(normalDialogTag, boolResult(chosen));
            }
        });
    }, std::move(options));
    const DialogResult result = co_await answer;
    co_return asAnswer(result);
}

void FileDialogs::notify(QString title, QString content)
{
    // Nobody waits for the answer. The coroutine goes on after its task is dropped, as QCoro
    // starts it at once.
    auto asking = confirm(std::move(title), std::move(content), std::nullopt, std::nullopt);
    Q_UNUSED(asking)
}

QCoro::Task<std::optional<QString>> FileDialogs::chooseFolder(QString titleKey)
{
    DialogHost* overlay = host();
    if (overlay == nullptr) {
        co_return std::nullopt;
    }
    const QPointer<DialogHost> guarded(overlay);
    const std::weak_ptr<FileDialogs> self = weak_from_this();
    DialogFileTreeWidget::Services tree;
    tree.usbModel = services_.usbModel;
    tree.listing = services_.listing;
    // The tree may call this later, so it holds the dialogs weakly and says nothing once they are
    // gone.
    tree.toast = [self](const QString& text) {
        if (const auto dialogs = self.lock()) {
            dialogs->toast(text, std::chrono::milliseconds(1500));
        }
    };
    tree.folderNew = [self](QString parent) -> QCoro::Task<std::optional<QString>> {
        // A plain call, not a coroutine of its own: the captured pointer is copied into
        // newFolderIn()'s frame, so the lambda may be destroyed while the task waits.
        return FileDialogs::newFolderIn(self, std::move(parent));
    };
    // The shares divide the host's size, so a bigger number makes a smaller card: 1200 x 1040
    // gives 800 x 800. Fractions are cut off, as in 1000 / 1.5 = 666.
    const QSize size(static_cast<int>(overlay->width() / kTreeWidthShare),
        static_cast<int>(overlay->height() / kTreeHeightShare));
    const QFuture<DialogResult> answer = overlay->show(fileTreeTag, [&] {
        return new DialogFileTreeWidget(titleKey, size, std::move(tree), [guarded](std::optional<QString> chosen) {
            if (guarded) {
                guarded->close(fileTreeTag, chosen.has_value() ? DialogResult(QVariant(*chosen)) : std::nullopt);
            }
        });
    });
    const DialogResult result = co_await answer;
    // A card closed without a folder has no result; this is told apart from a chosen path before
    // the conversion.
    if (!result.has_value() || !result->canConvert<QString>()) {
        co_return std::nullopt;
    }
    co_return result->toString();
}

QCoro::Task<std::optional<FileOperation>> FileDialogs::askDuplication(int count, QString target, int duplicates)
{
    DialogHost* overlay = host();
    if (overlay == nullptr) {
        co_return std::nullopt;
    }
    const QPointer<DialogHost> guarded(overlay);
    DialogOptions options;
    options.clickMaskDismiss = false;
    const QFuture<DialogResult> answer = overlay->show(duplicationTag, [&] {
        return new DuplicationConfirmWidget(count, target, duplicates, [guarded](FileOperation chosen) {
            if (guarded) {
                // The enum travels through QVariant as an int and is cast back below, so both ends
                // must keep to the same type.
                guarded->close(duplicationTag, DialogResult(QVariant(static_cast<int>(chosen))));
            }
        });
    }, std::move(options));
    const DialogResult result = co_await answer;
    if (!result.has_value() || !result->canConvert<int>()) {
        co_return std::nullopt;
    }
    co_return static_cast<FileOperation>(result->toInt());
}

void FileDialogs::showProgress(QString titleKey, QString taskId, ProgressActions actions)
{
    DialogHost* overlay = host();
    if (overlay == nullptr) {
        return;
    }
    // Nothing is awaited here. The card is closed either by its own callback or from outside by
    // closeProgress(), both through the same tag.
    const QPointer<DialogHost> guarded(overlay);
    DialogOptions options;
    options.keepSingle = true;
    overlay->show(progressTag, [&] {
        return new DialogFileOptWidget(titleKey, taskId, services_.figures, std::move(actions), [guarded] {
            if (guarded) {
                guarded->close(progressTag);
            }
        });
    }, std::move(options));
}

void FileDialogs::closeProgress()
{
    closeTag(progressTag);
}

void FileDialogs::showUnzipBusy()
{
    DialogHost* overlay = host();
    if (overlay == nullptr) {
        return;
    }
    const QPointer<DialogHost> guarded(overlay);
    const std::weak_ptr<FileDialogs> self = weak_from_this();
    DialogUnZipWidget::Actions actions;
    // closeTop() takes whatever dialog is uppermost, closeSelf only the card under unzipTag; the
    // two differ once another dialog lies above this card.
    actions.closeTop = [guarded] {
        if (guarded) {
            guarded->closeTop();
        }
    };
    actions.closeSelf = [guarded] {
        if (guarded) {
            guarded->close(unzipTag);
        }
    };
    actions.toast = [self](const QString& text) {
        if (const auto dialogs = self.lock()) {
            dialogs->toast(text, std::chrono::milliseconds(1500));
        }
    };
    DialogOptions options;
    options.clickMaskDismiss = false;
    overlay->show(unzipTag, [&] { return new DialogUnZipWidget(std::move(actions)); }, std::move(options));
}

void FileDialogs::closeUnzipBusy()
{
    // Does nothing when the host is gone, as closeTag() checks for it.
    closeTag(unzipTag);
}

void FileDialogs::askArchivePassword(QString archivePath, TryPassword tryPassword)
{
    DialogHost* overlay = host();
    if (overlay == nullptr) {
        return;
    }
    const QPointer<DialogHost> guarded(overlay);
    // No answer is returned: the outcome goes through tryPassword, which moves into the card, and
    // the card asks to be closed by its callback.
    overlay->show(passwordTag, [&] {
        return new DialogInput(archivePath, std::move(tryPassword), [guarded] {
            if (guarded) {
                guarded->close(passwordTag);
            }
        });
    });
}

void FileDialogs::showLoading()
{
    if (DialogHost* overlay = host()) {
        overlay->showSpinner();
    }
}

void FileDialogs::closeLoading()
{
    DialogHost* overlay = host();
    // closeTop() is not bound to the spinner, so without this test a call made when no spinner is
    // showing would close some other dialog.
    if (overlay != nullptr && overlay->isSpinnerShowing()) {
        overlay->closeTop();
    }
}

void FileDialogs::showRename(bool isFile, QString name, SubmitName submit)
{
    DialogHost* overlay = host();
    if (overlay == nullptr) {
        return;
    }
    const QPointer<DialogHost> guarded(overlay);
    overlay->show(renameTag, [&] {
        // The kind depends on the entry; the typed name goes to submit, and this method learns
        // nothing of the result.
        return new FileNameDialog(isFile ? FileNameDialog::Kind::renameFile : FileNameDialog::Kind::renameFolder, name,
            std::move(submit), [guarded] {
                if (guarded) {
                    guarded->close(renameTag);
                }
            });
    });
}

QCoro::Task<std::optional<QString>> FileDialogs::askNewFolder(SubmitFolder submit)
{
    DialogHost* overlay = host();
    if (overlay == nullptr) {
        co_return std::nullopt;
    }
    const QPointer<DialogHost> guarded(overlay);
    // The folder made, kept for the answer when the card closes on it.
    auto made = std::make_shared<std::optional<QString>>();
    // The lambda only forwards to submitNewFolder(), whose parameters are copies, so its captures
    // need not outlive the call.
    FileNameDialog::Submit onOk = [submit, made](QString typed) -> QCoro::Task<bool> {
        return FileDialogs::submitNewFolder(submit, made, std::move(typed));
    };
    DialogOptions options;
    options.clickMaskDismiss = false;
    const QFuture<DialogResult> answer = overlay->show(newFolderTag, [&] {
        return new FileNameDialog(FileNameDialog::Kind::newFolder, {}, std::move(onOk), [guarded, made] {
            if (guarded) {
                // made is read at the moment of closing. After a successful submit it holds the
                // new path, which becomes the result; when the card is closed before any folder
                // was made, it is empty and the caller gets nullopt.
                guarded->close(newFolderTag, made->has_value() ? DialogResult(QVariant(**made)) : std::nullopt);
            }
        });
    }, std::move(options));
    const DialogResult result = co_await answer;
    if (!result.has_value() || !result->canConvert<QString>()) {
        co_return std::nullopt;
    }
    co_return result->toString();
}

void FileDialogs::showFileDetail(const SdkFileItem& entry, bool isShare)
{
    DialogHost* overlay = host();
    if (overlay == nullptr) {
        return;
    }
    const QPointer<DialogHost> guarded(overlay);
    // Shared with the panel, which holds the only reference after this method returns. Once the
    // panel is deleted the object goes too, and a load() still waiting finds its ticket no longer
    // valid.
    auto detail = std::make_shared<FileDetailSdk>(entry, isShare);
    overlay->show(fileDetailTag, [&] {
        return new FileDetailWidget(detail, [guarded] {
            if (guarded) {
                guarded->close(fileDetailTag);
            }
        });
    });
    // Started once per opening and not awaited; the panel shows its waiting texts until the
    // observables change.
    auto loading = detail->load();
    Q_UNUSED(loading)
}

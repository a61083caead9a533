/*
 * Fills in missing prompts and runs a device call behind a confirmation. confirmThen() calls both
 * prompts without checking them, and an empty std::function throws, so prompts with unset members
 * have to pass through withDefaults() first.
 */
#include "app/pages/file_lists/list_prompts.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/utils/toast.h"

namespace {
QCoro::Task<bool> confirmOnOverlay(QString title, QString content)
{
    auto asking = DialogUtil::showCommonNormalDialog(std::move(title), std::move(content));
    const std::optional<bool> answer = co_await std::move(asking);
    // A dialog that ends without an answer counts as a refusal.
    co_return answer.value_or(false);
}
} // namespace

ListPrompts ListPrompts::withDefaults() const
{
    ListPrompts filled = *this;
    if (!filled.confirm) {
        filled.confirm = confirmOnOverlay;
    }
    if (!filled.toast) {
        filled.toast = [](const QString& text) { showQueuedToast(text); };
    }
    return filled;
}

// The parameters are taken by value so that they live in the coroutine's frame across both waits,
// even when the caller's own objects are gone.
QCoro::Task<bool> ListPrompts::confirmThen(ListPrompts prompts, QString title, QString content,
    std::function<QCoro::Task<SdkDummyResponse>()> call)
{
    auto asking = prompts.confirm(std::move(title), std::move(content));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed) {
        co_return false;
    }
    auto calling = call();
    const SdkDummyResponse answer = co_await std::move(calling);
    if (!answer.status) {
        prompts.toast(ErrorExtension::getErrorCode(answer.msg));
    }
    co_return answer.status;
}

/*
 * Asks for confirmation on the dialog overlay and hands the answer to a waiting coroutine. ask has
 * the host create the card with closeWith as its callback; a button calls it, closeWith closes the
 * dialog by its tag, and the result completes the future that ask awaits. Only 1 is a yes: callers
 * must treat both 0 and an empty answer as a refusal.
 */
#include "nas_task/pages/task_delete_confirm.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

void closeWith(std::optional<int> result)
{
    // The overlay is looked up again at the press, since it may have gone since the dialog was
    // shown.
    if (DialogHost* host = DialogHost::instance()) {
        // The test is whether a value is present, not whether it is nonzero, so Cancel's 0 arrives
        // as a real answer and differs from the close icon.
        host->close(TaskDeleteConfirm::tag, result ? DialogResult(QVariant(*result)) : std::nullopt);
    }
}

} // namespace

// Each button's lambda keeps its own copy of the callback, which therefore outlives the
// constructor's parameter.
TaskDeleteConfirm::TaskDeleteConfirm(std::function<void(std::optional<int>)> close, QWidget* parent)
    : DialogCard(430, std::nullopt, 12, parent)
{
    setObjectName(QStringLiteral("taskDeleteConfirm"));
    const auto& t = nas_file_manager::t();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    title_ = dialog_parts::title(t.task().confirmClear(), this, 16);
    header->addWidget(title_, 1);
    close_ = dialog_parts::iconButton(QStringLiteral("login/icon_close_forgot_pwd"), 22,
        QCoreApplication::translate("QPlatformTheme", "Close"), [close] { close(std::nullopt); }, this);
    close_->setObjectName(QStringLiteral("close"));
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(44);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    cancel_ = dialog_parts::greyOutlinedButton(t.common().cancel(), [close] { close(0); }, this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(cancel_);
    ok_ = dialog_parts::filledButton(t.common().ok(), [close] { close(1); }, this);
    ok_->setObjectName(QStringLiteral("ok"));
    buttons->addWidget(ok_);
    column->addLayout(buttons);
}

void TaskDeleteConfirm::retranslate()
{
    // Repeats the texts set in the constructor, so a new text has to be added in both places.
    const auto& t = nas_file_manager::t();
    title_->setText(t.task().confirmClear());
    close_->setAccessibleName(QCoreApplication::translate("QPlatformTheme", "Close"));
    cancel_->setLabel(t.common().cancel());
    ok_->setLabel(t.common().ok());
}

void TaskDeleteConfirm::changeEvent(QEvent* event)
{
    DialogCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

QCoro::Task<std::optional<int>> TaskDeleteConfirm::ask()
{
    DialogHost* host = DialogHost::instance();
    if (host == nullptr) {
        co_return std::nullopt;
    }
    DialogOptions options;
    options.keepSingle = true;
    // The tag must be the one closeWith uses, or the buttons would not close this dialog.
    const QFuture<DialogResult> answer
        = host->show(tag, [] { return new TaskDeleteConfirm(&closeWith); }, std::move(options));
    const DialogResult result = co_await answer;
    // Covers a dialog closed without a value and one closed with a value that is no number, such
    // as an invalid QVariant.
    if (!result || !result->canConvert<int>()) {
        co_return std::nullopt;
    }
    co_return result->toInt();
}

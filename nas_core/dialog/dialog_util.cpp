/*
 * Opens the common dialogs on the DialogHost overlay, each under a fixed tag, and closes them
 * again by that tag. An opener first checks that an overlay exists, then hands the host a factory
 * for the content together with the dismissal options. The button callbacks keep no pointer to the
 * dialog: they go through closeTag, which looks the host up again at that moment. Confirmations
 * carry their answer back as the dialog's result, while the other dialogs call the function they
 * were given directly.
 */
#include "nas_core/dialog/dialog_util.h"

#include "nas_core/dialog/common_normal_dialog.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/input_dialog.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/utils/toast.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <utility>

namespace {
// Null when no overlay is installed, so callers test it before they call show.
DialogHost* host()
{
    return DialogHost::instance();
}

// Looks up the host when called, not when the dialog was opened, so a press after the overlay has
// gone does nothing. Without a result the dialog closes with no answer.
void closeTag(const QString& tag, DialogResult result = std::nullopt)
{
    if (DialogHost* h = host()) {
        h->close(tag, std::move(result));
    }
}

// Keeps three outcomes apart: a stored true gives true, a stored false gives false, and no result,
// or one that cannot become a bool, gives null. Folding null into false would make a dismissed
// dialog look like a pressed cancel.
std::optional<bool> asAnswer(const DialogResult& result)
{
    if (!result || !result->canConvert<bool>()) {
        return std::nullopt;
    }
    return result->toBool();
}

// Shared by both forms of showCommonNormalDialog. It uses host() unchecked, so the caller must
// have made sure there is one.
QFuture<DialogResult> openConfirmation(const QString& title, const QString& content,
    const DialogUtil::ConfirmLabels& labels, DialogOptions options)
{
    const auto& common = nas_core::t().common();
    const QString cancel = labels.cancel.value_or(common.cancel());
    const QString commit = labels.commit.value_or(common.ok());
    // Set here whatever the caller passed, so that a second confirmation takes over the open one
    // instead of stacking on it.
    options.keepSingle = true;
    // The factory captures this function's locals by reference, so it has to run before show
    // returns. The answer callback inside captures nothing and may outlive this call.
    return host()->show(DialogUtil::normalDialogTag, [&] {
        return new CommonNormalDialog(title, content, cancel, commit, [](std::optional<bool> answer) {
            // A false answer is still wrapped as a value; only a missing answer closes with an
            // empty result.
            closeTag(DialogUtil::normalDialogTag, answer ? DialogResult(QVariant(*answer)) : std::nullopt);
        });
    }, std::move(options));
}
// The defaults serve commonNormalDialog, which passes an empty initializer; showDialog gives its
// own smaller numbers.
struct BoxSize {
    int width = 388;
    int height = 214;
    int buttonWidth = 118;
    int buttonHeight = 48;
};

// An OK/cancel box under its own tag that runs onOk only when confirmed.
void openOkCancelBox(const QString& tag, const QString& title, const QString& content, std::function<void()> onOk,
    const BoxSize& size)
{
    if (host() == nullptr) {
        return;
    }
    const auto& common = nas_core::t().common();
    host()->show(tag, [&] {
        // The tag is copied and onOk moved in, because the button is pressed long after this
        // function has returned.
        return new CommonDialogBox(title, content, common.cancel(), common.ok(), [tag, onOk = std::move(onOk)](bool ok) {
            // Closing comes first, so onOk may open another box under the same tag; closing
            // afterwards would hit that new box.
            closeTag(tag);
            if (ok && onOk) {
                onOk();
            }
        }, nullptr, size.width, size.height, size.buttonWidth, size.buttonHeight);
    });
}
// The password input dialog under its tag; cancel closes it, the mask does not.
void openInputDialog(InputDialog::Params params)
{
    if (host() == nullptr) {
        return;
    }
    // Replaces any onCancel already in params. Escape still closes the dialog too, since
    // backDismiss keeps its default.
    params.onCancel = [](QWidget*) { closeTag(DialogUtil::inputDialogTag); };
    DialogOptions options;
    options.clickMaskDismiss = false;
    host()->show(DialogUtil::inputDialogTag, [&] { return new InputDialog(std::move(params)); }, std::move(options));
}
} // namespace

// The texts are taken by value so that they live in the coroutine's frame; references could dangle
// once it is suspended waiting for the answer.
QCoro::Task<std::optional<bool>> DialogUtil::showCommonNormalDialog(QString title, QString content, ConfirmLabels labels)
{
    if (host() == nullptr) {
        co_return std::nullopt;
    }
    const QFuture<DialogResult> answer = openConfirmation(title, content, labels, {});
    const DialogResult result = co_await answer;
    co_return asAnswer(result);
}

void DialogUtil::showCommonNormalDialog(const QString& title, const QString& content, const ConfirmLabels& labels,
    const QObject* context, std::function<void(std::optional<bool>)> done)
{
    if (host() == nullptr) {
        // Without an overlay the callback runs at once, before this function returns, so callers
        // must be ready for an immediate null answer.
        if (done) {
            done(std::nullopt);
        }
        return;
    }
    DialogOptions options;
    // The answer arrives through onClosed, so the future from openConfirmation is not needed. The
    // guard drops it when the context object was destroyed while the dialog was open.
    options.onClosed = [alive = PageGuard {context}, done = std::move(done)](const DialogResult& result) {
        if (alive && done) {
            done(asAnswer(result));
        }
    };
    openConfirmation(title, content, labels, std::move(options));
}

void DialogUtil::commonNormalDialog(const QString& title, const QString& content, std::function<void()> onConfirm)
{
    openOkCancelBox(commonDialogTag, title, content, std::move(onConfirm), {});
}

void DialogUtil::showDialog(const QString& title, const QString& content, std::function<void()> onOk)
{
    openOkCancelBox(alertDialogTag, title, content, std::move(onOk), {360, 180, 100, 40});
}

// The user cannot dismiss this box with the backdrop or Escape, so every path of the caller's
// work, failures included, has to end in dismissCustomLoadingDialog.
void DialogUtil::showCustomLoadingDialog(const QString& message)
{
    if (host() == nullptr) {
        return;
    }
    DialogOptions options;
    options.clickMaskDismiss = false;
    options.backDismiss = false;
    host()->show(customLoadingTag, [&] { return new CustomLoadingBox(message); }, std::move(options));
}

void DialogUtil::dismissCustomLoadingDialog()
{
    closeTag(customLoadingTag);
}

void DialogUtil::showInputDialog(const QString& message, std::function<void(QString)> onConfirm, const QString& title,
    std::optional<QString> confirmText)
{
    InputDialog::Params params;
    params.title = title;
    params.message = message;
    params.hint = nas_core::t().mine().enterPassword();
    params.confirmText = std::move(confirmText);
    // An empty password leaves the dialog open for another try. Otherwise onConfirm runs while the
    // dialog is still open and the close follows, the reverse of the OK/cancel boxes. The second
    // text is ignored, as this form has one box.
    params.onConfirm = [onConfirm = std::move(onConfirm)](QWidget*, const QString& password, const QString&) {
        if (password.isEmpty()) {
            // Over the overlay the dialog is on.
            showToast(host(), nas_core::t().mine().enterPassword());
            return;
        }
        if (onConfirm) {
            onConfirm(password);
        }
        closeTag(inputDialogTag);
    };
    openInputDialog(std::move(params));
}

void DialogUtil::showDoubleInputDialog(const QString& message, std::function<void(QString)> onConfirm,
    const QString& title)
{
    const auto& t = nas_core::t();
    InputDialog::Params params;
    params.title = title;
    params.message = message;
    params.hint = t.mine().enterPassword();
    params.confirmHint = t.mine().enterConfirmPwd();
    params.doubleInput = true;
    params.onConfirm = [onConfirm = std::move(onConfirm)](QWidget*, const QString& password, const QString& again) {
        const auto& texts = nas_core::t();
        // Emptiness is tested before equality, so two empty boxes ask for a password instead of
        // passing as a match. With "abc" and "abd" the mismatch toast shows, and the dialog stays
        // open with both texts.
        if (password.isEmpty()) {
            showQueuedToast(texts.mine().enterPassword());
            return;
        }
        if (password != again) {
            showQueuedToast(texts.login().twoPasswordDoNotMatch());
            return;
        }
        if (onConfirm) {
            onConfirm(password);
        }
        closeTag(inputDialogTag);
    };
    openInputDialog(std::move(params));
}

bool DialogUtil::isEmail(const QString& text)
{
    // The whole text must match: "$" alone would also take a trailing line feed.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        R"([A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+)")));
    return pattern.match(text).hasMatch();
}

void DialogUtil::showCaptchaCodeDialog(const QString& account, std::function<void(QString)> onConfirm, const QString& sn,
    const QString& title, GetCode getCode)
{
    if (host() == nullptr) {
        return;
    }
    DialogOptions options;
    options.clickMaskDismiss = false;
    host()->show(captchaDialogTag, [&]() -> QWidget* {
        const auto& t = nas_core::t();
        auto* card = new DialogCard(500);
        card->setObjectName(QStringLiteral("captchaDialog"));
        // A child of the card, so it lives as long as the buttons whose callbacks read it.
        auto* code = new TextController({}, card);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(24, 20, 24, 20);
        column->setSpacing(14);
        auto* heading = dialog_parts::title(title, card);
        heading->setAlignment(Qt::AlignCenter);
        column->addWidget(heading);
        column->addWidget(dialog_parts::body(t.login().smsReceivedAccount({.phone = account}), card));

        MyTextField::Options field;
        field.controller = code;
        field.maxLength = 6;
        field.keyboardType = KeyboardType::number;
        field.hintText = t.login().pleaseEnterVerificationCode();
        field.height = 40;
        field.keyName = QStringLiteral("code");
        // The captures belong to the closure, not to the coroutine's frame, so they are read
        // before the await; after it only a local is used.
        field.getVCode = [account, sn, getCode]() -> QCoro::Task<bool> {
            if (!getCode) {
                co_return false;
            }
            const bool byEmail = DialogUtil::isEmail(account);
            auto sending = getCode(byEmail ? QString() : account, byEmail ? account : QString(), sn);
            const bool sent = co_await std::move(sending);
            co_return sent;
        };
        auto* box = new MyTextField(std::move(field), card);
        box->setObjectName(QStringLiteral("code"));
        column->addWidget(box);

        auto* row = new QHBoxLayout();
        row->setSpacing(16);
        row->addWidget(dialog_parts::outlinedButton(t.common().cancel(), [] { closeTag(captchaDialogTag); }, card, 80, 50), 1);
        row->addWidget(dialog_parts::filledButton(t.common().complete(), [code, onConfirm] {
            // Copied before onConfirm runs, so the callback does not depend on the text box still
            // being there. Only an empty code is refused; a shorter one than six characters is
            // passed on.
            const QString entered = code->text();
            if (entered.isEmpty()) {
                showQueuedToast(nas_core::t().login().pleaseEnterVerificationCode());
                return;
            }
            if (onConfirm) {
                onConfirm(entered);
            }
            closeTag(captchaDialogTag);
        }, card, 80, 50), 1);
        column->addLayout(row);
        return card;
    }, std::move(options));
}

/*
 * Builds the dialog and runs the sign-out that its button starts. show() places the widget on the
 * page's DialogHost under a tag chosen by kind, and a press emits loginAgain(), which starts
 * signOutAndClose() with copies of the context and the tag. That coroutine doesn't touch the
 * widget: it closes the dialog through the host by tag, then opens the sign-in page through the
 * router.
 */
#include "app/pages/mine/account_change_success_dialog.h"

#include "app/pages/mine/account_rules.h"
#include "app/pages/mine/sign_out_controller.h"
#include "app/pages/mine/sign_out_flow.h"
#include "app/util/app_texts.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/my_button.h"
#include "nas_router/router.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The sign-out of "Login again": the dialog closes once it is over, then the sign-in page.
QCoro::Task<> signOutAndClose(PageContext context, QString tag)
{
    // Taken before the wait, so a host or router destroyed during the sign-out reads as null
    // afterwards. Each is checked by itself, and one being gone doesn't skip the other's step.
    const QPointer<DialogHost> host = context.dialogs;
    const QPointer<Router> router = context.router;
    // Owned by the coroutine's frame, so the controller lasts through the sign-out whatever
    // happens to the dialog.
    auto controller = std::make_shared<SignOutController>(SignOutController::defaultServices());
    auto signingOut = controller->signOut();
    const SignOutOutcome outcome = co_await std::move(signingOut);
    if (!outcome.done) {
        co_return;
    }
    if (host) {
        host->close(tag);
    }
    if (router) {
        SignOutFlow::showLogin(*router);
    }
}

} // namespace

AccountChangeSuccessDialog::AccountChangeSuccessDialog(Kind kind, const QString& newLogin, int height, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("accountChangeSuccess"));
    // A plain QWidget subclass needs this attribute for Qt to paint the style sheet's background
    // and rounded corners.
    setAttribute(Qt::WA_StyledBackground);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#accountChangeSuccess { background: %1; border-radius: 12px; }").arg(cssColor(palette.surface)));
    setFixedSize(width, height);
    const auto& table = appTexts(this);
    const bool phone = kind == Kind::phone;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 20);
    column->setSpacing(10);
    auto* title = new QLabel(phone ? table.mine().modifyMobilePhoneNumber() : table.mine().changeEmail(), this);
    title->setObjectName(QStringLiteral("successTitle"));
    NasTextStyles::style(palette.heading, 16, 600).applyTo(title);
    column->addWidget(title, 0, Qt::AlignHCenter);
    // This stretch and the equal one after the new name share the spare height, which keeps the
    // message block midway between title and button.
    column->addStretch(1);
    auto* message = new QLabel(phone ? table.login().phoneNumberModifiedSuccess() : table.mine().modifyEmailSuccess(), this);
    message->setObjectName(QStringLiteral("successMessage"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    NasTextStyles::style(palette.text, 14).applyTo(message);
    column->addWidget(message);
    const QString label = phone ? table.login().newLoginAccount() : table.mine().newLoginEmail();
    auto* login = new QLabel(label + QLatin1Char(' ') + AccountRules::visibleName(newLogin), this);
    login->setObjectName(QStringLiteral("successNewLogin"));
    login->setWordWrap(true);
    login->setAlignment(Qt::AlignCenter);
    NasTextStyles::style(palette.secondaryText, 14).applyTo(login);
    column->addWidget(login);
    column->addStretch(1);

    MyButton::Options options;
    options.text = table.mine().logInAgain();
    options.fontSize = 15;
    options.textColor = palette.onAccent;
    options.backgroundColor = palette.accent;
    options.radius = 8;
    options.minWidth = 136;
    options.minHeight = 45;
    options.onPressed = [this] {
        // One sign-out: the button ignores every later tap.
        button_->setOnPressed({});
        Q_EMIT loginAgain();
    };
    button_ = new MyButton(std::move(options), this);
    button_->setObjectName(QStringLiteral("loginAgain"));
    button_->setFixedSize(136, 45);
    column->addWidget(button_, 0, Qt::AlignHCenter);
}

void AccountChangeSuccessDialog::show(const PageContext& context, Kind kind, const QString& newLogin)
{
    DialogHost* host = context.dialogs;
    // Without an overlay no dialog appears, and so no sign-out is started from here.
    if (host == nullptr) {
        return;
    }
    // A host 1050 high gives 1050 / 3.5 = 300. One 700 high would give 200 and is raised to the
    // minimum of 220. Fractions are cut off, so 800 gives 228.
    const int height = std::max(220, static_cast<int>(host->height() / 3.5));
    DialogOptions options;
    options.clickMaskDismiss = false;
    options.backDismiss = false;
    const QString tag = tagOf(kind);
    // The builder refers to this function's locals and so has to run before show() returns. The
    // inner handler runs later, on the press, and therefore takes its own copies of context and
    // tag.
    host->show(tag, [&] {
        auto* dialog = new AccountChangeSuccessDialog(kind, newLogin, height);
        // The handler drops the QCoro::Task it gets, which doesn't stop the coroutine: the
        // sign-out runs on to its end. With the dialog as the connection's context, the connection
        // goes when the dialog does.
        QObject::connect(dialog, &AccountChangeSuccessDialog::loginAgain, dialog,
            [context, tag] { signOutAndClose(context, tag); });
        return dialog;
    }, std::move(options));
}

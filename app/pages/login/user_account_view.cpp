/*
 * Builds the sign-in form on the inputs of a shared UserAccountController and starts the sign-in
 * from the button or from Enter in a field. login() lets that controller check the user name and
 * password, passes their text to the sign-in flows and reports the result, or the first input
 * error, through outcomeReady. The view opens no page itself: the link for a forgotten password
 * merely asks for a route by signal. The view can be destroyed while a sign-in runs, which is why
 * login() guards itself.
 */
#include "app/pages/login/user_account_view.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/login_widgets.h"
#include "app/pages/login/overlay_spinner.h"
#include "app/pages/login/user_account_controller.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The field arrives without a parent and is given to the row here, which then owns it. The style
// rule selects the row by its object name, so the border is not repeated around the icon and the
// field inside.
QWidget* inputRow(const QString& icon, MyTextField* field, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("accountInputRow"));
    row->setAttribute(Qt::WA_StyledBackground, true);
    row->setStyleSheet(QStringLiteral("#accountInputRow { border: 1px solid %1; border-radius: 6px; }")
                           .arg(cssColor(NasPalette::current().border)));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 4, 0);
    layout->setSpacing(6);
    layout->addWidget(new LoadAssetImage(icon, 18, 18, row));
    field->setParent(row);
    layout->addWidget(field, 1);
    return row;
}

// The lengths passed in match the upper bounds of the controller's patterns, 20 for the user name
// and 16 for the password; change both together. The field's own border is transparent because
// inputRow draws the visible one.
MyTextField* inputField(TextController* text, const QString& hint, int maxLength, bool password)
{
    MyTextField::Options options;
    options.controller = text;
    options.hintText = hint;
    options.maxLength = maxLength;
    options.isPassword = password;
    options.height = 48;
    options.borderColor = QColor(Qt::transparent);
    return new MyTextField(options);
}

} // namespace

UserAccountView::UserAccountView(std::shared_ptr<AccountSignInController> flows,
    std::shared_ptr<UserAccountController> controller, DialogHost* dialogs, QWidget* parent)
    : LoginTabView(parent)
    , flows_(std::move(flows))
    , controller_(std::move(controller))
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("userAccountView"));
    const auto& table = nas_file_manager::t();
    username_ = inputField(controller_->usernameController, table.login().enterUsername(), 20, false);
    username_->setObjectName(QStringLiteral("accountUserName"));
    password_ = inputField(controller_->passwordController, table.mine().enterPassword(), 16, true);
    password_->setObjectName(QStringLiteral("accountPassword"));
    // The task that login() returns is dropped here and in the Enter handlers below; a QCoro task
    // starts at once and runs on without an owner.
    login_ = LoginWidgets::primaryButton(table.login().login(), [this] { login(); }, this);
    for (MyTextField* field : {username_, password_}) {
        connect(field, &MyTextField::submitted, this, [this] { login(); });
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(16);
    column->addWidget(inputRow(QStringLiteral("login/icon_register_user"), username_, this));
    column->addWidget(inputRow(QStringLiteral("login/icon_register_pwd"), password_, this));
    column->addSpacing(8);
    column->addWidget(login_);
    auto* links = new QHBoxLayout;
    links->addStretch(1);
    links->addWidget(LoginWidgets::linkButton(table.login().forgotPassword(),
        [this] { Q_EMIT routeRequested(accountResetRoute); }, this));
    column->addLayout(links);
    column->addStretch(1);
}

QCoro::Task<> UserAccountView::login()
{
    const PageGuard alive {this};
    // A local copy keeps the flows alive across the await even if the view, and flows_ with it, is
    // destroyed meanwhile.
    const std::shared_ptr<AccountSignInController> flows = flows_;
    // Bad input ends here, before the spinner and without a request. If both inputs are wrong, the
    // message is the user name's.
    if (!controller_->validateUsernameAndPwd()) {
        Q_EMIT outcomeReady(AccountSignInOutcome {.message = controller_->getErrorValue()});
        co_return;
    }
    UserNameSignInRequest request {controller_->usernameController->text(), controller_->passwordController->text()};
    // Tied to this scope, so both exits below release it; outcomeReady is still emitted before
    // that.
    const OverlaySpinner busy(dialogs_);
    QCoro::Task<AccountSignInOutcome> signingIn = flows->signInWithUserName(std::move(request));
    const AccountSignInOutcome outcome = co_await std::move(signingIn);
    // After the await, members may be used only if the view still lives; a result that comes later
    // is dropped.
    if (!alive) {
        co_return;
    }
    Q_EMIT outcomeReady(outcome);
}

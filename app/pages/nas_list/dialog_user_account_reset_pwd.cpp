#include "app/pages/nas_list/dialog_user_account_reset_pwd.h"

#include "app/pages/login/user_account_controller.h"
#include "app/pages/nas_list/dialog_header.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

#include <QLabel>
#include <QVBoxLayout>

DialogUserAccountResetPwd::DialogUserAccountResetPwd(Target target, ControllerRegistry& registry,
    std::shared_ptr<PasswordResetController> resets, AccountResetFields::Toast toast, QWidget* parent)
    : QWidget(parent)
    , target_(std::move(target))
    , registry_(registry)
    , resets_(std::move(resets))
    , toast_(std::move(toast))
{
    const QString& tag = controllerTagOf(target_.mode);
    registry_.remove<UserAccountController>(tag);
    controller_ = registry_.put(std::make_shared<UserAccountController>(), tag);
    const bool deviceAccount = target_.mode == Mode::deviceAccount;
    setObjectName(deviceAccount ? QStringLiteral("dialogUserAccountResetPwd") : QStringLiteral("dialogResetSubAccountPwd"));
    setFixedSize(boxSize(target_.mode));
    styleDialogBox(this);
    const auto& table = nas_file_manager::t();

    QVBoxLayout* column = AccountResetFields::addColumnWithHeader(this, table.login().resetPassword(),
        [this] { Q_EMIT closeRequested(); });
    auto* intro = new QLabel(deviceAccount ? table.login().resetYourPwdReplaceOldPwd()
                                           : table.login().resetPwdForSubaccount({target_.userName}),
        this);
    intro->setObjectName(deviceAccount ? QStringLiteral("accountIntro") : QStringLiteral("subAccountIntro"));
    intro->setWordWrap(true);
    column->addWidget(intro);
    if (deviceAccount) {
        AccountResetFields::addLabelRow(column, table.login().username(), table.login().usernameLengthCharacters(), this);
        AccountResetFields::addField(column, controller_->usernameController, QStringLiteral("login/icon_register_user"),
            table.login().enterUsername(), 20, false, controller_->usernameError, this);
    }
    AccountResetFields::addPasswordRows(column, *controller_,
        deviceAccount ? QString() : table.login().pwdLengthCharacters(), this);
    column->addStretch(1);
    button_ = AccountResetFields::addResetButton(column, table.login().resetPassword(), [this] { reset(); }, this);
}

DialogUserAccountResetPwd::~DialogUserAccountResetPwd()
{
    const QString& tag = controllerTagOf(target_.mode);
    if (registry_.find<UserAccountController>(tag) == controller_) {
        registry_.remove<UserAccountController>(tag);
    }
    Log::i(QStringLiteral("UserAccountController dispose"));
}

void DialogUserAccountResetPwd::show(DialogHost* host, Target target, ControllerRegistry& registry,
    std::shared_ptr<PasswordResetController> resets, AccountResetFields::Toast toast)
{
    if (host == nullptr) {
        return;
    }
    DialogOptions options;
    options.clickMaskDismiss = false;
    const QString tag = overlayTagOf(target.mode);
    ControllerRegistry* scope = &registry;
    host->show(
        tag,
        [host, tag, target, scope, resets, toast] {
            auto* dialog = new DialogUserAccountResetPwd(target, *scope, resets, toast);
            connect(dialog, &DialogUserAccountResetPwd::closeRequested, dialog, [host, tag] { host->close(tag); });
            return dialog;
        },
        options);
}

QCoro::Task<> DialogUserAccountResetPwd::reset()
{
    const bool deviceAccount = target_.mode == Mode::deviceAccount;
    if (!(deviceAccount ? controller_->validateAll() : controller_->validatePwd())) {
        toast_(controller_->getErrorValue());
        co_return;
    }
    const PageGuard alive {this};
    const std::shared_ptr<PasswordResetController> resets = resets_;
    const AccountResetFields::Toast toast = toast_;
    UserNameResetRequest request;
    request.account = deviceAccount ? UserNameResetRequest::Account::device : UserNameResetRequest::Account::sub;
    request.sn = target_.sn;
    request.userName = deviceAccount ? controller_->usernameController->text() : target_.userName;
    request.password = controller_->passwordController->text();
    DialogUtil::showCustomLoadingDialog(QString());
    auto resetting = resets->resetByUserName(std::move(request));
    const PasswordResetOutcome outcome = co_await std::move(resetting);
    DialogUtil::dismissCustomLoadingDialog();
    if (!outcome.message.isEmpty()) {
        toast(outcome.message);
    }
    if (alive && outcome.done) {
        Q_EMIT closeRequested();
    }
}

#include "app/pages/nas_list/dialog_user_account_reset_pwd.h"

#include "app/pages/login/user_account_controller.h"
#include "app/pages/nas_list/dialog_header.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/log/log.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

DialogUserAccountResetPwd::DialogUserAccountResetPwd(QString sn, ControllerRegistry& registry,
    AccountResetFields::Toast toast, QWidget* parent)
    : QWidget(parent)
    , sn_(std::move(sn))
    , registry_(registry)
    , toast_(std::move(toast))
{
    registry_.remove<UserAccountController>(controllerTag);
    controller_ = registry_.put(std::make_shared<UserAccountController>(), controllerTag);
    setObjectName(QStringLiteral("dialogUserAccountResetPwd"));
    setFixedSize(boxWidth, boxHeight);
    styleDialogBox(this);
    const auto& table = nas_file_manager::t();

    QVBoxLayout* column = AccountResetFields::addColumnWithHeader(this, table.login().resetPassword(), overlayTag);
    auto* intro = new QLabel(table.login().resetYourPwdReplaceOldPwd(), this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    AccountResetFields::addLabelRow(column, table.login().username(), table.login().usernameLengthCharacters(), this);
    AccountResetFields::addField(column, controller_->usernameController, QStringLiteral("login/icon_register_user"),
        table.login().enterUsername(), 20, false, controller_->usernameError, this);
    AccountResetFields::addPasswordRows(column, *controller_, QString(), this);
    column->addStretch(1);

    QPointer<DialogUserAccountResetPwd> self(this);
    button_ = AccountResetFields::addResetButton(column, table.login().resetPassword(), [self] {
        if (self) {
            self->reset();
        }
    }, this);
}

DialogUserAccountResetPwd::~DialogUserAccountResetPwd()
{
    if (registry_.find<UserAccountController>(controllerTag) == controller_) {
        registry_.remove<UserAccountController>(controllerTag);
    }
    Log::i(QStringLiteral("UserAccountController dispose"));
}

void DialogUserAccountResetPwd::show(const QString& sn, ControllerRegistry& registry, AccountResetFields::Toast toast)
{
    if (DialogHost* host = DialogHost::instance()) {
        DialogOptions options;
        options.clickMaskDismiss = false;
        ControllerRegistry* scope = &registry;
        host->show(overlayTag, [sn, scope, toast] { return new DialogUserAccountResetPwd(sn, *scope, toast); }, options);
    }
}

QCoro::Task<> DialogUserAccountResetPwd::reset()
{
    if (!controller_->validateAll()) {
        toast_(controller_->getErrorValue());
        co_return;
    }
    QPointer<DialogUserAccountResetPwd> self(this);
    const AccountResetFields::Toast toast = toast_;
    DialogUtil::showCustomLoadingDialog(QString());
    try {
        auto resetting = NasUser::resetPwd(QString(), QString(), QString(),
            NasUser::md5sum(controller_->passwordController->text()), sn_,
            NasUser::ResetPwdOptions {controller_->usernameController->text()});
        const SdkDummyResponse reply = co_await std::move(resetting);
        if (reply.status) {
            toast(nas_file_manager::t().login().resetPasswordSuccess());
            if (DialogHost* host = DialogHost::instance()) {
                host->close(overlayTag);
            }
        } else {
            toast(nas_core::ErrorExtension::getErrorCode(nasErrorCode(nasErrorFrom(reply.msg))));
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("用户名重置密码失败:") + QString::fromUtf8(error.what()));
    }
    DialogUtil::dismissCustomLoadingDialog();
    Q_UNUSED(self);
}

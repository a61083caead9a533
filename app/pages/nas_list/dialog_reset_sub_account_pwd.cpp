#include "app/pages/nas_list/dialog_reset_sub_account_pwd.h"

#include "app/pages/login/user_account_controller.h"
#include "app/pages/nas_list/dialog_header.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/log/log.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

DialogResetSubAccountPwd::DialogResetSubAccountPwd(QString userName, ControllerRegistry& registry,
    AccountResetFields::Toast toast, QWidget* parent)
    : QWidget(parent)
    , userName_(std::move(userName))
    , registry_(registry)
    , toast_(std::move(toast))
{
    registry_.remove<UserAccountController>(controllerTag);
    controller_ = registry_.put(std::make_shared<UserAccountController>(), controllerTag);
    setObjectName(QStringLiteral("dialogResetSubAccountPwd"));
    setFixedSize(boxWidth, boxHeight);
    styleDialogBox(this);
    const auto& table = nas_file_manager::t();

    QVBoxLayout* column = AccountResetFields::addColumnWithHeader(this, table.login().resetPassword(), overlayTag);
    auto* intro = new QLabel(table.login().resetPwdForSubaccount({userName_}), this);
    intro->setObjectName(QStringLiteral("subAccountIntro"));
    intro->setWordWrap(true);
    column->addWidget(intro);
    AccountResetFields::addPasswordRows(column, *controller_, table.login().pwdLengthCharacters(), this);
    column->addStretch(1);

    QPointer<DialogResetSubAccountPwd> self(this);
    button_ = AccountResetFields::addResetButton(column, table.login().resetPassword(), [self] {
        if (self) {
            self->reset();
        }
    }, this);
}

DialogResetSubAccountPwd::~DialogResetSubAccountPwd()
{
    if (registry_.find<UserAccountController>(controllerTag) == controller_) {
        registry_.remove<UserAccountController>(controllerTag);
    }
}

void DialogResetSubAccountPwd::show(const QString& userName, ControllerRegistry& registry,
    AccountResetFields::Toast toast)
{
    if (DialogHost* host = DialogHost::instance()) {
        DialogOptions options;
        options.clickMaskDismiss = false;
        ControllerRegistry* scope = &registry;
        host->show(overlayTag, [userName, scope, toast] { return new DialogResetSubAccountPwd(userName, *scope, toast); },
            options);
    }
}

QCoro::Task<> DialogResetSubAccountPwd::reset()
{
    if (!controller_->validatePwd()) {
        toast_(controller_->getErrorValue());
        co_return;
    }
    const AccountResetFields::Toast toast = toast_;
    DialogUtil::showCustomLoadingDialog(QString());
    try {
        auto resetting
            = NasUser::modifySubAccountPwd(userName_, NasUser::md5sum(controller_->passwordController->text()));
        const SdkDummyResponse reply = co_await std::move(resetting);
        if (reply.status) {
            toast(nas_file_manager::t().login().resetPasswordSuccess());
            if (DialogHost* host = DialogHost::instance()) {
                host->close(overlayTag);
            }
        } else {
            toast(nas_core::ErrorExtension::getErrorCode(reply.msg));
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("重置子账号密码失败:") + QString::fromUtf8(error.what()));
    }
    DialogUtil::dismissCustomLoadingDialog();
}

#include "app/pages/nas_list/dialog_reset_pwd_widget.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/nas_list/dialog_header.h"
#include "nas_router/router.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/shell/regexp_util.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/api/user/nas_user.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Sends the code to the phone number when there is one, else to the e-mail address.
QCoro::Task<bool> requestCode(QPointer<DialogResetPwdWidget> dialog)
{
    if (!dialog || !dialog->sdk()) {
        co_return false;
    }
    const std::shared_ptr<LoginSdk> sdk = dialog->sdk();
    const QString phoneNo = dialog->phoneNo();
    const QString email = dialog->email();
    const QString sn = dialog->sn();
    if (!phoneNo.isEmpty()) {
        auto sending = sdk->getCode(phoneNo, QString(), QString(), sn);
        co_return co_await std::move(sending);
    }
    auto sending = sdk->getCode(QString(), email, LoginChecks::languageCode(), sn);
    co_return co_await std::move(sending);
}

} // namespace

QString resetPasswordRuleError(const QString& password)
{
    const auto& mine = nas_file_manager::t().mine();
    if (password.size() <= 5) {
        return mine.passwordCannotBeLessThanSixCharacters();
    }
    if (!RegexpUtil::matchesPassWordReg(password)) {
        return mine.mustIncludeBothBumAndLetters();
    }
    return {};
}

DialogResetPwdWidget::DialogResetPwdWidget(QString phoneNo, QString email, QString sn, std::shared_ptr<LoginSdk> sdk,
    QPointer<Router> router, QWidget* parent)
    : QWidget(parent)
    , phoneNo_(std::move(phoneNo))
    , email_(std::move(email))
    , sn_(std::move(sn))
    , sdk_(std::move(sdk))
    , router_(std::move(router))
    , codeText_(new TextController(QString(), this))
    , passwordText_(new TextController(QString(), this))
    , confirmText_(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("dialogResetPwd"));
    setFixedSize(boxWidth, boxHeight);
    styleDialogBox(this);
    const auto& table = nas_file_manager::t();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 20, 30, 30);
    column->setSpacing(14);
    column->addWidget(new DialogHeader(table.login().resetPassword(), [this] { closeDialog(); }, this));
    auto* target = new QLabel(table.login().verificationWillBeSentTo() + QStringLiteral("：")
            + (phoneNo_.isEmpty() ? email_ : phoneNo_),
        this);
    target->setObjectName(QStringLiteral("resetTarget"));
    target->setWordWrap(true);
    column->addWidget(target);

    MyTextField::Options code;
    code.controller = codeText_;
    code.maxLength = 6;
    code.hintText = table.login().pleaseEnterVerificationCode();
    code.keyName = QStringLiteral("smsCode");
    QPointer<DialogResetPwdWidget> self(this);
    code.getVCode = [self]() { return requestCode(self); };
    code_ = new MyTextField(std::move(code), this);
    code_->setObjectName(QStringLiteral("smsCode"));
    column->addWidget(code_);

    MyTextField::Options password;
    password.controller = passwordText_;
    password.maxLength = 16;
    password.isPassword = true;
    password.hintText = table.mine().enterPassword();
    password_ = new MyTextField(std::move(password), this);
    password_->setObjectName(QStringLiteral("newPwd"));
    column->addWidget(password_);

    MyTextField::Options confirm;
    confirm.controller = confirmText_;
    confirm.maxLength = 16;
    confirm.isPassword = true;
    confirm.hintText = table.login().reinputPassword();
    confirm.keyName = QStringLiteral("confirmPwd");
    confirm_ = new MyTextField(std::move(confirm), this);
    confirm_->setObjectName(QStringLiteral("confirmPwd"));
    column->addWidget(confirm_);
    column->addStretch(1);

    MyButton::Options button;
    button.text = table.login().resetPassword();
    button.fontSize = 16;
    button.textColor = Qt::white;
    button.backgroundColor = QColor(0xFF4887F8);
    button.minHeight = 48;
    button.onPressed = [self] {
        if (self) {
            self->reset();
        }
    };
    button_ = new MyButton(std::move(button), this);
    button_->setObjectName(QStringLiteral("resetButton"));
    column->addWidget(button_);
}

void DialogResetPwdWidget::show(const QString& phoneNo, const QString& email, const QString& sn,
    std::shared_ptr<LoginSdk> sdk, QPointer<Router> router)
{
    DialogHost* host = DialogHost::instance();
    if (host == nullptr) {
        return;
    }
    DialogOptions options;
    options.keepSingle = true;
    options.clickMaskDismiss = false;
    host->show(dialogTag, [=] { return new DialogResetPwdWidget(phoneNo, email, sn, sdk, router); }, options);
}

void DialogResetPwdWidget::closeDialog()
{
    if (DialogHost* host = DialogHost::of(this)) {
        host->close(dialogTag);
    }
}

bool DialogResetPwdWidget::checkInput() const
{
    const auto& table = nas_file_manager::t();
    QString refusal;
    if (codeText_->text().isEmpty()) {
        refusal = table.login().pleaseEnterVerificationCode();
    } else if (passwordText_->text().isEmpty() || confirmText_->text().isEmpty()) {
        refusal = table.login().passwordCannotBeEmpty();
    } else if (passwordText_->text() != confirmText_->text()) {
        refusal = table.login().twoPasswordDoNotMatch();
    } else {
        refusal = resetPasswordRuleError(passwordText_->text());
    }
    if (!refusal.isEmpty() && sdk_) {
        sdk_->toast(refusal);
    }
    return refusal.isEmpty();
}

QCoro::Task<> DialogResetPwdWidget::reset()
{
    if (!checkInput()) {
        co_return;
    }
    QPointer<DialogResetPwdWidget> self(this);
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    auto resetting = NasUser::resetPwd(phoneNo_, email_, codeText_->text(), NasUser::md5sum(passwordText_->text()), sn_);
    const SdkDummyResponse reply = co_await std::move(resetting);
    if (!self) {
        co_return;
    }
    const auto& table = nas_file_manager::t();
    if (reply.status) {
        if (sdk) {
            sdk->toast(table.login().resetPasswordSuccess());
        }
        const QPointer<Router> router = router_;
        closeDialog();
        if (router) {
            router->back();
        }
        co_return;
    }
    if (sdk) {
        // A lost connection reads as one, not as a wrong code.
        sdk->toast(nas_core::ErrorExtension::getErrorCode(nasErrorCode(nasErrorFrom(reply.msg))));
    }
}

#include "app/pages/nas_list/dialog_reset_pwd_widget.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/nas_list/dialog_header.h"
#include "app/pages/nas_list/password_reset_controller.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QLabel>
#include <QVBoxLayout>

DialogResetPwdWidget::DialogResetPwdWidget(QString phoneNo, QString email, QString sn, std::shared_ptr<LoginSdk> sdk,
    std::shared_ptr<PasswordResetController> resets, QWidget* parent)
    : QWidget(parent)
    , phoneNo_(std::move(phoneNo))
    , email_(std::move(email))
    , sn_(std::move(sn))
    , sdk_(std::move(sdk))
    , resets_(std::move(resets))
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
    column->addWidget(new DialogHeader(table.login().resetPassword(), [this] { Q_EMIT closeRequested(); }, this));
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
    // The field is this dialog's child: it asks only while the dialog lives.
    code.getVCode = [this] { return requestCode(); };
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
    button.textColor = NasPalette::current().onAccent;
    button.backgroundColor = NasPalette::current().accent;
    button.minHeight = 48;
    button.onPressed = [this] { reset(); };
    button_ = new MyButton(std::move(button), this);
    button_->setObjectName(QStringLiteral("resetButton"));
    column->addWidget(button_);
    for (MyTextField* field : {code_, password_, confirm_}) {
        connect(field, &MyTextField::submitted, this, [this] { reset(); });
    }
}

void DialogResetPwdWidget::show(DialogHost* host, const QString& phoneNo, const QString& email, const QString& sn,
    std::shared_ptr<LoginSdk> sdk, std::shared_ptr<PasswordResetController> resets, std::function<void()> afterReset)
{
    if (host == nullptr) {
        return;
    }
    DialogOptions options;
    options.keepSingle = true;
    options.clickMaskDismiss = false;
    host->show(
        dialogTag,
        [=] {
            auto* dialog = new DialogResetPwdWidget(phoneNo, email, sn, sdk, resets);
            connect(dialog, &DialogResetPwdWidget::closeRequested, dialog, [host] { host->close(dialogTag); });
            connect(dialog, &DialogResetPwdWidget::resetDone, dialog, [host, afterReset] {
                host->close(dialogTag);
                if (afterReset) {
                    afterReset();
                }
            });
            return dialog;
        },
        options);
}

QCoro::Task<bool> DialogResetPwdWidget::requestCode()
{
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    if (!sdk) {
        co_return false;
    }
    if (!phoneNo_.isEmpty()) {
        auto sending = sdk->getCode(phoneNo_, QString(), QString(), sn_);
        co_return co_await std::move(sending);
    }
    auto sending = sdk->getCode(QString(), email_, LoginChecks::languageCode(), sn_);
    co_return co_await std::move(sending);
}

QCoro::Task<> DialogResetPwdWidget::reset()
{
    const PageGuard alive {this};
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    const std::shared_ptr<PasswordResetController> resets = resets_;
    CodeResetRequest request {phoneNo_, email_, sn_, codeText_->text(), passwordText_->text(), confirmText_->text()};
    auto resetting = resets->resetWithCode(std::move(request));
    const PasswordResetOutcome outcome = co_await std::move(resetting);
    if (!alive) {
        co_return;
    }
    if (!outcome.message.isEmpty() && sdk) {
        sdk->toast(outcome.message);
    }
    if (outcome.done) {
        Q_EMIT resetDone();
    }
}

#include "app/pages/login/login_captcha_view.h"

#include "app/pages/login/login_checks.h"
#include "nas_core/error/error_extension.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "nas_router/router.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_tarvelo_tools.h"

#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The field keeps its action beyond any one request, so the request holds only a guard.
QCoro::Task<bool> askCode(QPointer<LoginCaptchaView> view)
{
    if (!view) {
        co_return false;
    }
    QCoro::Task<bool> asking = view->getCode();
    co_return co_await std::move(asking);
}

} // namespace

LoginCaptchaView::LoginCaptchaView(std::shared_ptr<LoginSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , phone_(new LoginPhoneField(this))
    , code_(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("loginCaptchaView"));
    const auto& table = nas_file_manager::t();
    connect(phone_, &LoginPhoneField::countryChanged, this, [this](const QString& region) { regionCode_ = region; });
    connect(phone_, &LoginPhoneField::numberChanged, this, [this](const QString& number) { fullPhoneNo_ = number; });

    MyTextField::Options code;
    code.controller = code_;
    code.height = 50;
    code.hintText = table.login().pleaseEnterVerificationCode();
    code.maxLength = 6;
    code.inputFormatters = std::vector<InputFilter> {allowCharacters(QRegularExpression(QStringLiteral("[a-z0-9]")))};
    code.getVCode = [guard = QPointer<LoginCaptchaView>(this)] { return askCode(guard); };
    code.keyName = QStringLiteral("loginCaptcha");
    codeField_ = new MyTextField(code, this);
    login_ = LoginWidgets::primaryButton(table.login().login(), [this] { onLogin(); }, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(16);
    column->addWidget(phone_);
    column->addWidget(codeField_);
    column->addSpacing(8);
    column->addWidget(login_);
    column->addStretch(1);
}

QCoro::Task<bool> LoginCaptchaView::getCode()
{
    const QString phone = phone_->text().trimmed();
    if (!LoginChecks::phoneCheck(*sdk_, phone, regionCode_)) {
        co_return false;
    }
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    QCoro::Task<bool> asking = sdk->getCodeSvr(phone_->fullNumber());
    co_return co_await std::move(asking);
}

void LoginCaptchaView::onLogin()
{
    const QString phone = phone_->text().trimmed();
    if (!LoginChecks::phoneCheck(*sdk_, phone, regionCode_)) {
        return;
    }
    const QString code = code_->text().trimmed();
    if (code.isEmpty()) {
        sdk_->toast(nas_file_manager::t().mine().verificationCodeCannotBeEmpty());
        return;
    }
    verifyCaptcha(phone_->fullNumber(), code);
}

QCoro::Task<> LoginCaptchaView::verifyCaptcha(QString phoneNo, QString code)
{
    const QPointer<LoginCaptchaView> guard(this);
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    QCoro::Task<SdkResponse<SdkVerifyCaptcha>> checking = NasTarveloTools::phoneVerifyCaptchaSvr(phoneNo, code);
    const SdkResponse<SdkVerifyCaptcha> response = co_await std::move(checking);
    if (!guard) {
        co_return;
    }
    const bool verified = response.data.captchaVerified();
    if (response.status && verified) {
        if (Router* router = Router::of(this)) {
            router->push(QStringLiteral("/login/nasList"),
                LoginWidgets::deviceListArguments(phoneNo, QString(), LoginChecks::languageCode(), code,
                    QStringLiteral("login")));
        }
        co_return;
    }
    if (!response.status && verified) {
        sdk->toast(ErrorExtension::getErrorCode(response.msg));
        co_return;
    }
    // A refused code, and an accepted answer that does not confirm the code, both say so.
    sdk->toast(nas_file_manager::t().mine().incorrectVerificationCode());
}

/*
 * Builds the form for signing in with a phone number and an SMS code, and runs its two requests as
 * coroutines. getCode() checks the number and asks for the SMS; login() packs both fields and the
 * region into a request and emits the controller's answer as outcomeReady. The view may be deleted
 * while either is waiting, so each takes what it needs from the members before its co_await.
 */
#include "app/pages/login/login_captcha_view.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

LoginCaptchaView::LoginCaptchaView(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<AccountSignInController> flows,
    QWidget* parent)
    : LoginTabView(parent)
    , sdk_(std::move(sdk))
    , flows_(std::move(flows))
    , phone_(new LoginPhoneField(this))
    , code_(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("loginCaptchaView"));
    const auto& table = nas_file_manager::t();
    // Keeps the region in step with the field; until the first signal it stays at the initial
    // "CN".
    connect(phone_, &LoginPhoneField::countryChanged, this, [this](const QString& region) { regionCode_ = region; });

    MyTextField::Options code;
    code.controller = code_;
    code.height = 50;
    code.hintText = table.login().pleaseEnterVerificationCode();
    code.maxLength = 6;
    // The pattern covers lower-case letters and digits; a capital such as "A" does not match it.
    code.inputFormatters = std::vector<InputFilter> {allowCharacters(QRegularExpression(QStringLiteral("[a-z0-9]")))};
    // The field is this view's child, so it asks only while the view lives; the request reads the
    // view before its first wait only.
    code.getVCode = [this] { return getCode(); };
    code.keyName = QStringLiteral("loginCaptcha");
    codeField_ = new MyTextField(code, this);
    login_ = LoginWidgets::primaryButton(table.login().login(), [this] { login(); }, this);
    connect(codeField_, &MyTextField::submitted, this, [this] { login(); });
    connect(phone_->input(), &QLineEdit::returnPressed, this, [this] { login(); });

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
    // phoneCheck() has already shown the reason for a refusal, so this ends without asking for an
    // SMS.
    if (!LoginChecks::phoneCheck(*sdk_, phone, regionCode_)) {
        co_return false;
    }
    // The copy lives in the coroutine's frame and keeps the sdk alive through the wait, even if
    // the view and its own pointer go.
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    QCoro::Task<bool> asking = sdk->getCodeSvr(phone_->fullNumber());
    co_return co_await std::move(asking);
}

QCoro::Task<> LoginCaptchaView::login()
{
    const PageGuard alive {this};
    const std::shared_ptr<AccountSignInController> flows = flows_;
    PhoneCodeRequest request;
    request.phone = phone_->text();
    request.regionCode = regionCode_;
    request.fullNumber = phone_->fullNumber();
    request.code = code_->text();
    QCoro::Task<AccountSignInOutcome> checking = flows->verifyPhoneCode(std::move(request));
    const AccountSignInOutcome outcome = co_await std::move(checking);
    // The view may have been deleted during the wait; emitting would then touch a dead object, so
    // the outcome is dropped.
    if (!alive) {
        co_return;
    }
    Q_EMIT outcomeReady(outcome);
}

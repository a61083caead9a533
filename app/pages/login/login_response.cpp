#include "app/pages/login/login_response.h"

#include "app/pages/login/login_error_text.h"
#include "app/pages/login/login_sdk.h"
#include "app/routes/router.h"

bool loginResponse(LoginSdk& sdk, Router* router, const SdkResponse<SdkUserInfoModel>& response,
    const LoginAttempt& attempt)
{
    if (response.status) {
        if (router != nullptr) {
            router->replaceAll(QStringLiteral("/home"));
        }
        return true;
    }
    if (response.msg == QLatin1String("MSG_CAPTCHA_ERR")) {
        sdk.verifyAccount = attempt.account;
        sdk.verifyPassword = attempt.password;
        sdk.verifyByUserName = attempt.byUserName;
        sdk.showVerify.refresh(true);
        return false;
    }
    sdk.toast(loginErrorText(response.msg));
    return false;
}

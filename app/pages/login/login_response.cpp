#include "app/pages/login/login_response.h"

#include "nas_core/error/error_extension.h"
#include "app/pages/login/login_sdk.h"
#include "app/routes/router.h"
#include "nas_sdk/repository/user_repository.h"

bool loginResponse(LoginSdk& sdk, Router* router, const SdkResponse<SdkUserInfoModel>& response,
    const LoginAttempt& attempt)
{
    if (response.status) {
        // The stored row reaches the repository through its watch a little later; the guard of
        // the home route must already see the user.
        const SdkUserInfo* user = response.data.userInfo();
        if (sdk.users() && !sdk.users()->isLogin() && user != nullptr) {
            sdk.users()->setUserInfo(*user);
        }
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
    sdk.toast(ErrorExtension::getErrorCode(response.msg));
    return false;
}

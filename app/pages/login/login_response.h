#pragma once

#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_user_info_model.h"

#include <QString>

class LoginSdk;
class Router;

// What a cloud sign-in that needs no device list (the user-name one) does with its answer:
// accepted: the home window replaces the whole navigation; "MSG_CAPTCHA_ERR": the sign-in page
// shows the new-device verification for that account (the page stays as it is); any other
// refusal: its text. True when accepted.
struct LoginAttempt {
    QString account;
    QString password;         // as typed; kept in memory for the verification only
    bool byUserName = false;  // the verification then signs in as the user-name sign-in does
};
bool loginResponse(LoginSdk& sdk, Router* router, const SdkResponse<SdkUserInfoModel>& response,
    const LoginAttempt& attempt);

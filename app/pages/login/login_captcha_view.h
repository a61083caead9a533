#pragma once

#include "app/pages/login/login_tab_view.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class AccountSignInController;
class LoginPhoneField;
class LoginSdk;
class MyButton;
class MyTextField;
class TextController;

// The code sign-in tab of the domestic region: a phone number, an SMS code from the cloud tools
// and "Login", which checks the code and opens the device list for that number.
class LoginCaptchaView : public LoginTabView {
    Q_OBJECT

public:
    LoginCaptchaView(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<AccountSignInController> flows,
        QWidget* parent = nullptr);

    const QString& regionCode() const { return regionCode_; }
    LoginPhoneField* phoneField() const { return phone_; }
    MyTextField* codeField() const { return codeField_; }
    MyButton* loginButton() const { return login_; }

    // "Login" (also Enter in either field).
    QCoro::Task<> login();
    // The code field's request: the number checked, then the SMS asked for.
    QCoro::Task<bool> getCode();

private:
    std::shared_ptr<LoginSdk> sdk_;
    std::shared_ptr<AccountSignInController> flows_;
    QString regionCode_ = QStringLiteral("CN");
    LoginPhoneField* phone_;
    TextController* code_;
    MyTextField* codeField_;
    MyButton* login_;
};

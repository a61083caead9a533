#pragma once

#include "app/pages/login/login_tab_view.h"

#include <QString>

#include <memory>

class AccountSignInController;
class LoginPhoneField;

// The phone tab: a phone number, then the device list of that number.
class LoginFormPassword : public LoginTabView {
    Q_OBJECT

public:
    LoginFormPassword(std::shared_ptr<AccountSignInController> flows, QWidget* parent = nullptr);

    LoginPhoneField* phoneField() const { return phone_; }
    const QString& regionCode() const { return regionCode_; }
    // "Next" (also Enter in the number).
    void next();
    void forgotPassword();

private:
    std::shared_ptr<AccountSignInController> flows_;
    QString regionCode_ = QStringLiteral("CN");
    LoginPhoneField* phone_;
};

// The same tab under the name the form gives it.
using LoginFormLeft = LoginFormPassword;

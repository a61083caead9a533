#pragma once

#include "app/pages/login/login_tab_view.h"

#include <memory>

class AccountSignInController;
class EmailFieldWidget;
class TextController;

// The e-mail tab: an e-mail address, taken as typed, then the device list of that address.
class LoginFormEmail : public LoginTabView {
    Q_OBJECT

public:
    LoginFormEmail(std::shared_ptr<AccountSignInController> flows, QWidget* parent = nullptr);

    TextController* email() const { return email_; }
    EmailFieldWidget* field() const { return field_; }
    // "Next" (also Enter in the address).
    void next();
    void forgotPassword();

private:
    std::shared_ptr<AccountSignInController> flows_;
    TextController* email_;
    EmailFieldWidget* field_;
};

#pragma once

#include "app/pages/login/login_tab_view.h"

#include <QCoro/QCoroTask>

#include <memory>

class AccountSignInController;
class DialogHost;
class MyButton;
class MyTextField;
class UserAccountController;

// The user-name sign-in tab of the international region: a user name and a password signed in
// to the cloud directly, ending in the home window.
class UserAccountView : public LoginTabView {
    Q_OBJECT

public:
    static inline const QString accountResetRoute = QStringLiteral("/accountResetPwd");

    UserAccountView(std::shared_ptr<AccountSignInController> flows, std::shared_ptr<UserAccountController> controller,
        DialogHost* dialogs, QWidget* parent = nullptr);

    UserAccountController& controller() const { return *controller_; }
    MyTextField* usernameField() const { return username_; }
    MyTextField* passwordField() const { return password_; }
    MyButton* loginButton() const { return login_; }

    // "Login" (also Enter in either field): the inputs' checks, then the sign-in under the
    // overlay's spinner.
    QCoro::Task<> login();

private:
    std::shared_ptr<AccountSignInController> flows_;
    std::shared_ptr<UserAccountController> controller_;
    DialogHost* dialogs_;
    MyTextField* username_;
    MyTextField* password_;
    MyButton* login_;
};

#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class LoginSdk;
class MyButton;
class MyTextField;
class UserAccountController;

// The user-name sign-in tab of the international region: a user name and a password signed in
// to the cloud directly, ending in the home window.
class UserAccountView : public QWidget {
    Q_OBJECT

public:
    static inline const QString loginModeKey = QStringLiteral("loginMode");
    static constexpr int loginModeUserName = 4;

    UserAccountView(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<UserAccountController> controller,
        QWidget* parent = nullptr);

    UserAccountController& controller() const { return *controller_; }
    MyTextField* usernameField() const { return username_; }
    MyTextField* passwordField() const { return password_; }
    MyButton* loginButton() const { return login_; }

    QCoro::Task<> login();

private:
    std::shared_ptr<LoginSdk> sdk_;
    std::shared_ptr<UserAccountController> controller_;
    MyTextField* username_;
    MyTextField* password_;
    MyButton* login_;
};

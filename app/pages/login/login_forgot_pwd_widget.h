#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class LoginPhoneField;
class LoginSdk;
class QButtonGroup;
class QStackedWidget;
class Router;
class TextController;

// The dialog behind the "Forgot password" links: the phone number or e-mail address of the
// account, then the device list in its reset mode. It sends nothing itself.
class LoginForgotPwdWidget : public QWidget {
    Q_OBJECT

public:
    static inline const QString dialogTag = QStringLiteral("loginForgotPwd");

    // Opens the dialog over the window; `router` opens the device list afterwards.
    static void show(std::shared_ptr<LoginSdk> sdk, Router* router, const QString& email);

    LoginForgotPwdWidget(std::shared_ptr<LoginSdk> sdk, QPointer<Router> router, const QString& email,
        QWidget* parent = nullptr);

    int tabIndex() const;
    void selectTab(int index);
    LoginPhoneField* phoneField() const { return phone_; }
    TextController* email() const { return email_; }
    void nextOnPhone();
    void nextOnEmail();

private:
    void closeDialog();

    std::shared_ptr<LoginSdk> sdk_;
    QPointer<Router> router_;
    QButtonGroup* tabs_;
    QStackedWidget* pages_;
    LoginPhoneField* phone_;
    QString regionCode_ = QStringLiteral("CN");
    QString fullPhoneNo_;
    TextController* email_;
};

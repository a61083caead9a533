#pragma once

#include "app/pages/login/login_tab_view.h"

#include <QString>

#include <functional>
#include <memory>

class AccountSignInController;
class DialogHost;
class LoginPhoneField;
class QButtonGroup;
class QStackedWidget;
class TextController;

// The dialog behind the "Forgot password" links: the phone number or e-mail address of the
// account, then the device list in its reset mode. It sends nothing itself; its "Next" reports
// the look-up's outcome.
class LoginForgotPwdWidget : public LoginTabView {
    Q_OBJECT

public:
    static inline const QString dialogTag = QStringLiteral("loginForgotPwd");

    // Opens the dialog on `host`. A look-up that leads to the device list closes the dialog and
    // then hands the outcome to `openList`; any other outcome goes to `show` and the dialog stays.
    using Report = std::function<void(const AccountSignInOutcome& outcome)>;
    static void show(DialogHost* host, std::shared_ptr<AccountSignInController> flows, const QString& email,
        Report openList, Report show);

    LoginForgotPwdWidget(std::shared_ptr<AccountSignInController> flows, const QString& email, QWidget* parent = nullptr);

    int tabIndex() const;
    void selectTab(int index);
    LoginPhoneField* phoneField() const { return phone_; }
    TextController* email() const { return email_; }
    // The tabs' "Next" (also Enter in their fields).
    void nextOnPhone();
    void nextOnEmail();

Q_SIGNALS:
    void closeRequested();

private:
    std::shared_ptr<AccountSignInController> flows_;
    QButtonGroup* tabs_;
    QStackedWidget* pages_;
    LoginPhoneField* phone_;
    QString regionCode_ = QStringLiteral("CN");
    TextController* email_;
};

#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class LoginPhoneField;
class LoginSdk;
class MyButton;
class MyTextField;
class TextController;

// The code sign-in tab of the domestic region: a phone number, an SMS code from the cloud tools
// and "Login", which checks the code and opens the device list for that number.
class LoginCaptchaView : public QWidget {
    Q_OBJECT

public:
    LoginCaptchaView(std::shared_ptr<LoginSdk> sdk, QWidget* parent = nullptr);

    const QString& regionCode() const { return regionCode_; }
    const QString& fullPhoneNo() const { return fullPhoneNo_; }
    LoginPhoneField* phoneField() const { return phone_; }
    MyTextField* codeField() const { return codeField_; }
    MyButton* loginButton() const { return login_; }

    QCoro::Task<> verifyCaptcha(QString phoneNo, QString code);
    // The code field's request: the number checked, then the SMS asked for.
    QCoro::Task<bool> getCode();

private:
    void onLogin();

    std::shared_ptr<LoginSdk> sdk_;
    QString regionCode_ = QStringLiteral("CN");
    QString fullPhoneNo_;
    LoginPhoneField* phone_;
    TextController* code_;
    MyTextField* codeField_;
    MyButton* login_;
};

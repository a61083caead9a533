#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class LoginPhoneField;
class LoginSdk;

// The phone tab: a phone number, then the device list of that number.
class LoginFormPassword : public QWidget {
    Q_OBJECT

public:
    explicit LoginFormPassword(std::shared_ptr<LoginSdk> sdk, QWidget* parent = nullptr);

    LoginPhoneField* phoneField() const { return phone_; }
    const QString& regionCode() const { return regionCode_; }
    void next();
    void forgotPassword();

private:
    std::shared_ptr<LoginSdk> sdk_;
    QString regionCode_ = QStringLiteral("CN");
    QString fullPhoneNo_;
    LoginPhoneField* phone_;
};

// The same tab under the name the form gives it.
using LoginFormLeft = LoginFormPassword;

#pragma once

#include <QWidget>

#include <memory>

class LoginSdk;
class TextController;

// The e-mail tab: an e-mail address, taken as typed, then the device list of that address.
class LoginFormEmail : public QWidget {
    Q_OBJECT

public:
    explicit LoginFormEmail(std::shared_ptr<LoginSdk> sdk, QWidget* parent = nullptr);

    TextController* email() const { return email_; }
    void next();
    void forgotPassword();

private:
    std::shared_ptr<LoginSdk> sdk_;
    TextController* email_;
};

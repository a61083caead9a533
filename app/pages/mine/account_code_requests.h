#pragma once

#include "app/pages/login/login_sdk.h"
#include "app/pages/mine/account_flow_types.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The verification codes of the binding and change tabs: the number or address is checked first
// (a refusal is shown and nothing is sent), then the sign-in controller asks the cloud for a
// code and shows how that went. Its sign-in controller is its own and registered nowhere: a
// registered one would start the sign-in page's work (a QR code, emptied cookies).
class AccountCodeRequests : public QObject {
    Q_OBJECT

public:
    explicit AccountCodeRequests(LoginSdk::Services services, QObject* parent = nullptr);

    // True when a code went to the number (read from the field at the moment of the request).
    QCoro::Task<bool> requestPhoneCode(PhoneEntry phone);
    QCoro::Task<bool> requestEmailCode(QString email);

    LoginSdk& sdk() { return sdk_; }

private:
    LoginSdk sdk_;
};

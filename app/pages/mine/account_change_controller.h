#pragma once

#include "app/pages/login/login_sdk.h"
#include "app/pages/mine/account_code_requests.h"
#include "app/pages/mine/account_flow_gate.h"
#include "app/pages/mine/account_flow_types.h"

#include <QCoro/QCoroTask>
#include <QObject>

// Changing the account's phone number, e-mail address or user name: the checks, the code
// requests, the device's request and the texts of its answer. A changed phone number or address
// is the new sign-in name (the outcome's newLogin), which the sign-out that follows asks for; a
// changed user name becomes the current record. UI thread only.
class AccountChangeController : public QObject {
    Q_OBJECT

public:
    enum Flow { phoneFlow, emailFlow, userNameFlow };
    // The device's reason of a refusal that names another account of the device.
    static inline const QString alreadyInThisNas = QStringLiteral("Already in this nas");

    explicit AccountChangeController(LoginSdk::Services services, QObject* parent = nullptr);

    QCoro::Task<bool> requestPhoneCode(PhoneEntry phone);
    QCoro::Task<bool> requestEmailCode(QString email);

    QCoro::Task<AccountOutcome> changePhone(AccountPhoneRequest request);
    QCoro::Task<AccountOutcome> changeEmail(AccountEmailRequest request);
    QCoro::Task<AccountOutcome> changeUserName(AccountUserNameRequest request);

    const AccountFlowGate& gate() const { return gate_; }
    AccountCodeRequests& codes() { return codes_; }

Q_SIGNALS:
    void finished(const AccountOutcome& outcome);

private:
    AccountOutcome report(AccountOutcome outcome);

    LoginSdk::Services services_;
    AccountCodeRequests codes_;
    AccountFlowGate gate_;
};

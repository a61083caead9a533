#pragma once

#include "app/pages/login/login_sdk.h"
#include "app/pages/mine/account_code_requests.h"
#include "app/pages/mine/account_flow_gate.h"
#include "app/pages/mine/account_flow_types.h"

#include <QCoro/QCoroTask>
#include <QObject>

// Binding a phone number, an e-mail address or a user name to an account that has none: the
// checks, the code requests, the one device request they share, the record read afresh and
// stored as the current user, and the texts of the answer. UI thread only.
class AccountBindingController : public QObject {
    Q_OBJECT

public:
    enum Flow { phoneFlow, emailFlow, userNameFlow };

    explicit AccountBindingController(LoginSdk::Services services, QObject* parent = nullptr);

    QCoro::Task<bool> requestPhoneCode(PhoneEntry phone);
    QCoro::Task<bool> requestEmailCode(QString email);

    // `account_type` follows "loginMode" (read when sent): "userName" after a user-name sign-in,
    // else "email" for a phone and "phone" for an address.
    QCoro::Task<AccountOutcome> bindPhone(AccountPhoneRequest request);
    // A success leaves the page.
    QCoro::Task<AccountOutcome> bindEmail(AccountEmailRequest request);
    // `account_type`: "phone" when the account has a phone number, else "email".
    QCoro::Task<AccountOutcome> bindUserName(AccountUserNameRequest request);

    const AccountFlowGate& gate() const { return gate_; }
    AccountCodeRequests& codes() { return codes_; }

Q_SIGNALS:
    void finished(const AccountOutcome& outcome);

private:
    AccountOutcome report(AccountOutcome outcome);
    // After a binding: the record read afresh becomes the current user (nothing when the read
    // fails or nobody is signed in any more).
    QCoro::Task<> takeFreshRecord();

    LoginSdk::Services services_;
    AccountCodeRequests codes_;
    AccountFlowGate gate_;
};

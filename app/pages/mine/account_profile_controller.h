#pragma once

#include "app/pages/login/login_sdk.h"
#include "app/pages/mine/account_flow_gate.h"
#include "app/pages/mine/account_flow_types.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The account's nickname, password and avatar: the checks of what was typed or chosen, the
// device's request, what is kept of the answer (the display name, the stored user record) and
// the text to show. UI thread only.
class AccountProfileController : public QObject {
    Q_OBJECT

public:
    enum Flow { nicknameFlow, passwordFlow, avatarFlow };

    explicit AccountProfileController(LoginSdk::Services services, QObject* parent = nullptr);

    // The trimmed nickname is sent; the display name follows at once, then the record read
    // afresh is stored.
    QCoro::Task<AccountOutcome> changeNickname(NicknameRequest request);
    // Digests only: the new password's, and the current one's when one was typed.
    QCoro::Task<AccountOutcome> changePassword(PasswordChangeRequest request);
    // The file's size is checked before it is read, and only bytes that decode as an image are
    // sent; the outcome carries them.
    QCoro::Task<AccountOutcome> uploadAvatar(AvatarUploadRequest request);

    const AccountFlowGate& gate() const { return gate_; }

Q_SIGNALS:
    void finished(const AccountOutcome& outcome);

private:
    AccountOutcome report(AccountOutcome outcome);

    LoginSdk::Services services_;
    AccountFlowGate gate_;
};

#pragma once

#include "app/pages/login/login_sdk.h"

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QObject>
#include <QString>

// The forgotten-password reset of a phone or e-mail account with a code, as typed.
struct CodeResetRequest {
    QString phoneNo; // the account's phone number, or empty
    QString email;   // used when there is no phone number
    QString sn;      // the device
    QString code;
    QString password;
    QString confirmation;
};

// A new password for a user-name account; the form's own checks have passed.
struct UserNameResetRequest {
    enum class Account {
        device, // the administrator's user-name account of a device found on the local network
        sub,    // another account of the signed-in device, set by its administrator
    };
    Account account = Account::device;
    QString sn;       // device: the device
    QString userName; // device: as typed; sub: the account given by the caller
    QString password;
};

struct PasswordResetOutcome {
    bool done = false;
    QString message; // shown when not empty
};
Q_DECLARE_METATYPE(PasswordResetOutcome)

// The password resets of the device list and the account pages: their checks, the digest that is
// sent instead of the password, the device's request and the texts of its answer. UI thread only.
class PasswordResetController : public QObject {
    Q_OBJECT

public:
    explicit PasswordResetController(LoginSdk::Services services, QObject* parent = nullptr);

    // The checks in their order (code, both passwords, equal, the password rule), then the reset
    // on the device.
    QCoro::Task<PasswordResetOutcome> resetWithCode(CodeResetRequest request);
    QCoro::Task<PasswordResetOutcome> resetByUserName(UserNameResetRequest request);

Q_SIGNALS:
    void finished(const PasswordResetOutcome& outcome);

private:
    PasswordResetOutcome report(PasswordResetOutcome outcome);

    LoginSdk::Services services_;
};

// The password rule of the code-based reset: 6 to 16 characters with a letter and a digit.
// The text of the first rule broken, empty when none is.
QString resetPasswordRuleError(const QString& password);

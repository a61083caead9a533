#pragma once

#include "app/pages/login/login_sdk.h"

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QObject>
#include <QString>

class AccountSignInController;

// The change of the signed-in account to another of its devices.
struct DeviceSwitchRequest {
    QString account; // the device entry's phone number, else its e-mail address
    QString toSn;
    QString code; // the new-device check's code; empty on the first try
};

struct DeviceSwitchOutcome {
    enum class Result {
        switched,   // signed in to the new device; the home window is next
        codeNeeded, // the device wants a code sent to the account first
        refused,    // the current device stays signed in
    };
    Result result = Result::refused;
    QString message; // shown when not empty
};
Q_DECLARE_METATYPE(DeviceSwitchOutcome)

// Switches the signed-in account to another device: the portal's switch from the current device
// and session, then, once it accepts, the current device signed out and the new user row stored
// through the repository, with the device-switch state held so that nobody sends the user to the
// sign-in page in between. UI thread only.
class DeviceSwitchController : public QObject {
    Q_OBJECT

public:
    explicit DeviceSwitchController(LoginSdk::Services services, QObject* parent = nullptr);
    ~DeviceSwitchController() override;

    QCoro::Task<DeviceSwitchOutcome> switchTo(DeviceSwitchRequest request);

Q_SIGNALS:
    void finished(const DeviceSwitchOutcome& outcome);

private:
    DeviceSwitchOutcome report(DeviceSwitchOutcome outcome);

    LoginSdk::Services services_;
    AccountSignInController* signIn_;
};

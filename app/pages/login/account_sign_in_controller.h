#pragma once

#include "app/pages/login/login_sdk.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_user_info_model.h"

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

// What the new-device check of a refused sign-in needs on the sign-in page.
struct NewDeviceCheck {
    QString account;  // the phone number, e-mail address or user name the code goes to
    QString password; // as typed; memory only
    bool byUserName = false;
};

// Where a step of an account sign-in leads, and what it says.
struct AccountSignInOutcome {
    enum class Next {
        stay,         // the form stays as it is
        deviceList,   // `route` opens with `arguments`
        verification, // the new-device check `check` replaces the form
        verified,     // the new device's code was accepted
        home,         // signed in: the home window replaces every route
    };
    Next next = Next::stay;
    QString message; // shown when not empty
    QString route;
    QVariantMap arguments;
    NewDeviceCheck check;
};
Q_DECLARE_METATYPE(AccountSignInOutcome)

// The phone and e-mail tabs and the forgotten-password dialog: the account whose devices are
// listed next.
struct AccountLookupRequest {
    enum class By { phone, email };
    enum class Purpose { signIn, resetPassword };
    By by = By::phone;
    Purpose purpose = Purpose::signIn;
    QString text;       // the national number or the address, as typed
    QString regionCode; // of the number
    QString fullNumber; // the dialling code and the number, as the phone field shows them
};

// The phone-code tab's "Login".
struct PhoneCodeRequest {
    QString phone; // the national number, as typed
    QString regionCode;
    QString fullNumber;
    QString code; // as typed
};

// The user-name tab's "Login"; the form's own checks have passed.
struct UserNameSignInRequest {
    QString userName;
    QString password; // as typed
};

// A card of the device list signing in to its device, with the SMS code of a phone-code sign-in
// or with the password typed for it.
struct DeviceSignInRequest {
    QString name; // the account name on the device, or the e-mail address
    QString password;
    QString code; // empty: sign in with the password
    QString nasSn;
    bool byEmail = false;
    NewDeviceCheck check; // what a new-device check asks for (the password is added)
};

// The new-device verification's code.
struct NewDeviceCodeRequest {
    NewDeviceCheck check;
    QString code;
};

// The rules, device calls and stored state of signing in with an account of the cloud: the phone
// and e-mail look-ups that lead to the device list, the phone-code check, the user-name sign-in,
// the sign-in to a listed device, the end of a QR sign-in and the new-device verification. Every
// step gives an outcome; the screens show its message and go where it leads. Each asynchronous
// step also reports its outcome through finished() (finishSignIn, the end the others share, only
// through its result). UI thread only.
class AccountSignInController : public QObject {
    Q_OBJECT

public:
    static inline const QString loginModeKey = QStringLiteral("loginMode");
    static constexpr int loginModeUserName = 4;
    static constexpr int loginModePhone = 5;
    static constexpr int loginModeEmail = 6;

    explicit AccountSignInController(LoginSdk::Services services, QObject* parent = nullptr);

    AccountSignInOutcome lookUp(const AccountLookupRequest& request) const;
    QCoro::Task<AccountSignInOutcome> verifyPhoneCode(PhoneCodeRequest request);
    QCoro::Task<AccountSignInOutcome> signInWithUserName(UserNameSignInRequest request);
    QCoro::Task<AccountSignInOutcome> signInToDevice(DeviceSignInRequest request);
    // The end every account sign-in shares: a user signs in (the home window next), anything else
    // is said. `check` is what a new-device check then needs.
    QCoro::Task<AccountSignInOutcome> finishSignIn(SdkResponse<SdkUserInfoModel> response, NewDeviceCheck check);
    // A QR code confirmed on the phone has signed in: the mode, the device's probe and its
    // feature switches, then home.
    QCoro::Task<AccountSignInOutcome> completeQrSignIn(bool withAccountType);
    QCoro::Task<AccountSignInOutcome> confirmNewDevice(NewDeviceCodeRequest request);
    // After the verification: the device's probe, then home.
    QCoro::Task<AccountSignInOutcome> enterHome();

Q_SIGNALS:
    void finished(const AccountSignInOutcome& outcome);

private:
    AccountSignInOutcome report(AccountSignInOutcome outcome);

    LoginSdk::Services services_;
};

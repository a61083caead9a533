#pragma once

#include "app/pages/login/login_sdk.h"
#include "app/pages/login_internal/login_internal_rules.h"
#include "nas_sdk/storage/lan_login_history.h"
#include "nas_sdk/struct/sdk_login_info.h"

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// The local sign-in form as typed.
struct LanSignInRequest {
    QString address;
    QString password;
    LoginInternalRules::AccountKind kind = LoginInternalRules::AccountKind::userName;
    QString userName;
    QString phone;      // the national number, as typed
    QString fullPhone;  // the dialling code and the number
    QString countryIsoCode;
    QString email;
    QString nasSn;      // the device's serial when a scan or a remembered entry named it
};

// How a local sign-in ended.
struct LanSignInOutcome {
    enum class Result {
        refusedInput, // a check of the form failed; nothing was sent
        refused,      // the device refused, or could not be reached
        signedIn,     // the user is stored; the home window is next
    };
    Result result = Result::refusedInput;
    QString message;                // shown when not empty
    bool passwordRemembered = true; // signed in: whether the key store kept the password
};
Q_DECLARE_METATYPE(LanSignInOutcome)

// Sign-in straight to a device on the local network by its address: the form's checks in their
// order, the "loginMode", the request to the typed device only (the digest never goes to the
// cloud), the texts of a refusal, and the remembered sign-ins with their passwords in the key
// store. UI thread only.
class LanSignInController : public QObject {
    Q_OBJECT

public:
    static inline const QString loginModeKey = QStringLiteral("loginMode");

    explicit LanSignInController(LoginSdk::Services services, QObject* parent = nullptr);

    QCoro::Task<LanSignInOutcome> signIn(LanSignInRequest request);
    // The newest remembered sign-in with its password from the key store; none when nothing is
    // remembered (or the store cannot be read).
    QCoro::Task<std::optional<SdkLoginInfo>> newestEntry();
    // `entry` with its password from the key store when it carries none (empty when none is kept).
    QCoro::Task<SdkLoginInfo> withPassword(SdkLoginInfo entry);
    // Whether the key store answers at all.
    QCoro::Task<bool> keyStoreAnswers();

    // The text a refused answer shows: `msg` and the text form of its data (empty for none).
    static QString refusalText(const QString& msg, const QString& dataText);

Q_SIGNALS:
    void finished(const LanSignInOutcome& outcome);

private:
    LanSignInOutcome report(LanSignInOutcome outcome);
    QCoro::Task<bool> remember(LanSignInRequest request, QString sentName);

    LoginSdk::Services services_;
    std::shared_ptr<SecureKeyStore> keyStore_;
    LanLoginHistory history_;
};

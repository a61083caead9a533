/*
 * Turns sign-in input and the device's answers into outcomes that tell a screen what to say and
 * where to go next. The look-up only checks input and builds route arguments, while the other
 * steps are coroutines that await the device. Both password sign-ins pass their reply through
 * finishSignIn, which chooses between home, the new-device check and a message. A step that gets
 * to its end hands its outcome to report(), which emits it and returns it. After each wait a step
 * tests its guard, because the controller may have been destroyed meanwhile.
 */
#include "app/pages/login/account_sign_in_controller.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_tarvelo_tools.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"

#include <QCryptographicHash>

#include <exception>

namespace {

using Next = AccountSignInOutcome::Next;

const auto& table()
{
    return nas_file_manager::t();
}

// `next` keeps its default, stay. An empty message is allowed and makes the step end without a
// text to show.
AccountSignInOutcome stay(QString message)
{
    AccountSignInOutcome outcome;
    outcome.message = std::move(message);
    return outcome;
}

AccountSignInOutcome deviceList(QString route, QVariantMap arguments)
{
    AccountSignInOutcome outcome;
    outcome.next = Next::deviceList;
    outcome.route = std::move(route);
    outcome.arguments = std::move(arguments);
    return outcome;
}

AccountSignInOutcome home(QString message = {})
{
    AccountSignInOutcome outcome;
    outcome.next = Next::home;
    outcome.message = std::move(message);
    return outcome;
}

// The user-name account's digest: the lower-case hexadecimal MD5 of the UTF-8 bytes, taken once.
QString md5Once(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// For an answer that carries only a message: the message is made into an error, the error into its
// code, and the code into the text to show.
QString errorKindText(const QString& message)
{
    return ErrorExtension::getErrorCode(nasErrorCode(nasErrorFrom(message)));
}

// The two look-ups open different routes; lookUp also passes a matching origin in the arguments,
// so the two choices must change together.
const QString signInRoute = QStringLiteral("/login/nasList");
const QString resetRoute = QStringLiteral("/nasList");

} // namespace

AccountSignInController::AccountSignInController(LoginSdk::Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

// Delivers the outcome twice, through the signal and as the result. With a direct connection the
// slots run before the awaiting caller resumes, so a caller should act on only one of the two.
AccountSignInOutcome AccountSignInController::report(AccountSignInOutcome outcome)
{
    Q_EMIT finished(outcome);
    return outcome;
}

// Makes no device call and emits nothing: the result is the only answer. The origin and route
// depend on the purpose, the check and the filled arguments on whether the account is a phone
// number or an address.
AccountSignInOutcome AccountSignInController::lookUp(const AccountLookupRequest& request) const
{
    // The sign-in tabs take the input as typed; the forgotten-password dialog trims it.
    const bool reset = request.purpose == AccountLookupRequest::Purpose::resetPassword;
    const QString text = reset ? request.text.trimmed() : request.text;
    const QString route = reset ? resetRoute : signInRoute;
    const QString from = reset ? NasListRules::fromResetPwd : NasListRules::fromLogin;
    if (request.by == AccountLookupRequest::By::phone) {
        // The national number is what gets checked, with its region; the list is then opened with
        // the full number, dialling code included.
        const QString refusal = LoginChecks::phoneRefusal(text, request.regionCode);
        if (!refusal.isEmpty()) {
            return stay(refusal);
        }
        return deviceList(route, NasListRules::argumentMap(request.fullNumber, QString(), QString(), QString(), from));
    }
    if (!LoginChecks::isEmail(text)) {
        return stay(table().login().enterValidEmail());
    }
    return deviceList(route, NasListRules::argumentMap(QString(), text, LoginChecks::languageCode(), QString(), from));
}

QCoro::Task<AccountSignInOutcome> AccountSignInController::verifyPhoneCode(PhoneCodeRequest request)
{
    // Made before the first wait, so that it can tell afterwards whether the controller still
    // exists. No member may be used after a wait until it has been tested.
    const PageGuard alive {this};
    const QString refusal = LoginChecks::phoneRefusal(request.phone.trimmed(), request.regionCode);
    if (!refusal.isEmpty()) {
        co_return report(stay(refusal));
    }
    const QString code = request.code.trimmed();
    if (code.isEmpty()) {
        co_return report(stay(table().mine().verificationCodeCannotBeEmpty()));
    }
    QCoro::Task<SdkResponse<SdkVerifyCaptcha>> checking = NasTarveloTools::phoneVerifyCaptchaSvr(request.fullNumber, code);
    const SdkResponse<SdkVerifyCaptcha> response = co_await std::move(checking);
    if (!alive) {
        // The signal belongs to the destroyed controller, so the step ends with a default outcome
        // and reports nothing.
        co_return AccountSignInOutcome {};
    }
    // Read before the status is tested, because a failed answer can confirm the code too and is
    // then treated differently.
    const bool verified = response.data.captchaVerified();
    if (response.status && verified) {
        // The code goes along in the arguments, since the sign-in to the chosen device can use it
        // in place of a password.
        co_return report(deviceList(signInRoute, NasListRules::argumentMap(request.fullNumber, QString(),
                                                     LoginChecks::languageCode(), code, NasListRules::fromLogin)));
    }
    // Failed but confirmed: the code was right and something else went wrong, so the answer's own
    // error is shown rather than the wrong-code text.
    if (!response.status && verified) {
        co_return report(stay(ErrorExtension::getErrorCode(response.msg)));
    }
    // A refused code, and an accepted answer that does not confirm the code, both say so.
    co_return report(stay(table().mine().incorrectVerificationCode()));
}

// Signs in with the user name and the digest of md5Once, marked by the account type "userName".
// confirmNewDevice must repeat exactly this pair when the device asks for a code.
QCoro::Task<AccountSignInOutcome> AccountSignInController::signInWithUserName(UserNameSignInRequest request)
{
    const PageGuard alive {this};
    // The local copy keeps the repository alive through the waits, even if the controller and its
    // services go first.
    const std::shared_ptr<UserRepository> users = services_.users;
    if (!users) {
        Log::e(QStringLiteral("用户账号登录失败:") + QStringLiteral("no device library"));
        co_return report(stay(QString()));
    }
    try {
        NasUser::LoginOptions options;
        options.accountType = QStringLiteral("userName");
        QCoro::Task<SdkResponse<SdkUserInfoModel>> signingIn = users->login(request.userName, md5Once(request.password), options);
        const SdkResponse<SdkUserInfoModel> response = co_await std::move(signingIn);
        if (!alive) {
            co_return AccountSignInOutcome {};
        }
        // A new-device check verifies this user name on the sign-in page, with the same digest.
        NewDeviceCheck check {request.userName, request.password, true};
        // The check carries the typed password, not the digest: confirmNewDevice computes the
        // digest again when the code has been entered.
        QCoro::Task<AccountSignInOutcome> finishing = finishSignIn(response, std::move(check));
        AccountSignInOutcome outcome = co_await std::move(finishing);
        if (!alive) {
            co_return AccountSignInOutcome {};
        }
        // The mode is remembered only after a complete sign-in. finishSignIn gives home without a
        // message, so the success text is added here; other outcomes keep the text they came with.
        if (outcome.next == Next::home) {
            SpUtil::putInt(loginModeKey, loginModeUserName);
            outcome.message = table().login().success();
        }
        co_return report(std::move(outcome));
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("用户账号登录失败:") + QString::fromUtf8(error.what()));
    }
    co_return report(stay(QString()));
}

// Clears the old session, signs in with either the code or the password digest, stores the mode,
// and leaves the reading of the reply to finishSignIn.
QCoro::Task<AccountSignInOutcome> AccountSignInController::signInToDevice(DeviceSignInRequest request)
{
    const PageGuard alive {this};
    const std::shared_ptr<UserRepository> users = services_.users;
    if (!users) {
        co_return report(stay(QString()));
    }
    // The cloud's requests carry no earlier device's session.
    QCoro::Task<bool> clearing = users->resetCookies();
    // Must finish before the login request is made, or that request could still carry the old
    // cookies.
    co_await std::move(clearing);
    if (!alive) {
        co_return AccountSignInOutcome {};
    }
    NasUser::LoginOptions options;
    options.nasSn = request.nasSn;
    options.svrmode_captcha = request.code;
    // With the portal's code the device checks the code instead of a password.
    const QString digest = request.code.isEmpty() ? NasUser::md5sum(request.password) : QString();
    QCoro::Task<SdkResponse<SdkUserInfoModel>> signingIn = users->login(request.name, digest, options);
    const SdkResponse<SdkUserInfoModel> reply = co_await std::move(signingIn);
    // Stored whatever the answer.
    SpUtil::putInt(loginModeKey, request.byEmail ? loginModeEmail : loginModePhone);
    // Storing the mode above needs nothing of the controller, so it comes before this test;
    // finishSignIn below is a member and must come after it.
    if (!alive) {
        co_return AccountSignInOutcome {};
    }
    // The request's check comes without the password. It is added here so that a new-device check
    // can repeat the sign-in without asking for it again.
    NewDeviceCheck check = request.check;
    check.password = request.password;
    QCoro::Task<AccountSignInOutcome> finishing = finishSignIn(reply, std::move(check));
    AccountSignInOutcome outcome = co_await std::move(finishing);
    if (!alive) {
        co_return AccountSignInOutcome {};
    }
    co_return report(std::move(outcome));
}

// Sorts the reply in a fixed order: success with a user, success without one, then refusals by
// their message code, with a general error text as the last resort. It does not emit finished();
// the calling step reports the result, which keeps it to one signal for each sign-in.
QCoro::Task<AccountSignInOutcome> AccountSignInController::finishSignIn(SdkResponse<SdkUserInfoModel> response,
    NewDeviceCheck check)
{
    const PageGuard alive {this};
    const auto& login = table().login();
    if (response.status && response.data.userInfo() != nullptr) {
        const SdkUserInfo user = *response.data.userInfo();
        // Only the completion of the probe matters here: its answer is dropped and the sign-in
        // goes on whatever it says.
        QCoro::Task<NasAnswer> probing = NasUser::isHomeNas();
        co_await std::move(probing);
        if (!alive) {
            co_return AccountSignInOutcome {};
        }
        // Local copies again, so that both objects outlast the wait for the strategy data.
        const std::shared_ptr<UserRepository> users = services_.users;
        const std::shared_ptr<StrategyModel> strategy = services_.strategy;
        try {
            // The row is stored by the sign-in itself; the route guard must see the user now.
            if (users) {
                users->setUserInfo(user);
            }
            // Loading these data is not a condition of signing in: an exception is logged below
            // and the outcome is still home.
            if (strategy) {
                QCoro::Task<> loading = strategy->loadData();
                co_await std::move(loading);
            }
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("登录->获取渠道信息异常 :") + QString::fromUtf8(error.what()));
        }
        if (!alive) {
            co_return AccountSignInOutcome {};
        }
        co_return home();
    }
    // Accepted, but without a user: the answer's own error text is shown as it is, or else a text
    // derived from its message.
    if (response.status) {
        const SdkUserInfoError* error = response.data.error();
        co_return stay(error != nullptr ? error->message : errorKindText(response.msg));
    }
    if (response.msg == QLatin1String("MSG_FORBID_ALREADY")) {
        co_return stay(login.forbidAlready());
    }
    // The one refusal that leads on instead of staying: the device wants a code, and the account
    // and password travel in `check` to the verification panel.
    if (response.msg == QLatin1String("MSG_CAPTCHA_ERR")) {
        AccountSignInOutcome outcome;
        outcome.next = Next::verification;
        outcome.check = std::move(check);
        co_return outcome;
    }
    if (response.msg == QLatin1String("MSG_NOTFOUND")) {
        co_return stay(login.userNameOrPasswordIncorrect());
    }
    if (response.msg == QLatin1String("MSG_INVALID_USERPWD")) {
        // A refusal always says why, a refusal carrying a user record too.
        const SdkUserInfoError* error = response.data.error();
        // An account with no password set gets its own text, recognised by the exact error message
        // "no pwd"; other cases get the general text for this code.
        co_return stay(error != nullptr && error->message == QLatin1String("no pwd") ? login.noPwdSet()
                                                                                     : ErrorExtension::getErrorCode(response.msg));
    }
    if (response.msg == QLatin1String("MSG_INVALID_PARAMETER")) {
        co_return stay(login.deviceSwitchFailed());
    }
    co_return stay(ErrorExtension::getErrorCode(response.msg));
}

// The sign-in itself has already happened, so there is no reply to sort. True stores mode 4, user
// name, and false mode 5, phone.
QCoro::Task<AccountSignInOutcome> AccountSignInController::completeQrSignIn(bool withAccountType)
{
    const PageGuard alive {this};
    SpUtil::putInt(loginModeKey, withAccountType ? loginModeUserName : loginModePhone);
    QCoro::Task<NasAnswer> probing = NasUser::isHomeNas();
    co_await std::move(probing);
    if (!alive) {
        co_return AccountSignInOutcome {};
    }
    if (const std::shared_ptr<StrategyModel> strategy = services_.strategy) {
        QCoro::Task<> loading = strategy->loadData();
        co_await std::move(loading);
        if (!alive) {
            co_return AccountSignInOutcome {};
        }
    }
    co_return report(home(table().login().success()));
}

// Repeats the refused sign-in with the code added. Success gives verified rather than home,
// because going home is a separate step, enterHome.
QCoro::Task<AccountSignInOutcome> AccountSignInController::confirmNewDevice(NewDeviceCodeRequest request)
{
    const PageGuard alive {this};
    if (request.code.isEmpty()) {
        co_return report(stay(table().login().pleaseEnterVerificationCode()));
    }
    const std::shared_ptr<UserRepository> users = services_.users;
    if (!users) {
        co_return report(stay(QString()));
    }
    NasUser::LoginOptions options;
    options.captcha = request.code;
    // The digest has to match the first attempt: NasUser::md5sum as in signInToDevice, replaced
    // below by md5Once for a user-name account.
    QString digest = NasUser::md5sum(request.check.password);
    if (request.check.byUserName) {
        options.accountType = QStringLiteral("userName");
        digest = md5Once(request.check.password);
    }
    QCoro::Task<SdkResponse<SdkUserInfoModel>> signingIn = users->login(request.check.account, digest, options);
    const SdkResponse<SdkUserInfoModel> response = co_await std::move(signingIn);
    if (!alive) {
        co_return AccountSignInOutcome {};
    }
    if (response.status) {
        AccountSignInOutcome outcome;
        outcome.next = Next::verified;
        co_return report(std::move(outcome));
    }
    co_return report(stay(ErrorExtension::getErrorCode(response.msg)));
}

// Waits for the probe and ignores its answer, as finishSignIn does, and reports home without a
// message.
QCoro::Task<AccountSignInOutcome> AccountSignInController::enterHome()
{
    const PageGuard alive {this};
    QCoro::Task<NasAnswer> probing = NasUser::isHomeNas();
    co_await std::move(probing);
    if (!alive) {
        co_return AccountSignInOutcome {};
    }
    co_return report(home());
}

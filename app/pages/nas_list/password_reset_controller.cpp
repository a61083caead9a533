/*
 * Sends a new password to the device as a digest, either with a verification code or under a user
 * name, and turns the reply into a message. Both ways end in report, so listeners of finished and
 * the awaiting caller get the same outcome. If the controller is destroyed during the request, no
 * signal is sent and the caller gets a blank outcome. resetWithCode checks its input itself,
 * whereas resetByUserName relies on the form having done so.
 */
#include "app/pages/nas_list/password_reset_controller.h"

#include "nas_core/error/kit_error_extension.h"
#include "nas_core/shell/regexp_util.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/log/log.h"

#include <exception>

namespace {

// The message is first turned into an error and its code, so the text shown follows the kind of
// error rather than the raw reply.
QString kitErrorText(const QString& message)
{
    return nas_core::ErrorExtension::getErrorCode(nasErrorCode(nasErrorFrom(message)));
}

// The first check of the code-based reset that fails; empty when all pass.
QString codeResetRefusal(const CodeResetRequest& request)
{
    const auto& table = nas_file_manager::t();
    if (request.code.isEmpty()) {
        return table.login().pleaseEnterVerificationCode();
    }
    if (request.password.isEmpty() || request.confirmation.isEmpty()) {
        return table.login().passwordCannotBeEmpty();
    }
    // Equality is tested before the password rule: "abc" with "abd" is reported as a mismatch,
    // "abc" typed twice as too short.
    if (request.password != request.confirmation) {
        return table.login().twoPasswordDoNotMatch();
    }
    return resetPasswordRuleError(request.password);
}

} // namespace

QString resetPasswordRuleError(const QString& password)
{
    const auto& mine = nas_file_manager::t().mine();
    // Five characters are refused here and six go on to the pattern. Whatever the pattern refuses
    // gets the letters-and-digits text.
    if (password.size() <= 5) {
        return mine.passwordCannotBeLessThanSixCharacters();
    }
    if (!RegexpUtil::matchesPassWordReg(password)) {
        return mine.mustIncludeBothBumAndLetters();
    }
    return {};
}

PasswordResetController::PasswordResetController(LoginSdk::Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

PasswordResetOutcome PasswordResetController::report(PasswordResetOutcome outcome)
{
    // Directly connected slots run before the caller gets its result. `outcome` is a parameter
    // held by value, so the return reads no member after they have run.
    Q_EMIT finished(outcome);
    return outcome;
}

QCoro::Task<PasswordResetOutcome> PasswordResetController::resetWithCode(CodeResetRequest request)
{
    const PageGuard alive {this};
    // A refusal is reported before anything is sent, and through the same signal as a reply from
    // the device.
    if (const QString refusal = codeResetRefusal(request); !refusal.isEmpty()) {
        co_return report(PasswordResetOutcome {false, refusal});
    }
    auto resetting = NasUser::resetPwd(request.phoneNo, request.email, request.code, NasUser::md5sum(request.password),
        request.sn);
    const SdkDummyResponse reply = co_await std::move(resetting);
    if (!alive) {
        co_return PasswordResetOutcome {};
    }
    if (reply.status) {
        co_return report(PasswordResetOutcome {true, nas_file_manager::t().login().resetPasswordSuccess()});
    }
    // A lost connection reads as one, not as a wrong code.
    co_return report(PasswordResetOutcome {false, kitErrorText(reply.msg)});
}

QCoro::Task<PasswordResetOutcome> PasswordResetController::resetByUserName(UserNameResetRequest request)
{
    const PageGuard alive {this};
    // Selects the request, the way a refusal is read and the log text.
    const bool device = request.account == UserNameResetRequest::Account::device;
    try {
        const QString digest = NasUser::md5sum(request.password);
        SdkDummyResponse reply;
        if (device) {
            // Phone number, e-mail address and code stay empty because the account is identified
            // by the user name in the options.
            auto resetting = NasUser::resetPwd(QString(), QString(), QString(), digest, request.sn,
                NasUser::ResetPwdOptions {request.userName});
            reply = co_await std::move(resetting);
        } else {
            auto resetting = NasUser::modifySubAccountPwd(request.userName, digest);
            reply = co_await std::move(resetting);
        }
        if (!alive) {
            co_return PasswordResetOutcome {};
        }
        if (reply.status) {
            co_return report(PasswordResetOutcome {true, nas_file_manager::t().login().resetPasswordSuccess()});
        }
        // The sub-account's refusal is read as it is, the device account's by its error kind.
        co_return report(PasswordResetOutcome {false,
            device ? kitErrorText(reply.msg) : nas_core::ErrorExtension::getErrorCode(reply.msg)});
    } catch (const std::exception& error) {
        Log::e((device ? QStringLiteral("用户名重置密码失败:") : QStringLiteral("重置子账号密码失败:"))
            + QString::fromUtf8(error.what()));
    }
    // Only the catch block leads here, since each path through the try block returns. The object
    // may have gone during the failed request, so it is tested before the signal is sent.
    if (!alive) {
        co_return PasswordResetOutcome {};
    }
    // The default outcome is not done and has an empty message, so an exception is logged but
    // gives no text to show.
    co_return report(PasswordResetOutcome {});
}

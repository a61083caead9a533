/*
 * Runs three binding flows along one path: local checks by AccountRules, a ticket from the gate,
 * NasUser::accountBinding(), a fresh user record, then the report. Refused input, failure and
 * success pass through report(), which emits finished() and also returns the outcome to the
 * awaiting caller. A busy flow or a destroyed controller ends by return value alone, without the
 * signal. Since the controller can be destroyed during any wait, a PageGuard is asked before its
 * members are used again.
 */
#include "app/pages/mine/account_binding_controller.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/mine/account_rules.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <exception>

namespace {

using AccountResult = AccountOutcome::Result;

const QString outerServiceError = QStringLiteral("MSG_OUTER_SERVICE_ERR");
const QString duplicateUser = QStringLiteral("MSG_DUPLICATE_USER");

bool signedInWithUserName()
{
    return SpUtil::getInt(AccountSignInController::loginModeKey) == AccountSignInController::loginModeUserName;
}

AccountOutcome refused(QString message)
{
    return AccountOutcome {AccountResult::refusedInput, std::move(message)};
}

// A refused binding of a phone number or an address: its own text for a duplicate, else the
// tab's failure text before the code's.
QString bindingFailure(const QString& code, const QString& failed)
{
    if (code == duplicateUser) {
        return ErrorExtension::getErrorCode(code);
    }
    return failed + QStringLiteral(": ") + ErrorExtension::getErrorCode(code);
}

} // namespace

// services_ has to be copied before codes_ takes the argument over by move. Members are
// initialised in the order the header declares them, so services_ must stay declared ahead of
// codes_ there.
AccountBindingController::AccountBindingController(LoginSdk::Services services, QObject* parent)
    : QObject(parent)
    , services_(services)
    , codes_(std::move(services))
{
}

// The signal goes out before the return, so directly connected slots have run by the time the
// awaiting caller resumes.
AccountOutcome AccountBindingController::report(AccountOutcome outcome)
{
    Q_EMIT finished(outcome);
    return outcome;
}

QCoro::Task<bool> AccountBindingController::requestPhoneCode(PhoneEntry phone)
{
    return codes_.requestPhoneCode(std::move(phone));
}

QCoro::Task<bool> AccountBindingController::requestEmailCode(QString email)
{
    return codes_.requestEmailCode(std::move(email));
}

QCoro::Task<> AccountBindingController::takeFreshRecord()
{
    const PageGuard alive {this};
    // This copy keeps the repository alive through the waits, even if the controller and its
    // services_ go.
    const std::shared_ptr<UserRepository> users = services_.users;
    auto reading = NasUser::getInfo();
    // A failed read leaves the stored record as it was. The caller isn't told and still reports
    // success, because the device has already accepted the binding.
    const SdkResponse<SdkUserInfo> fresh = co_await std::move(reading);
    // A sign-out meanwhile wins: the record is not brought back.
    if (!alive || !fresh.status || !users || !users->isLogin()) {
        co_return;
    }
    auto storing = users->storeCurrentUser(fresh.data);
    co_await std::move(storing);
}

QCoro::Task<AccountOutcome> AccountBindingController::bindPhone(AccountPhoneRequest request)
{
    // The number is checked before the code, so when both are bad only the number's refusal is
    // reported.
    if (QString refusal = AccountRules::phoneRefusal(request.phone); !refusal.isEmpty()) {
        co_return report(refused(std::move(refusal)));
    }
    if (QString refusal = AccountRules::codeRefusal(request.code); !refusal.isEmpty()) {
        co_return report(refused(std::move(refusal)));
    }
    // The ticket is asked for after the checks, so refused input never takes one. It stays in the
    // coroutine's frame until the flow ends and so spans both the binding and the record read.
    // Without a ticket the call returns busy, with no text.
    auto ticket = gate_.enter(phoneFlow);
    if (!ticket) {
        co_return AccountOutcome {AccountResult::busy, QString()};
    }
    const PageGuard alive {this};
    NasUser::AccountBindingOptions options;
    options.phone = request.phone.fullNumber;
    options.captcha = request.code;
    auto binding = NasUser::accountBinding(QStringLiteral("addPhone"),
        signedInWithUserName() ? QStringLiteral("userName") : QStringLiteral("email"), std::move(options));
    const SdkDummyResponse answer = co_await std::move(binding);
    // With the controller gone there is nothing left to emit from, so a default outcome ends the
    // coroutine.
    if (!alive) {
        co_return AccountOutcome {};
    }
    const auto& table = nas_file_manager::t();
    // Tested before the status, so this code gives the "same as the original" text whatever the
    // status says, and bindingFailure() never sees it from here.
    if (answer.msg == outerServiceError) {
        co_return report(AccountOutcome {AccountResult::failed, table.login().newPhoneNumberCannotBeSameAsOriginal()});
    }
    if (!answer.status) {
        co_return report(AccountOutcome {AccountResult::failed, bindingFailure(answer.msg, table.mine().bindPhoneFailed())});
    }
    // The record is taken before the report, so a slot of finished() that reads the current user
    // finds the new number, provided the read succeeded.
    auto taking = takeFreshRecord();
    co_await std::move(taking);
    // Reading and storing the record were further waits, so the earlier answer of the guard no
    // longer counts.
    if (!alive) {
        co_return AccountOutcome {};
    }
    co_return report(AccountOutcome {AccountResult::done, table.mine().bindPhoneSuccess()});
}

QCoro::Task<AccountOutcome> AccountBindingController::bindEmail(AccountEmailRequest request)
{
    if (QString refusal = AccountRules::emailRefusal(request.email); !refusal.isEmpty()) {
        co_return report(refused(std::move(refusal)));
    }
    if (QString refusal = AccountRules::codeRefusal(request.code); !refusal.isEmpty()) {
        co_return report(refused(std::move(refusal)));
    }
    auto ticket = gate_.enter(emailFlow);
    if (!ticket) {
        co_return AccountOutcome {AccountResult::busy, QString()};
    }
    const PageGuard alive {this};
    NasUser::AccountBindingOptions options;
    options.email = request.email;
    options.captcha = request.code;
    auto binding = NasUser::accountBinding(QStringLiteral("addEMail"),
        signedInWithUserName() ? QStringLiteral("userName") : QStringLiteral("phone"), std::move(options));
    const SdkDummyResponse answer = co_await std::move(binding);
    if (!alive) {
        co_return AccountOutcome {};
    }
    const auto& table = nas_file_manager::t();
    if (answer.msg == outerServiceError) {
        co_return report(AccountOutcome {AccountResult::failed, table.mine().newEmailCannotBeSameAsOriginal()});
    }
    if (!answer.status) {
        co_return report(AccountOutcome {AccountResult::failed, bindingFailure(answer.msg, table.mine().bindEmailFailed())});
    }
    auto taking = takeFreshRecord();
    co_await std::move(taking);
    if (!alive) {
        co_return AccountOutcome {};
    }
    AccountOutcome outcome {AccountResult::done, table.mine().bindEmailSuccess()};
    // Set for this flow alone; the phone and user-name bindings leave the flag at its default.
    outcome.leavePage = true;
    co_return report(std::move(outcome));
}

// Unlike the other two flows this one takes no verification code. Its failure text has no prefix
// and no special case for a duplicate or an outer service error.
QCoro::Task<AccountOutcome> AccountBindingController::bindUserName(AccountUserNameRequest request)
{
    if (QString refusal = AccountRules::userNameRefusal(request.userName); !refusal.isEmpty()) {
        co_return report(refused(std::move(refusal)));
    }
    auto ticket = gate_.enter(userNameFlow);
    if (!ticket) {
        co_return AccountOutcome {AccountResult::busy, QString()};
    }
    const PageGuard alive {this};
    const std::shared_ptr<UserRepository> users = services_.users;
    // A missing repository counts as having no phone number, so the account type becomes "email".
    const bool hasPhone = users && !users->phone().isEmpty();
    // An exception from the request or from the record update is logged and ends as a failed
    // outcome with an empty text, instead of reaching the awaiting caller.
    try {
        NasUser::AccountBindingOptions options;
        options.userName = request.userName;
        auto binding = NasUser::accountBinding(QStringLiteral("addUserName"),
            hasPhone ? QStringLiteral("phone") : QStringLiteral("email"), std::move(options));
        const SdkDummyResponse answer = co_await std::move(binding);
        if (!alive) {
            co_return AccountOutcome {};
        }
        if (!answer.status) {
            // The kit's table, by the code itself.
            co_return report(AccountOutcome {AccountResult::failed, nas_core::ErrorExtension::getErrorCode(answer.msg)});
        }
        auto taking = takeFreshRecord();
        co_await std::move(taking);
        if (!alive) {
            co_return AccountOutcome {};
        }
        co_return report(AccountOutcome {AccountResult::done, nas_file_manager::t().mine().bindUserAccountSuccessfully()});
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("bind user name failed: ") + QString::fromUtf8(error.what()));
    }
    // Reached only after an exception, which may have come out of a wait that the controller did
    // not survive.
    if (!alive) {
        co_return AccountOutcome {};
    }
    co_return report(AccountOutcome {AccountResult::failed, QString()});
}

/*
 * Sends a checked new phone number, address or user name to the device and turns the answer into
 * an AccountOutcome. The phone and address flows end with that answer and leave the local record
 * alone, handing the new sign-in name back in newLogin. The user-name flow goes on to read the
 * record again and sets it on the repository. Refusals, failures and successes are both emitted
 * and returned by report(), while a busy flow or a destroyed controller only returns.
 */
#include "app/pages/mine/account_change_controller.h"

#include "app/pages/mine/account_rules.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <exception>

namespace {

using AccountResult = AccountOutcome::Result;

const QString outerServiceError = QStringLiteral("MSG_OUTER_SERVICE_ERR");

AccountOutcome refused(QString message)
{
    return AccountOutcome {AccountResult::refusedInput, std::move(message)};
}

// The text of a refused change of phone or address: the device names another account, or the
// one the account has; any other code through the list of known codes.
QString changeFailure(const SdkResponse<SdkUserAdd>& answer, const QString& taken, const QString& same)
{
    // One code covers two cases, told apart by the message in the data: "Already in this nas"
    // gives the taken text, and any other message gives the same text.
    if (answer.msg == outerServiceError) {
        return answer.data.msg() == AccountChangeController::alreadyInThisNas ? taken : same;
    }
    // The code goes through nasErrorFrom() before the lookup here, whereas the user-name flow
    // passes the raw string to the kit's table.
    return ErrorExtension::getErrorCode(nasErrorFrom(answer.msg));
}

} // namespace

// The argument is moved into codes_ only after services_ has its copy, which rests on the header
// declaring services_ first.
AccountChangeController::AccountChangeController(LoginSdk::Services services, QObject* parent)
    : QObject(parent)
    , services_(services)
    , codes_(std::move(services))
{
}

AccountOutcome AccountChangeController::report(AccountOutcome outcome)
{
    Q_EMIT finished(outcome);
    return outcome;
}

QCoro::Task<bool> AccountChangeController::requestPhoneCode(PhoneEntry phone)
{
    return codes_.requestPhoneCode(std::move(phone));
}

QCoro::Task<bool> AccountChangeController::requestEmailCode(QString email)
{
    return codes_.requestEmailCode(std::move(email));
}

QCoro::Task<AccountOutcome> AccountChangeController::changePhone(AccountPhoneRequest request)
{
    if (QString refusal = AccountRules::phoneRefusal(request.phone); !refusal.isEmpty()) {
        co_return report(refused(std::move(refusal)));
    }
    if (QString refusal = AccountRules::codeRefusal(request.code); !refusal.isEmpty()) {
        co_return report(refused(std::move(refusal)));
    }
    // Held in the coroutine's frame until the flow ends, so it covers the whole wait for the
    // device. A call that gets no ticket sends nothing and emits nothing.
    auto ticket = gate_.enter(phoneFlow);
    if (!ticket) {
        co_return AccountOutcome {AccountResult::busy, QString()};
    }
    const PageGuard alive {this};
    auto changing = NasUser::modifyPhoneNo(request.phone.fullNumber, request.code);
    const SdkResponse<SdkUserAdd> answer = co_await std::move(changing);
    // Asked before report(), which would otherwise emit from a destroyed object.
    if (!alive) {
        co_return AccountOutcome {};
    }
    const auto& table = nas_file_manager::t();
    if (!answer.status) {
        co_return report(AccountOutcome {AccountResult::failed, changeFailure(answer, table.mine().phoneNumberAlreadyRegistered(),
                                                              table.login().newPhoneNumberCannotBeSameAsOriginal())});
    }
    AccountOutcome outcome {AccountResult::done, table.mine().phoneNumberModifySuccess()};
    // The name is the display form from the device's answer, not the fullNumber that was sent.
    outcome.newLogin = answer.data.display_phone_name();
    co_return report(std::move(outcome));
}

QCoro::Task<AccountOutcome> AccountChangeController::changeEmail(AccountEmailRequest request)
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
    auto changing = NasUser::modifyEmail(request.email, request.code);
    const SdkResponse<SdkUserAdd> answer = co_await std::move(changing);
    if (!alive) {
        co_return AccountOutcome {};
    }
    const auto& mine = nas_file_manager::t().mine();
    if (!answer.status) {
        co_return report(AccountOutcome {AccountResult::failed,
            changeFailure(answer, mine.emailAlreadyRegistered(), mine.newEmailCannotBeSameAsOriginal())});
    }
    AccountOutcome outcome {AccountResult::done, mine.modifyEmailSuccess()};
    // Here the address is used just as it was sent, since the request already holds the name to
    // sign in with.
    outcome.newLogin = request.email;
    co_return report(std::move(outcome));
}

QCoro::Task<AccountOutcome> AccountChangeController::changeUserName(AccountUserNameRequest request)
{
    if (QString refusal = AccountRules::userNameRefusal(request.userName); !refusal.isEmpty()) {
        co_return report(refused(std::move(refusal)));
    }
    auto ticket = gate_.enter(userNameFlow);
    if (!ticket) {
        co_return AccountOutcome {AccountResult::busy, QString()};
    }
    const PageGuard alive {this};
    // Copied before the two waits below, so the repository outlives them independently of the
    // controller.
    const std::shared_ptr<UserRepository> users = services_.users;
    try {
        auto changing = NasUser::modifyUserAccount(request.userName);
        const SdkResponse<SdkUserAdd> answer = co_await std::move(changing);
        if (!alive) {
            co_return AccountOutcome {};
        }
        if (!answer.status) {
            // The kit's table, by the code itself ("once every 7 days" is its own).
            co_return report(AccountOutcome {AccountResult::failed, nas_core::ErrorExtension::getErrorCode(answer.msg)});
        }
        // The device has accepted the new name by now, so an unsuccessful answer to this read only
        // skips the update of the local record and the outcome is still done.
        auto reading = NasUser::getInfo();
        const SdkResponse<SdkUserInfo> fresh = co_await std::move(reading);
        if (!alive) {
            co_return AccountOutcome {};
        }
        // Shown until the next stored row comes; a sign-out meanwhile is not undone.
        if (fresh.status && users && users->isLogin()) {
            users->setUserInfo(fresh.data);
        }
        // newLogin is not filled in, because this flow updates the current record instead of
        // leading to a new sign-in.
        co_return report(AccountOutcome {AccountResult::done, nas_file_manager::t().login().accountChangedSuccessfully()});
    } catch (const std::exception& error) {
        // The handler only logs; the outcome is made below it, once the guard has been asked
        // again.
        Log::e(QStringLiteral("change user name failed: ") + QString::fromUtf8(error.what()));
    }
    if (!alive) {
        co_return AccountOutcome {};
    }
    // The text is empty because an exception brings no device code to look up.
    co_return report(AccountOutcome {AccountResult::failed, QString()});
}

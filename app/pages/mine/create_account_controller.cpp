/*
 * Carries one filled-in request from its checks to the device call and back as an outcome, and
 * builds the texts shown and copied for a finished account. The coroutine refuses in a fixed
 * order: a creation already running, a missing administrator, then the first broken form rule.
 * After that it raises the running flag, sends the request and waits for the user list to reload
 * before it reports success. Since the controller may be destroyed during either wait, its members
 * are touched afterwards only once the guard has been tested.
 */
#include "app/pages/mine/create_account_controller.h"

#include "app/pages/login/user_account_controller.h"
#include "app/pages/mine/account_rules.h"
#include "app/pages/widgets/top_header/download_application_widget.h"
#include "app/util/app_texts.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/format/md5_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <exception>

namespace {

using NewResult = NewAccountOutcome::Result;

// The user-name form's three checks, in their order.
QString userNameFormRefusal(const NewAccountRequest& request)
{
    // A throwaway rules object receives the three texts, so this check runs the same validateAll
    // as the live form does. validateAll has to come before getErrorValue, which is read here as
    // empty when no rule is broken.
    UserAccountController rules;
    rules.usernameController->setText(request.userName);
    rules.passwordController->setText(request.password);
    rules.confirmController->setText(request.confirmation);
    rules.validateAll();
    return rules.getErrorValue();
}

// The phone and e-mail forms' password rules: the password, the confirmation, then the match.
QString passwordPairRefusal(const NewAccountRequest& request)
{
    // The mismatch is looked at last, so two passwords that differ and also break a rule give the
    // rule's text. The confirmation is held to the same rule as the password.
    if (QString refusal = AccountRules::newPasswordRuleRefusal(request.password); !refusal.isEmpty()) {
        return refusal;
    }
    if (QString refusal = AccountRules::newPasswordRuleRefusal(request.confirmation); !refusal.isEmpty()) {
        return refusal;
    }
    if (request.password != request.confirmation) {
        return nas_file_manager::t().mine().passwordEnteredDoNotMatch();
    }
    return {};
}

QString masked(const QString& password)
{
    // One bullet per UTF-16 unit, so the length stays visible: an 8-character password gives 8
    // bullets, an empty one gives an empty string.
    return QString(password.size(), QChar(0x2022));
}

} // namespace

QString CreatedAccount::summary(bool revealPassword) const
{
    const auto& login = nas_file_manager::t().login();
    const QString shownPassword = revealPassword ? password : masked(password);
    QStringList lines;
    switch (kind) {
    case NewAccountKind::userName:
        // The empty QString becomes a blank line in the join, giving three lines: account, blank,
        // password. Unlike the other two kinds, this one returns here and shows its password line
        // even when the password is empty.
        lines << login.currentAccount() + account << QString()
              << login.password() + QStringLiteral(" : ") + shownPassword;
        return lines.join(QLatin1Char('\n'));
    case NewAccountKind::phone:
        lines << login.phoneNumber() + QStringLiteral(" : ") + account;
        break;
    case NewAccountKind::email:
        lines << login.email() + QStringLiteral(" : ") + account;
        break;
    }
    // For phone and e-mail an empty password drops both the blank line and the password line,
    // leaving the account line alone.
    if (!password.isEmpty()) {
        lines << QString() << login.password() + QStringLiteral(" : ") + shownPassword;
    }
    return lines.join(QLatin1Char('\n'));
}

QString CreatedAccount::copyLabel() const
{
    const auto& mine = nas_file_manager::t().mine();
    // && binds tighter than ?:, so the phone label needs both conditions; a phone account with a
    // password gets the general account label.
    return kind == NewAccountKind::phone && password.isEmpty() ? mine.oneClickCopyPhoneNum() : mine.oneClickCopeAccount();
}

QString CreatedAccount::invitationText(const QString& country) const
{
    const auto& table = nas_file_manager::t();
    QString activation;
    switch (kind) {
    case NewAccountKind::userName:
        activation = table.mine().userAccountBeenActivated();
        break;
    case NewAccountKind::phone:
        activation = table.mine().accountBeenActivated();
        break;
    case NewAccountKind::email:
        activation = table.mine().emailAccountBeenActivated();
        break;
    }
    QStringList lines {activation + account};
    // The invitation carries the password in plain text whatever the dialog currently reveals, and
    // leaves the line out when there is none.
    if (!password.isEmpty()) {
        lines << table.login().password() + QLatin1Char(':') + password;
    }
    const QString link = DownloadApplicationWidget::downloadPage(country).toString();
    lines << table.mine().clickDownloadApp({.link = link, .appName = table.channel().morVek()});
    return lines.join(QLatin1Char('\n'));
}

CreateAccountController::CreateAccountController(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

QString CreateAccountController::refusal(const NewAccountRequest& request)
{
    // The account is judged before the passwords, so a bad phone number hides a password problem
    // until it is corrected. The return after the switch covers a kind outside the three
    // enumerators.
    switch (request.kind) {
    case NewAccountKind::userName:
        return userNameFormRefusal(request);
    case NewAccountKind::phone:
        if (QString refusal = AccountRules::phoneRefusal(request.phone); !refusal.isEmpty()) {
            return refusal;
        }
        return passwordPairRefusal(request);
    case NewAccountKind::email:
        if (QString refusal = AccountRules::emailRefusal(request.email); !refusal.isEmpty()) {
            return refusal;
        }
        return passwordPairRefusal(request);
    }
    return {};
}

void CreateAccountController::setRunning(bool running)
{
    // The signal is sent only on a real change, so setting the same value twice notifies nobody.
    if (running_ != running) {
        running_ = running;
        Q_EMIT runningChanged(running);
    }
}

// The request is taken by value because it must live in the coroutine frame across the waits,
// after the caller's own copy may be gone.
QCoro::Task<NewAccountOutcome> CreateAccountController::create(NewAccountRequest request)
{
    if (running_) {
        // The message is empty, so a second OK brings up no toast. No suspension lies between this
        // test and setRunning(true), so two calls on the UI thread cannot both pass.
        co_return NewAccountOutcome {NewResult::busy, QString(), {}};
    }
    // This local shared pointer keeps the repository alive through both waits, even if the
    // controller and its services_ are destroyed meanwhile.
    const std::shared_ptr<UserRepository> users = services_.users;
    if (users == nullptr || !users->isAdminUser()) {
        co_return NewAccountOutcome {NewResult::refusedInput, nas_file_manager::t().mine().haveNoAuthority(), {}};
    }
    if (QString refused = refusal(request); !refused.isEmpty()) {
        co_return NewAccountOutcome {NewResult::refusedInput, std::move(refused), {}};
    }
    setRunning(true);
    // The guard must be made before the first co_await. Each later test of it comes before any use
    // of a member, and a dead controller yields a failure with no message.
    const PageGuard alive {this};
    NewAccountOutcome outcome;
    try {
        NasUser::AddUserOptions options;
        CreatedAccount made {request.kind, QString(), request.password};
        switch (request.kind) {
        case NewAccountKind::userName:
            options.username = request.userName;
            options.accountType = QStringLiteral("userName");
            made.account = request.userName;
            break;
        case NewAccountKind::phone:
            // The device gets the full number, while the outcome keeps the number as entered,
            // which is what the success dialog shows.
            options.phone = request.phone.fullNumber;
            made.account = request.phone.number;
            break;
        case NewAccountKind::email:
            options.email = request.email;
            made.account = request.email;
            break;
        }
        auto adding = NasUser::addUser(Md5Extension::generateMD5(request.password), request.memo, std::move(options));
        const SdkResponse<SdkUserAdd> answer = co_await std::move(adding);
        if (!alive) {
            co_return NewAccountOutcome {NewResult::failed, QString(), {}};
        }
        // A refusal by the device arrives as a normal answer with a false status and is turned
        // into a message here; thrown errors go to the catch below.
        if (!answer.status) {
            outcome = NewAccountOutcome {NewResult::failed, ErrorExtension::getErrorCode(nasErrorFrom(answer.msg)), {}};
        } else {
            auto reloading = users->getUserList();
            co_await std::move(reloading);
            if (!alive) {
                co_return NewAccountOutcome {NewResult::failed, QString(), {}};
            }
            outcome = NewAccountOutcome {NewResult::done, QString(), made};
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("addUser failed: ") + QString::fromUtf8(error.what()));
        outcome = NewAccountOutcome {NewResult::failed, nas_file_manager::t().mine().subAccountCreationFailed(), {}};
    }
    // Tested again because the exception path reaches this point without passing the checks inside
    // the try block.
    if (!alive) {
        co_return NewAccountOutcome {NewResult::failed, QString(), {}};
    }
    // The flag drops before co_return, so runningChanged(false) is emitted before the awaiting
    // caller resumes with the outcome.
    setRunning(false);
    co_return outcome;
}

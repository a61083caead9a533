/*
 * Keeps a filtered copy of the user holder's member list and sends the administrator's requests on
 * single members to the device. The three requests take the same path: check rights and input,
 * enter the gate for their kind, send, test whether the controller still lives, then turn the
 * answer into a MemberOutcome. The copy is renewed by takeList() at construction, when the
 * holder's list changes and after a load.
 */
#include "app/pages/mine/user_control_controller.h"

#include "app/pages/mine/member_rules.h"
#include "app/util/app_texts.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/format/md5_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/visible_name.h"
#include "nas_sdk/util/worker_context.h"

namespace {

using MemberResult = MemberOutcome::Result;

MemberOutcome refused(QString message)
{
    return MemberOutcome {MemberResult::refusedInput, std::move(message)};
}

MemberOutcome busy()
{
    return MemberOutcome {MemberResult::busy, QString()};
}

// The device's code through the list of known codes: an unknown one shows the default text.
MemberOutcome failedWith(const QString& code)
{
    return MemberOutcome {MemberResult::failed, ErrorExtension::getErrorCode(nasErrorFrom(code))};
}

// An empty password stays empty instead of becoming the MD5 of an empty text.
QString digestOf(const QString& password)
{
    return password.isEmpty() ? QString() : Md5Extension::generateMD5(password);
}

} // namespace

UserControlController::UserControlController(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // The notifier is kept in a member, so following the list ends with the controller. It reports
    // later changes only; the takeList() call below brings in the present content.
    if (services_.users != nullptr) {
        listNotifier_ = services_.users->bindableSubUserList().addNotifier([this] { takeList(); });
    }
    takeList();
}

bool UserControlController::isAdmin() const
{
    return services_.users != nullptr && services_.users->isAdminUser();
}

QDateTime UserControlController::now() const
{
    const Clock& clock = services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
    return clock.now();
}

void UserControlController::takeList()
{
    // The filter works on a local list, so the holder's own keeps its administrators.
    QList<SdkUserMemberInfo> shown = services_.users != nullptr ? services_.users->subUserList() : QList<SdkUserMemberInfo>();
    shown.removeIf([](const SdkUserMemberInfo& member) { return member.isAdmin(); });
    members_ = std::move(shown);
    Q_EMIT membersChanged();
}

QCoro::Task<> UserControlController::loadData()
{
    const std::shared_ptr<UserRepository> users = services_.users;
    if (users == nullptr || !isAdmin()) {
        co_return;
    }
    const PageGuard alive {this};
    auto loading = users->getUserList();
    co_await std::move(loading);
    if (!alive) {
        co_return;
    }
    // Taken here as well as by the notifier, so membersChanged goes out after a load even when the
    // holder's list reported no change.
    takeList();
}

QCoro::Task<bool> UserControlController::needsPassword()
{
    const std::shared_ptr<UserRepository> users = services_.users;
    // Without a repository the stricter answer is given: ask for the password.
    if (users == nullptr) {
        co_return true;
    }
    auto asking = users->isCaptchaLogin();
    const bool captcha = co_await std::move(asking);
    co_return !captcha;
}

std::optional<MemberOutcome> UserControlController::passwordRefusal(const QString& password, bool passwordAsked) const
{
    // Rights come before input. For an administrator, an empty password is refused with
    // passwordAsked true and passes with it false.
    if (!isAdmin()) {
        return refused(nas_file_manager::t().mine().haveNoAuthority());
    }
    if (passwordAsked && password.isEmpty()) {
        return refused(nas_file_manager::t().mine().enterAminePassword());
    }
    return std::nullopt;
}

QCoro::Task<MemberOutcome> UserControlController::modifyRemark(SdkUserMemberInfo member, QString memo)
{
    if (!isAdmin()) {
        co_return refused(nas_file_manager::t().mine().haveNoAuthority());
    }
    if (QString refusal = MemberRules::remarkRefusal(memo); !refusal.isEmpty()) {
        co_return refused(std::move(refusal));
    }
    // The ticket is a local, so it is held until the coroutine returns and a second remark request
    // meanwhile ends as busy. Status changes and removals enter under their own flow.
    std::optional<AccountFlowGate::Ticket> ticket = gate_.enter(remarkFlow);
    if (!ticket) {
        co_return busy();
    }
    const PageGuard alive {this};
    const QString phone = member.phone();
    // Only one of the two identifies the member: with a phone, uname is empty; without one, phone
    // is empty and uname carries the name.
    const QString uname = phone.isEmpty() ? member.name() : QString();
    auto sending = NasUser::modifyUserMemo(phone, uname, memo);
    const SdkDummyResponse answer = co_await std::move(sending);
    // Past this wait the controller may be gone, so no member is touched before the test; the
    // empty message gives the caller nothing to show.
    if (!alive) {
        co_return MemberOutcome {MemberResult::failed, QString()};
    }
    if (!answer.status) {
        co_return failedWith(answer.msg);
    }
    // The record is shared with the holder's lists: the row and a later visit show it.
    member.setMemoName(memo);
    // Matched by name, because the list may have been taken anew while the request ran and then
    // holds another record than the one passed in.
    for (SdkUserMemberInfo& shown : members_) {
        if (shown.name() == member.name()) {
            shown.setMemoName(memo);
        }
    }
    Q_EMIT memberChanged(member.name());
    co_return MemberOutcome {MemberResult::done, nas_file_manager::t().login().remarkModificationSuccessful()};
}

QCoro::Task<MemberOutcome> UserControlController::changeStatus(SdkUserMemberInfo member, QString password,
    bool passwordAsked)
{
    if (std::optional<MemberOutcome> refusal = passwordRefusal(password, passwordAsked)) {
        co_return *refusal;
    }
    const int status = member.status();
    // Refused without a message, so the user sees no toast for a status that offers no action.
    if (!MemberRules::isStatusActionable(status)) {
        co_return refused(QString());
    }
    std::optional<AccountFlowGate::Ticket> ticket = gate_.enter(statusFlow);
    if (!ticket) {
        co_return busy();
    }
    const PageGuard alive {this};
    const QString hash = passwordAsked ? digestOf(password) : QString();
    // The direction is fixed before sending: a normal member goes to forbidUser and ends as
    // statusDisabled, any other actionable one goes to deForbidUser and ends as statusNormal.
    const bool disabling = status == MemberRules::statusNormal;
    auto sending = disabling ? NasUser::forbidUser(member.phone(), member.name(), hash)
                             : NasUser::deForbidUser(member.phone(), member.name(), hash);
    const SdkDummyResponse answer = co_await std::move(sending);
    if (!alive) {
        co_return MemberOutcome {MemberResult::failed, QString()};
    }
    if (!answer.status) {
        co_return failedWith(answer.msg);
    }
    MemberOutcome outcome {MemberResult::done, QString()};
    // Derived from the request sent, so it holds even when the reload below brings no new list.
    outcome.status = disabling ? MemberRules::statusDisabled : MemberRules::statusNormal;
    if (disabling) {
        const auto& mine = nas_file_manager::t().mine();
        outcome.dialogTitle = mine.accountDisabledSuccess();
        // Named as the dialogs name it: a member without a phone is still named.
        outcome.dialogText = mine.accountDisabledCannotBeUsed({.phone = VisibleName::of(MemberRules::name(member))});
    }
    // The ticket is still held during the reload, so another status change is busy until it is
    // over.
    auto reloading = loadData();
    co_await std::move(reloading);
    co_return outcome;
}

QCoro::Task<MemberOutcome> UserControlController::removeMember(SdkUserMemberInfo member, QString password,
    bool passwordAsked)
{
    if (std::optional<MemberOutcome> refusal = passwordRefusal(password, passwordAsked)) {
        co_return *refusal;
    }
    std::optional<AccountFlowGate::Ticket> ticket = gate_.enter(removalFlow);
    if (!ticket) {
        co_return busy();
    }
    const PageGuard alive {this};
    const QString hash = passwordAsked ? digestOf(password) : QString();
    auto sending = NasUser::removeUser(MemberRules::phoneOrEmail(member), member.name(), hash);
    const SdkDummyResponse answer = co_await std::move(sending);
    if (!alive) {
        co_return MemberOutcome {MemberResult::failed, QString()};
    }
    if (!answer.status) {
        co_return failedWith(answer.msg);
    }
    const QString gone = member.name();
    if (services_.users != nullptr) {
        // Out of the holder's lists too, so that the next visit does not show it until the reload.
        QList<SdkUserMemberInfo> others = services_.users->subUserList();
        others.removeIf([&gone](const SdkUserMemberInfo& shown) { return shown.name() == gone; });
        QList<SdkUserMemberInfo> all = services_.users->userList();
        all.removeIf([&gone](const SdkUserMemberInfo& shown) { return shown.name() == gone; });
        // Both lists were read and filtered before either is written. Writing the second one can
        // set off the notifier, and takeList() then renews members_.
        services_.users->bindableUserList().setValue(all);
        services_.users->bindableSubUserList().setValue(others);
    }
    // Done directly too, so the row goes even without a repository or a notification.
    members_.removeIf([&gone](const SdkUserMemberInfo& shown) { return shown.name() == gone; });
    Q_EMIT membersChanged();
    co_return MemberOutcome {MemberResult::done, QString()};
}

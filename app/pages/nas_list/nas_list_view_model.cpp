/*
 * Fetches the devices of an account, turns a tap into an action and runs the sign-in,
 * administrator test or switch that follows. The arguments must be set before loadData, because
 * they choose the query, and they later choose the branch in tapOf and the credentials in signIn.
 * tapOf comes before the follow-up call, since it records the chosen serial in the shared
 * LoginSdk. Coroutines that use members after a suspension test a PageGuard first, as the object
 * may be destroyed while a request runs.
 */
#include "app/pages/nas_list/nas_list_view_model.h"

#include "app/pages/login/login_sdk.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/api/user/nas_tarvelo_tools.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <exception>

namespace {

const auto& table()
{
    return nas_file_manager::t();
}

} // namespace

// sdk_ is declared before the two controllers and so is initialised first; they read it, not the
// moved-from parameter, so that member order must stay and `sdk` must not be null. Both
// controllers are children of this object, which deletes them.
NasListViewModel::NasListViewModel(std::shared_ptr<LoginSdk> sdk, QObject* parent)
    : QObject(parent)
    , sdk_(std::move(sdk))
    , signIn_(new AccountSignInController(sdk_->services(), this))
    , switch_(new DeviceSwitchController(sdk_->services(), this))
{
}

NasListViewModel::~NasListViewModel() = default;

QString NasListViewModel::buttonText() const
{
    return arguments_.from == NasListRules::fromResetPwd ? table().login().resetPassword() : table().login().loginNow();
}

QString NasListViewModel::deviceStatus(const SdkNasListSvr& entry) const
{
    if (!entry.hasOnline()) {
        return table().login().deviceOffline();
    }
    QString text = table().login().deviceOnline();
    const QString sn = entry.sn();
    const std::shared_ptr<UserRepository>& users = sdk_->users();
    // The empty test keeps an entry without a serial from being marked as the current device when
    // the repository has no serial either.
    if (!sn.isEmpty() && users && sn == users->sn()) {
        text += table().login().currentDevice();
    }
    return text;
}

QString NasListViewModel::switchAccountOf(const SdkNasListSvr& entry)
{
    return !entry.phone().isEmpty() ? entry.phone() : entry.email();
}

// ---- the list ---------------------------------------------------------------------------------

QCoro::Task<> NasListViewModel::loadData()
{
    const PageGuard alive {this};
    try {
        // The cloud's requests carry no earlier device's session.
        if (const std::shared_ptr<UserRepository> users = sdk_->users()) {
            auto clearing = users->resetCookies();
            co_await std::move(clearing);
            if (!alive) {
                co_return;
            }
        }
        isLoading = true;
        SdkResponse<QList<SdkNasListSvr>> reply;
        // The phone number wins when both are set; the e-mail address and the language are used
        // only without one.
        if (!arguments_.phoneNo.isEmpty()) {
            auto asking = NasTarveloTools::getNasListByPhone(arguments_.phoneNo);
            reply = co_await std::move(asking);
        } else {
            auto asking = NasTarveloTools::getNasListByEmail(arguments_.email, arguments_.language);
            reply = co_await std::move(asking);
        }
        if (!alive) {
            co_return;
        }
        if (!reply.status) {
            // The list itself never goes to the log.
            Log::e(QStringLiteral("device list refused: ") + reply.msg);
        } else if (!reply.data.isEmpty()) {
            // Only a successful, non-empty reply replaces the list. A refusal, an empty answer or
            // an exception leaves the earlier entries in place.
            deviceList.assign(NasListRules::ordered(reply.data));
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("device list failed: ") + QString::fromUtf8(error.what()));
    }
    // This point is also reached from the catch block, where nothing has tested yet whether the
    // object outlived the request.
    if (alive) {
        isLoading = false;
    }
}

// ---- a tap on a card --------------------------------------------------------------------------

NasListTap NasListViewModel::tapOf(const SdkNasListSvr& entry)
{
    using Action = NasListTap::Action;
    if (!entry.hasOnline()) {
        return NasListTap {Action::refuse, table().login().deviceOfflineUnableToLogin()};
    }
    // Set after the offline test, so a refused tap leaves the earlier serial in place. Each of the
    // branches below runs with the new one.
    sdk_->verifySn = entry.sn();
    if (arguments_.from == NasListRules::fromResetPwd) {
        return NasListTap {Action::reset};
    }
    if (arguments_.from == NasListRules::fromSwitch) {
        const std::shared_ptr<UserRepository>& users = sdk_->users();
        // The serial counts only while a user is signed in; otherwise even the same device goes on
        // to the switch.
        if (users && users->isLogin() && entry.sn() == users->sn()) {
            Log::i(QStringLiteral("不能切换当前登录设备"));
            return NasListTap {Action::nothing};
        }
        return NasListTap {Action::switchDevice};
    }
    // Reached for "login" and for any other `from` that is neither reset nor switch. A code from
    // the arguments makes the password question unnecessary.
    if (!arguments_.captcha.isEmpty()) {
        return NasListTap {Action::signInWithCode};
    }
    return NasListTap {Action::askPassword, QString(), NasListRules::deviceName(entry)};
}

// The entry is taken by value so that it lives in the coroutine across the request; an
// administrator phone written into it by the rule does not reach the caller's entry.
QCoro::Task<bool> NasListViewModel::isAdministrator(SdkNasListSvr entry)
{
    // This model is answered with false before any request is sent.
    if (entry.nasModel() == QLatin1String("Dravik 1 PRO")) {
        co_return false;
    }
    std::optional<NasListRules::DeviceStatusFacts> facts;
    if (!NasListRules::listNamesAdministrator(entry)) {
        auto asking = NasMisc::getSimpleSystemStatus(entry.sn());
        const auto status = co_await std::move(asking);
        // A failed request leaves `facts` empty, and the decision then rests on the entry's own
        // fields.
        if (status.status) {
            facts = NasListRules::DeviceStatusFacts {status.data.email, status.data.adminPhone};
        }
    }
    co_return NasListRules::isAdministrator(entry, facts);
}

QCoro::Task<AccountSignInOutcome> NasListViewModel::signIn(SdkNasListSvr entry, QString password)
{
    const PageGuard alive {this};
    DeviceSignInRequest request;
    request.code = arguments_.captcha;
    // Without a code an e-mail account signs in by its address, a phone account by its name.
    request.byEmail = request.code.isEmpty() && !arguments_.email.isEmpty();
    request.name = request.byEmail ? arguments_.email : entry.phoneName();
    request.password = std::move(password);
    request.nasSn = entry.sn();
    // Chosen independently of `byEmail`: with both a phone number and an e-mail address but no
    // code, the name is the e-mail address while the checked account is the phone number.
    request.check.account = arguments_.phoneNo.isEmpty() ? arguments_.email : arguments_.phoneNo;
    AccountSignInController* flows = signIn_;
    auto signingIn = flows->signInToDevice(std::move(request));
    AccountSignInOutcome outcome = co_await std::move(signingIn);
    // The blank outcome only ends the coroutine once the controller is gone; it is not an answer
    // from the device.
    if (!alive) {
        co_return AccountSignInOutcome {};
    }
    co_return outcome;
}

QCoro::Task<DeviceSwitchOutcome> NasListViewModel::switchDevice(SdkNasListSvr entry, QString code)
{
    const PageGuard alive {this};
    DeviceSwitchController* flows = switch_;
    // The account comes from the entry itself, not from the route arguments that loaded the list.
    auto switching = flows->switchTo(DeviceSwitchRequest {switchAccountOf(entry), entry.sn(), std::move(code)});
    DeviceSwitchOutcome outcome = co_await std::move(switching);
    if (!alive) {
        co_return DeviceSwitchOutcome {};
    }
    co_return outcome;
}

#include "app/pages/nas_list/nas_list_view_model.h"

#include "app/pages/login/login_checks.h"
#include "nas_core/error/error_extension.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/nas_list/admin_phone_dialog.h"
#include "nas_router/router.h"
#include "app/util/device_switch_state.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/api/user/nas_tarvelo_tools.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/network/cookie_manager.h"
#include "nas_sdk/repository/user_repository.h"

#include <exception>

namespace {

const auto& table()
{
    return nas_file_manager::t();
}

QString errorKindText(const QString& message)
{
    return ErrorExtension::getErrorCode(nasErrorCode(nasErrorFrom(message)));
}

// The code of a switch to a device the account has not used on this computer.
QCoro::Task<bool> sendSwitchCode(std::shared_ptr<LoginSdk> sdk, QString phoneNo, QString email, QString language,
    QString sn)
{
    if (!sdk) {
        co_return false;
    }
    auto sending = sdk->getCode(phoneNo, email, language, sn);
    co_return co_await std::move(sending);
}

} // namespace

NasListViewModel::NasListViewModel(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

void NasListViewModel::toast(const QString& text) const
{
    if (services_.sdk) {
        services_.sdk->toast(text);
    }
}

void NasListViewModel::finishAttempt() const
{
    if (DialogHost* host = DialogHost::instance()) {
        host->close(DialogUtil::inputDialogTag);
    }
    DialogUtil::dismissCustomLoadingDialog();
}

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
    if (!sn.isEmpty() && services_.users && sn == services_.users->sn()) {
        text += table().login().currentDevice();
    }
    return text;
}

// ---- the list ---------------------------------------------------------------------------------

QCoro::Task<> NasListViewModel::loadData()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    try {
        auto clearing = CookieManager::setCookies(nlohmann::ordered_json::object());
        co_await std::move(clearing);
        if (!alive) {
            co_return;
        }
        isLoading = true;
        SdkResponse<QList<SdkNasListSvr>> reply;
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
            deviceList.assign(NasListRules::ordered(reply.data));
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("device list failed: ") + QString::fromUtf8(error.what()));
    }
    if (alive) {
        isLoading = false;
    }
}

// ---- a tap on a card --------------------------------------------------------------------------

QCoro::Task<> NasListViewModel::onItemTap(SdkNasListSvr entry)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (!entry.hasOnline()) {
        toast(table().login().deviceOfflineUnableToLogin());
        co_return;
    }
    if (services_.sdk) {
        services_.sdk->verifySn = entry.sn();
    }
    if (arguments_.from == NasListRules::fromResetPwd) {
        auto resetting = resetEntry(entry);
        co_await std::move(resetting);
        co_return;
    }
    if (arguments_.from == NasListRules::fromSwitch) {
        if (services_.users && services_.users->isLogin() && entry.sn() == services_.users->sn()) {
            Log::i(QStringLiteral("不能切换当前登录设备"));
            co_return;
        }
        auto switching = switchAccount(entry);
        co_await std::move(switching);
        co_return;
    }
    if (!arguments_.captcha.isEmpty()) {
        auto signingIn = login(entry.phoneName(), entry.sn());
        co_await std::move(signingIn);
        co_return;
    }
    QPointer<NasListViewModel> self(this);
    const QString name = entry.phoneName();
    const QString sn = entry.sn();
    DialogUtil::showInputDialog(
        table().login().pwdLogin(),
        [self, name, sn](const QString& text) {
            if (!self) {
                return;
            }
            self->setPassword(text);
            if (!self->arguments_.email.isEmpty()) {
                self->loginEmail(self->arguments_.email, text, sn);
            } else {
                self->login(name, sn);
            }
        },
        table().login().enterPwdForAccountLogin({NasListRules::deviceName(entry)}), table().login().login());
    Q_UNUSED(alive);
}

QCoro::Task<> NasListViewModel::resetEntry(SdkNasListSvr entry)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    bool administrator = false;
    if (entry.nasModel() != QLatin1String("Dravik 1 PRO")) {
        std::optional<NasListRules::DeviceStatusFacts> facts;
        if (!NasListRules::listNamesAdministrator(entry)) {
            auto asking = NasMisc::getSimpleSystemStatus(entry.sn());
            const auto status = co_await std::move(asking);
            if (!alive) {
                co_return;
            }
            if (status.status) {
                facts = NasListRules::DeviceStatusFacts {status.data.email, status.data.adminPhone};
            }
        }
        administrator = NasListRules::isAdministrator(entry, facts);
    }
    if (administrator) {
        showAdminPhoneDialog();
        co_return;
    }
    if (openReset_) {
        openReset_(arguments_.phoneNo, arguments_.email, entry.sn());
    }
}

// ---- sign-in ----------------------------------------------------------------------------------

QCoro::Task<bool> NasListViewModel::login(QString name, QString sn)
{
    // With the portal's code the device checks the code instead of a password.
    const QString digest = arguments_.captcha.isEmpty() ? NasUser::md5sum(arguments_.pwd) : QString();
    auto signingIn = signIn(std::move(name), digest, std::move(sn), arguments_.captcha, loginModePhone);
    co_return co_await std::move(signingIn);
}

QCoro::Task<bool> NasListViewModel::loginEmail(QString email, QString pwd, QString sn)
{
    auto signingIn = signIn(std::move(email), NasUser::md5sum(pwd), std::move(sn), QString(), loginModeEmail);
    co_return co_await std::move(signingIn);
}

QCoro::Task<bool> NasListViewModel::signIn(QString name, QString digest, QString nasSn, QString captcha, int loginMode)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    DialogUtil::showCustomLoadingDialog(table().cloud().loggingIn());
    auto clearing = CookieManager::setCookies(nlohmann::ordered_json::object());
    co_await std::move(clearing);
    if (!alive || !services_.users) {
        finishAttempt();
        co_return false;
    }
    NasUser::LoginOptions options;
    options.nasSn = nasSn;
    options.svrmode_captcha = captcha;
    const std::shared_ptr<UserRepository> users = services_.users;
    auto signingIn = users->login(name, digest, options);
    SdkResponse<SdkUserInfoModel> reply = co_await std::move(signingIn);
    SpUtil::putInt(loginModeKey, loginMode);
    if (!alive) {
        co_return false;
    }
    auto answering = loginResponse(reply);
    co_return co_await std::move(answering);
}

QCoro::Task<bool> NasListViewModel::loginResponse(SdkResponse<SdkUserInfoModel> response)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const auto& login = table().login();
    if (response.status && response.data.userInfo() != nullptr) {
        const SdkUserInfo user = *response.data.userInfo();
        auto probing = NasUser::isHomeNas();
        co_await std::move(probing);
        if (!alive) {
            co_return false;
        }
        try {
            userInfo = user;
            // The row is stored by the sign-in itself; the route guard must see the user now.
            if (services_.users) {
                services_.users->setUserInfo(user);
            }
            if (services_.strategy) {
                auto loading = services_.strategy->loadData();
                co_await std::move(loading);
            }
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("登录->获取渠道信息异常 :") + QString::fromUtf8(error.what()));
        }
        if (!alive) {
            co_return false;
        }
        if (services_.router) {
            services_.router->replaceAll(QStringLiteral("/home"));
        }
        finishAttempt();
        co_return true;
    }
    if (response.status) {
        const SdkUserInfoError* error = response.data.error();
        toast(error != nullptr ? error->message : errorKindText(response.msg));
    } else if (response.msg == QLatin1String("MSG_FORBID_ALREADY")) {
        toast(login.forbidAlready());
    } else if (response.msg == QLatin1String("MSG_CAPTCHA_ERR")) {
        if (services_.sdk) {
            if (userNameAttempt_) {
                services_.sdk->verifyAccount = userNameAttempt_->userName;
                services_.sdk->verifyPassword = userNameAttempt_->password;
            } else {
                services_.sdk->verifyAccount = arguments_.phoneNo.isEmpty() ? arguments_.email : arguments_.phoneNo;
                services_.sdk->verifyPassword = arguments_.pwd;
            }
            services_.sdk->verifyByUserName = userNameAttempt_.has_value();
            services_.sdk->showVerify.refresh(true);
        }
        finishAttempt();
        // Back to the sign-in page that shows the check; the sign-in page itself (the last
        // route) is never popped.
        if (!userNameAttempt_ && services_.router && services_.router->depth() > 1) {
            services_.router->back();
        }
        co_return false;
    } else if (response.msg == QLatin1String("MSG_NOTFOUND")) {
        toast(login.userNameOrPasswordIncorrect());
    } else if (response.msg == QLatin1String("MSG_INVALID_USERPWD")) {
        // A refusal always says why, a refusal carrying a user record too.
        const SdkUserInfoError* error = response.data.error();
        toast(error != nullptr && error->message == QLatin1String("no pwd") ? login.noPwdSet()
                                                                           : ErrorExtension::getErrorCode(response.msg));
    } else if (response.msg == QLatin1String("MSG_INVALID_PARAMETER")) {
        toast(login.deviceSwitchFailed());
    } else {
        toast(ErrorExtension::getErrorCode(response.msg));
    }
    finishAttempt();
    co_return false;
}

// ---- switching device -------------------------------------------------------------------------

bool NasListViewModel::reportSwitchRefusal(const SdkResponse<SdkUserInfoModel>& response, bool withCode) const
{
    if (response.msg == QLatin1String("MSG_CAPTCHA_ERR") && withCode) {
        toast(table().common().incorrectVerificationCode());
    } else if (response.msg == QLatin1String("MSG_INVALID_PARAMETER")) {
        toast(table().login().deviceSwitchFailed());
    } else {
        toast(errorKindText(response.msg));
    }
    return false;
}

QCoro::Task<> NasListViewModel::switchAccount(SdkNasListSvr entry)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (!services_.users) {
        co_return;
    }
    DialogUtil::showCustomLoadingDialog(table().login().switchAccount());
    const QString account = !entry.phone().isEmpty() ? entry.phone() : entry.email();
    try {
        auto switching = NasUser::switchLogin(account, services_.users->sn(), entry.sn(), services_.users->sid(),
            QString(), entry.sn());
        SdkResponse<SdkUserInfoModel> reply = co_await std::move(switching);
        if (!alive) {
            co_return;
        }
        if (reply.status) {
            auto finishing = switchLoginSuccess(reply);
            co_await std::move(finishing);
        } else if (reply.msg == QLatin1String("MSG_CAPTCHA_ERR")) {
            QPointer<NasListViewModel> self(this);
            const std::shared_ptr<LoginSdk> sdk = services_.sdk;
            const QString language = arguments_.language;
            DialogUtil::showCaptchaCodeDialog(
                account,
                [self, account, entry](const QString& code) {
                    if (self) {
                        self->switchWithCode(account, entry, code);
                    }
                },
                entry.sn(), table().login().smsCodeGet(),
                [sdk, language](QString phoneNo, QString email, QString sn) {
                    return sendSwitchCode(sdk, phoneNo, email, language, sn);
                });
        } else {
            reportSwitchRefusal(reply, false);
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("切换账号异常:") + QString::fromUtf8(error.what()));
    }
    if (alive) {
        DialogUtil::dismissCustomLoadingDialog();
    }
}

QCoro::Task<> NasListViewModel::switchWithCode(QString account, SdkNasListSvr entry, QString code)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (!services_.users) {
        co_return;
    }
    DialogUtil::showCustomLoadingDialog(table().login().switchAccount());
    try {
        auto switching = NasUser::switchLogin(account, services_.users->sn(), entry.sn(), services_.users->sid(),
            code, entry.sn());
        SdkResponse<SdkUserInfoModel> reply = co_await std::move(switching);
        if (!alive) {
            co_return;
        }
        if (reply.status) {
            auto finishing = switchLoginSuccess(reply);
            co_await std::move(finishing);
        } else {
            reportSwitchRefusal(reply, true);
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("切换账号异常:") + QString::fromUtf8(error.what()));
    }
    if (alive) {
        DialogUtil::dismissCustomLoadingDialog();
    }
}

QCoro::Task<> NasListViewModel::switchLoginSuccess(SdkResponse<SdkUserInfoModel> response)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const SdkUserInfo* user = response.data.userInfo();
    if (user == nullptr || !services_.users) {
        // Nothing to change to: the current device stays signed in.
        auto reporting = loginResponse(response);
        co_await std::move(reporting);
        co_return;
    }
    const SdkUserInfo next = *user;
    const DeviceSwitchState::Hold hold;
    const std::shared_ptr<UserRepository> users = services_.users;
    auto signingOut = users->logout();
    co_await std::move(signingOut);
    auto storing = database().userDao().login(next);
    const auto stored = co_await std::move(storing);
    if (!stored.ok()) {
        Log::e(QStringLiteral("switch: the new user could not be stored: ") + stored.error().toString());
    }
    if (!alive) {
        co_return;
    }
    auto answering = loginResponse(response);
    const bool signedIn = co_await std::move(answering);
    if (alive && signedIn) {
        toast(table().login().accountSwitchedSuccessfully());
    }
}

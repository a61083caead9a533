#include "app/pages/nas_list/device_switch_controller.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/util/device_switch_state.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <exception>

namespace {

using SwitchResult = DeviceSwitchOutcome::Result;

QString errorKindText(const QString& message)
{
    return ErrorExtension::getErrorCode(nasErrorCode(nasErrorFrom(message)));
}

} // namespace

DeviceSwitchController::DeviceSwitchController(LoginSdk::Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , signIn_(new AccountSignInController(services_, this))
{
}

DeviceSwitchController::~DeviceSwitchController() = default;

DeviceSwitchOutcome DeviceSwitchController::report(DeviceSwitchOutcome outcome)
{
    Q_EMIT finished(outcome);
    return outcome;
}

QCoro::Task<DeviceSwitchOutcome> DeviceSwitchController::switchTo(DeviceSwitchRequest request)
{
    const PageGuard alive {this};
    const std::shared_ptr<UserRepository> users = services_.users;
    if (!users) {
        co_return report(DeviceSwitchOutcome {});
    }
    const auto& table = nas_file_manager::t();
    const bool withCode = !request.code.isEmpty();
    try {
        auto switching = NasUser::switchLogin(request.account, users->sn(), request.toSn, users->sid(), request.code,
            request.toSn);
        SdkResponse<SdkUserInfoModel> reply = co_await std::move(switching);
        if (!alive) {
            co_return DeviceSwitchOutcome {};
        }
        if (!reply.status) {
            if (reply.msg == QLatin1String("MSG_CAPTCHA_ERR")) {
                co_return report(withCode ? DeviceSwitchOutcome {SwitchResult::refused, table.common().incorrectVerificationCode()}
                                          : DeviceSwitchOutcome {SwitchResult::codeNeeded, QString()});
            }
            if (reply.msg == QLatin1String("MSG_INVALID_PARAMETER")) {
                co_return report(DeviceSwitchOutcome {SwitchResult::refused, table.login().deviceSwitchFailed()});
            }
            co_return report(DeviceSwitchOutcome {SwitchResult::refused, errorKindText(reply.msg)});
        }
        const SdkUserInfo* user = reply.data.userInfo();
        if (user == nullptr) {
            // Nothing to change to: the current device stays signed in.
            const SdkUserInfoError* error = reply.data.error();
            co_return report(
                DeviceSwitchOutcome {SwitchResult::refused, error != nullptr ? error->message : errorKindText(reply.msg)});
        }
        AccountSignInOutcome entered;
        {
            const DeviceSwitchState::Hold hold;
            auto storing = users->switchDevice(*user);
            co_await std::move(storing);
            if (!alive) {
                co_return DeviceSwitchOutcome {};
            }
            auto finishing = signIn_->finishSignIn(reply, NewDeviceCheck {});
            entered = co_await std::move(finishing);
            if (!alive) {
                co_return DeviceSwitchOutcome {};
            }
        }
        if (entered.next != AccountSignInOutcome::Next::home) {
            co_return report(DeviceSwitchOutcome {SwitchResult::refused, entered.message});
        }
        co_return report(DeviceSwitchOutcome {SwitchResult::switched, table.login().accountSwitchedSuccessfully()});
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("切换账号异常:") + QString::fromUtf8(error.what()));
    }
    if (!alive) {
        co_return DeviceSwitchOutcome {};
    }
    co_return report(DeviceSwitchOutcome {});
}

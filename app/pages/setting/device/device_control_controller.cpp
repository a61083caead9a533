/*
 * Carries a restart or a power-off from the confirmation through the request to the reported
 * outcome. Both entry points share one coroutine, and a busy flag held from before the question
 * until the outcome is known keeps a second run out. The outcome reaches the caller as the task's
 * result and listeners through `finished`. A failed request becomes a refused outcome instead of
 * an exception.
 */
#include "app/pages/setting/device/device_control_controller.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/log/log.h"

#include <exception>

DeviceControlController::Services DeviceControlController::defaultServices()
{
    Services services;
    services.confirm = [](QString title, QString message) -> QCoro::Task<std::optional<bool>> {
        auto asking = DialogUtil::showCommonNormalDialog(std::move(title), std::move(message));
        co_return co_await std::move(asking);
    };
    return services;
}

DeviceControlController::DeviceControlController(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

QCoro::Task<DeviceControlOutcome> DeviceControlController::restart()
{
    auto running = run(Action::restart);
    co_return co_await std::move(running);
}

QCoro::Task<DeviceControlOutcome> DeviceControlController::powerOff()
{
    auto running = run(Action::powerOff);
    co_return co_await std::move(running);
}

QCoro::Task<DeviceControlOutcome> DeviceControlController::run(Action action)
{
    DeviceControlOutcome outcome;
    // A call made during another run gets the default kind, `ignored`, and emits no signal.
    if (busy_) {
        co_return outcome;
    }
    // Set before the first suspension, so a second call is turned away even while the question is
    // still open.
    busy_ = true;
    // Checked after each wait: once the controller is destroyed, the coroutine returns without
    // touching a member or emitting.
    const PageGuard alive {this};
    const auto& texts = nas_file_manager::t();
    const QString message = action == Action::restart
        ? texts.common().confirmRestart()
        : texts.common().confirmShutdown() + QLatin1Char('\n') + texts.mine().afterShutdownUseRestartToPowerOn();
    std::optional<bool> consent;
    if (services_.confirm) {
        auto asking = services_.confirm(texts.common().reminder(), message);
        consent = co_await std::move(asking);
        if (!alive) {
            co_return outcome;
        }
    }
    // An empty answer counts as a no, as does a missing `confirm` service, so nothing is sent in
    // either case.
    if (consent != true) {
        // Released before the signal, so a slot connected to `finished` may start the next action.
        busy_ = false;
        outcome.kind = DeviceControlOutcome::Kind::cancelled;
        emit finished(action, outcome);
        co_return outcome;
    }
    try {
        auto sending = action == Action::restart ? NasMisc::nasReboot() : NasMisc::shutdown();
        const auto answer = co_await std::move(sending);
        if (!alive) {
            co_return outcome;
        }
        if (answer.status) {
            outcome.kind = DeviceControlOutcome::Kind::done;
        } else {
            outcome.kind = DeviceControlOutcome::Kind::refused;
            outcome.errorText = nas_core::ErrorExtension::getErrorCode(QStringView(answer.msg));
        }
    } catch (const std::exception& error) {
        // The failure may also arrive after the controller is gone, so the guard is needed on this
        // path as well.
        if (!alive) {
            co_return outcome;
        }
        Log::e(QStringLiteral("DeviceControl: no answer: ") + QString::fromUtf8(error.what()));
        outcome.kind = DeviceControlOutcome::Kind::refused;
        outcome.errorText = nas_core::ErrorExtension::getErrorCode(QStringView());
    }
    busy_ = false;
    emit finished(action, outcome);
    // Sign-out comes after `finished`, so directly connected listeners have handled the outcome
    // before the session ends. A restart never signs out.
    if (action == Action::powerOff && outcome.kind == DeviceControlOutcome::Kind::done && services_.signOut) {
        services_.signOut();
    }
    const DeviceControlOutcome result = outcome;
    co_return result;
}

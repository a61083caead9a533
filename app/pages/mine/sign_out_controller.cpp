/*
 * Runs a fixed chain of shutdown calls as one coroutine and announces each before it starts. The
 * calls come in as a bundle of functions and the repository, which defaultServices() fills from
 * the program's shared instances. running_ admits one chain at a time.
 */
#include "app/pages/mine/sign_out_controller.h"

#include "app/pages/music/music_play_manager.h"
#include "app/util/app_center_util.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/notification/web_socket_manager.h"
#include "nas_sdk/repository/user_repository.h"

#include <exception>

SignOutController::Services SignOutController::defaultServices()
{
    Services services;
    services.users = UserRepository::instance();
    services.closePushChannel = [] { WebSocketManager::instance().disconnect(); };
    services.resetAppCentre = [] { AppCenterUtil::instance().dispose(); };
    services.stopMusic = []() -> QCoro::Task<> { return MusicPlayManager::instance().dispose(); };
    return services;
}

SignOutController::SignOutController(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

QCoro::Task<SignOutOutcome> SignOutController::signOut()
{
    // A second call is answered at once with done false and emits no signal.
    if (running_) {
        co_return SignOutOutcome {false, loginRoute};
    }
    running_ = true;
    const PageGuard alive {this};
    // Copies: the steps run on also when this controller goes meanwhile.
    const Services services = services_;
    // Only the signals depend on the controller being alive; the calls between them go on without
    // it.
    const auto step = [this, &alive](Step next) {
        if (alive) {
            Q_EMIT stepStarted(next);
        }
    };

    step(Step::pushChannel);
    if (services.closePushChannel) {
        services.closePushChannel();
    }
    step(Step::appCentre);
    if (services.resetAppCentre) {
        services.resetAppCentre();
    }
    step(Step::music);
    if (services.stopMusic) {
        // A player that throws is logged and passed over, so the cookies and the user are still
        // dealt with.
        try {
            auto stopping = services.stopMusic();
            co_await std::move(stopping);
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("sign-out: the music did not stop: ") + QString::fromUtf8(error.what()));
        }
    }
    if (const std::shared_ptr<UserRepository> users = services.users) {
        step(Step::cookies);
        auto emptying = users->resetCookies();
        co_await std::move(emptying);
        step(Step::signOut);
        auto signingOut = users->logout();
        co_await std::move(signingOut);
    } else {
        Log::e(QStringLiteral("sign-out: the device library is not started"));
    }
    const SignOutOutcome outcome {true, loginRoute};
    // running_ is cleared before the signal, so a listener of finished may start another sign-out.
    if (alive) {
        running_ = false;
        Q_EMIT finished(outcome);
    }
    co_return outcome;
}

/*
 * Decides, without side effects, how the agent's state changes on an event and which actions
 * follow. appCenterTransition() ends in either take(), with the next state and its actions, or
 * refuse(), with the old state and a reason. It runs nothing itself: the caller has to store the
 * next state and carry out the actions in their order.
 */
#include "app/util/app_center_flow.h"

namespace {

// `why` must not be empty, since taken() recognises a refusal by its text alone.
AppCenterTransition refuse(AppCenterFlowState state, const char* why)
{
    return AppCenterTransition {state, {}, QString::fromLatin1(why)};
}

AppCenterTransition take(AppCenterFlowState next, std::vector<AppCenterAction> actions)
{
    return AppCenterTransition {next, std::move(actions), QString()};
}

} // namespace

AppCenterTransition appCenterTransition(AppCenterFlowState state, AppCenterEvent event, bool forWatchedApp)
{
    using Phase = AppCenterPhase;
    using Action = AppCenterAction;
    switch (event) {
    case AppCenterEvent::downloaded:
        // The flag outlives the installation: only signedOut clears it, so a second "downloaded"
        // in the same sign-in is refused even from idle.
        if (state.installRequested) {
            return refuse(state, "the install was asked for already");
        }
        // A start under way goes on; the watch then ends with it.
        return take({state.phase == Phase::idle ? Phase::installing : state.phase, true},
            {Action::requestInstall, Action::startWatch});
    case AppCenterEvent::finished:
        if (state.phase == Phase::completing) {
            return refuse(state, "a start runs already");
        }
        if (!forWatchedApp) {
            return refuse(state, "not the watched app");
        }
        // Idle is accepted too, so a pushed "installed" can begin the start without a watch:
        // {idle, false} becomes {completing, false}.
        return take({Phase::completing, state.installRequested}, {Action::startCompletion});
    case AppCenterEvent::watchTick:
        if (state.phase != Phase::installing) {
            return refuse(state, "no installation is watched");
        }
        if (!forWatchedApp) {
            return refuse(state, "not the watched app");
        }
        // A tick leaves the state alone; the check it asks for may later bring `finished`.
        return take(state, {Action::checkInstallation});
    case AppCenterEvent::watchExpired:
        if (state.phase == Phase::idle) {
            return refuse(state, "no installation is watched");
        }
        if (!forWatchedApp) {
            return refuse(state, "not the watched app");
        }
        // Expiry gives up an installation, but while a start runs it only stops the watch and
        // keeps the phase at completing.
        return take({state.phase == Phase::installing ? Phase::idle : state.phase, state.installRequested},
            {Action::stopWatch});
    case AppCenterEvent::completionEnded:
    case AppCenterEvent::completionFailed:
        if (state.phase != Phase::completing) {
            return refuse(state, "no start runs");
        }
        if (event == AppCenterEvent::completionFailed) {
            return take({Phase::idle, state.installRequested}, {Action::stopWatch, Action::forgetApp});
        }
        // Differs from the failed end above only in closing the progress dialog.
        return take({Phase::idle, state.installRequested}, {Action::stopWatch, Action::forgetApp, Action::closeProgress});
    case AppCenterEvent::signedOut:
        // Taken in every phase. Clearing the flag lets the next sign-in ask for an install again.
        return take({Phase::idle, false}, {Action::stopWatch, Action::forgetDocument});
    }
    return refuse(state, "unknown event");
}

QString toString(AppCenterPhase phase)
{
    switch (phase) {
    case AppCenterPhase::idle:
        return QStringLiteral("idle");
    case AppCenterPhase::installing:
        return QStringLiteral("installing");
    case AppCenterPhase::completing:
        return QStringLiteral("completing");
    }
    return QStringLiteral("?");
}

QString toString(AppCenterEvent event)
{
    switch (event) {
    case AppCenterEvent::downloaded:
        return QStringLiteral("downloaded");
    case AppCenterEvent::finished:
        return QStringLiteral("finished");
    case AppCenterEvent::watchTick:
        return QStringLiteral("watchTick");
    case AppCenterEvent::watchExpired:
        return QStringLiteral("watchExpired");
    case AppCenterEvent::completionEnded:
        return QStringLiteral("completionEnded");
    case AppCenterEvent::completionFailed:
        return QStringLiteral("completionFailed");
    case AppCenterEvent::signedOut:
        return QStringLiteral("signedOut");
    }
    return QStringLiteral("?");
}

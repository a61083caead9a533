/*
 * Keeps the last state and a flag for whether the application has been active; onStateChanged()
 * uses the two to drop a state and sends the rest through noticeOf().
 */
#include "nas_sdk/server/app_lifecycle_state.h"

AppLifecycleTracker::AppLifecycleTracker(Qt::ApplicationState current)
    : last_(current)
    , wasActive_(current == Qt::ApplicationActive)
{
}

std::optional<AppLifecycleState> AppLifecycleTracker::onStateChanged(Qt::ApplicationState state)
{
    if (state == last_) {
        return std::nullopt;
    }
    last_ = state;
    // Started as Inactive, the tracker answers Active, Inactive, Active with no notice, inactive,
    // resumed.
    if (state == Qt::ApplicationActive && !wasActive_) {
        wasActive_ = true;
        return std::nullopt;
    }
    return noticeOf(state);
}

AppLifecycleState AppLifecycleTracker::noticeOf(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    return AppLifecycleState::inactive;
}

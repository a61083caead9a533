#pragma once

#include <Qt>

#include <optional>

// The application's life-cycle states, as the parts that follow them see them.
enum class AppLifecycleState { resumed, inactive, paused, detached };

// Turns Qt's application states (QGuiApplication::applicationStateChanged) into the notices
// above: active gives resumed, inactive gives inactive, hidden and suspended give paused. The
// first activation of a run is its start, not a return, so it gives no notice; nor does a state
// reported twice in a row.
class AppLifecycleTracker {
public:
    // `current`: the application's state when the tracker starts following it.
    explicit AppLifecycleTracker(Qt::ApplicationState current = Qt::ApplicationInactive);

    std::optional<AppLifecycleState> onStateChanged(Qt::ApplicationState state);

    static AppLifecycleState noticeOf(Qt::ApplicationState state);

private:
    Qt::ApplicationState last_;
    bool wasActive_;
};

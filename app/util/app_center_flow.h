#pragma once

#include <QString>

#include <vector>

// The office-suite agent's own course through an installation, as a table of transitions: which
// event is taken in which state, what the agent then does, and which events it refuses. The
// suite's state as the device reports it ("downloading", "installed" ...) is data beside it; this
// is only what the agent itself is doing.
enum class AppCenterPhase {
    idle,       // nothing under way
    installing, // an install was asked for after a download; the installation watch runs
    completing, // the suite is being started (and waited for) to open the pending document
};

struct AppCenterFlowState {
    AppCenterPhase phase = AppCenterPhase::idle;
    // The install after a download was asked for in this sign-in: a repeated "downloaded" asks
    // for nothing more.
    bool installRequested = false;

    bool operator==(const AppCenterFlowState&) const = default;
};

enum class AppCenterEvent {
    downloaded,       // the device pushed "downloaded"
    finished,         // "installed" or "stopped", pushed or seen by the watch
    watchTick,        // the installation watch's period is up
    watchExpired,     // the installation watch's time is over
    completionEnded,  // the start after an installation has ended
    completionFailed, // ... with an error
    signedOut,
};

enum class AppCenterAction {
    requestInstall,    // ask the device to install the suite
    startWatch,        // watch the installation of the event's app
    checkInstallation, // read the suite's state for the watch
    startCompletion,   // start the suite, wait for it, open the pending document
    stopWatch,
    forgetApp,         // the watched app is none again
    closeProgress,     // close the progress dialog
    forgetDocument,    // the pending document is none again
};

struct AppCenterTransition {
    AppCenterFlowState next;
    std::vector<AppCenterAction> actions; // in the order they run
    // Why the event changes nothing; empty when it was taken.
    QString refusal;

    bool taken() const { return refusal.isEmpty(); }
};

// The transition of `event` in `state`. `forWatchedApp`: the event names the app the agent
// watches (the one its last read or its watch set); only `finished`, `watchTick` and
// `watchExpired` look at it.
AppCenterTransition appCenterTransition(AppCenterFlowState state, AppCenterEvent event, bool forWatchedApp);

// "idle", "installing", "completing".
QString toString(AppCenterPhase phase);
// "downloaded", "finished" ...
QString toString(AppCenterEvent event);

#pragma once

#include "app/startup/global.h"
#include "app/startup/startup_notice.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

// The application's start, from the entry point to the hand-over: URL scheme, updater,
// crash reporter, window, global services, then the root view in the host's view and
// "hideSplash" on the "splash" channel.
//
// A failing step does not leave the splash up: the splash is hidden and the view shows what
// went wrong, with a way to quit.
class AppMain {
public:
    static constexpr std::chrono::milliseconds handOverDelay {100};
    static constexpr int minimumWidth = 1250;
    static constexpr int minimumHeight = 720;

    struct Options {
        // The global services' steps; Global::defaultSteps(hooks) when empty.
        std::vector<StartupStep> steps;
        StartupHooks hooks;
        // Builds the root view into the view; a RootWidget by default.
        std::function<QWidget*(QWidget* view)> rootView;
        // Schedules the updater (on the next turn); the AutoUpdater by default.
        std::function<void()> scheduleUpdate;
        // Starts the crash reporter; the CrashReporter by default.
        std::function<QCoro::Task<StepOutcome>()> startCrashReporter;
        // The start-up error's presenter; an overlay over the view by default.
        NoticePresenter errorNotice;
    };

    // Runs the start in `view`; completes after the hand-over (or after the error is shown).
    static QCoro::Task<> main(QPointer<QWidget> view, Options options);

    static QCoro::Task<StepOutcome> initialWindowManager();
    // Waits handOverDelay, then asks the host to hide its splash; failures are only printed.
    static QCoro::Task<> hideSplashScreen();
};

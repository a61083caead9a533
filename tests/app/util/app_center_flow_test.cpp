// The office-suite agent's own transitions, without widgets or a device: each event in each
// phase, what it leads to, what the agent then does, and the events it refuses.
#include "app/util/app_center_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Phase = AppCenterPhase;
using Event = AppCenterEvent;
using Action = AppCenterAction;

// One row of the table: a state and an event, then the state and actions expected from them. In a
// refused row, to repeats from.
struct FlowCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // characters googletest accepts there.
    const char* name;
    AppCenterFlowState from;
    Event event;
    // False stands for an event about another app. The rows for finished, watchTick and
    // watchExpired are refused then, while signedOut is still taken.
    bool forWatchedApp;
    AppCenterFlowState to;
    // Compared as a whole vector, so the order of the actions counts as well as their presence.
    std::vector<Action> actions; // empty with `refused`
    bool refused;
};

class AppCenterFlowTable : public ::testing::TestWithParam<FlowCase> {};

// Calls the transition function once with no agent behind it, so each row stands alone and depends
// on no earlier event. The refusal text is printed if the outcome is not the expected one.
TEST_P(AppCenterFlowTable, TakesOrRefusesTheEvent)
{
    const FlowCase& c = GetParam();
    const AppCenterTransition step = appCenterTransition(c.from, c.event, c.forWatchedApp);
    EXPECT_EQ(step.taken(), !c.refused) << step.refusal.toStdString();
    EXPECT_EQ(step.next, c.to);
    EXPECT_EQ(step.actions, c.actions);
}

// The second value records that an install was asked for. A downloaded event sets it and is
// refused while it is set. It survives the end of the watch and of a start, and a sign-out clears
// it. That is why idle and completing come in two forms, while installing is listed with true
// alone.
constexpr AppCenterFlowState idle {Phase::idle, false};
constexpr AppCenterFlowState idleAfterInstall {Phase::idle, true};
constexpr AppCenterFlowState installing {Phase::installing, true};
constexpr AppCenterFlowState completing {Phase::completing, false};
constexpr AppCenterFlowState completingAfterInstall {Phase::completing, true};

// Traced through the rows, a usual run goes from idle by downloaded to installing, by finished to
// completingAfterInstall, and by completionEnded to idleAfterInstall. From there another
// downloaded is refused, because the install flag is still set. The two ends of a start differ in
// one action: completionEnded also closes the progress, completionFailed does not. When the watch
// expires during a start, the watch stops but the phase stays, so the start is not cut short.
INSTANTIATE_TEST_SUITE_P(Transitions, AppCenterFlowTable,
    ::testing::Values(
        // A finished download asks for the install once and watches it.
        FlowCase {"DownloadedStartsTheInstallAndItsWatch", idle, Event::downloaded, true, installing,
            {Action::requestInstall, Action::startWatch}, false},
        FlowCase {"DownloadedDuringAStartKeepsTheStartGoing", completing, Event::downloaded, true, completingAfterInstall,
            {Action::requestInstall, Action::startWatch}, false},
        FlowCase {"FinishedStartsTheSuite", installing, Event::finished, true, completingAfterInstall,
            {Action::startCompletion}, false},
        FlowCase {"FinishedWithoutAnInstallStartsTheSuiteToo", idle, Event::finished, true, completing,
            {Action::startCompletion}, false},
        FlowCase {"AWatchTickReadsTheSuitesState", installing, Event::watchTick, true, installing,
            {Action::checkInstallation}, false},
        FlowCase {"TheWatchsTimeEndsTheWatch", installing, Event::watchExpired, true, idleAfterInstall,
            {Action::stopWatch}, false},
        FlowCase {"TheWatchsTimeDuringAStartOnlyStopsTheWatch", completingAfterInstall, Event::watchExpired, true,
            completingAfterInstall, {Action::stopWatch}, false},
        FlowCase {"AnEndedStartClosesTheProgressAndForgetsTheApp", completingAfterInstall, Event::completionEnded, true,
            idleAfterInstall, {Action::stopWatch, Action::forgetApp, Action::closeProgress}, false},
        FlowCase {"AFailedStartLeavesTheProgressOpen", completing, Event::completionFailed, true, idle,
            {Action::stopWatch, Action::forgetApp}, false},
        FlowCase {"SignOutForgetsTheInstallAndTheDocument", installing, Event::signedOut, true, idle,
            {Action::stopWatch, Action::forgetDocument}, false},
        FlowCase {"SignOutDuringAStart", completingAfterInstall, Event::signedOut, false, idle,
            {Action::stopWatch, Action::forgetDocument}, false},
        // Refusals: the state stays and nothing is done.
        FlowCase {"ASecondDownloadedAsksForNoSecondInstall", installing, Event::downloaded, true, installing, {}, true},
        FlowCase {"DownloadedAfterTheWatchEndedStillAsksForNone", idleAfterInstall, Event::downloaded, true,
            idleAfterInstall, {}, true},
        FlowCase {"FinishedWhileAStartRunsStartsNoSecond", completingAfterInstall, Event::finished, true,
            completingAfterInstall, {}, true},
        FlowCase {"FinishedOfAnotherAppStartsNothing", installing, Event::finished, false, installing, {}, true},
        FlowCase {"AWatchTickOfAnotherAppReadsNothing", installing, Event::watchTick, false, installing, {}, true},
        FlowCase {"AWatchTickWhileAStartRunsReadsNothing", completingAfterInstall, Event::watchTick, true,
            completingAfterInstall, {}, true},
        FlowCase {"AWatchTickWithoutAWatch", idle, Event::watchTick, true, idle, {}, true},
        FlowCase {"TheWatchsTimeOfAnotherApp", installing, Event::watchExpired, false, installing, {}, true},
        FlowCase {"TheWatchsTimeWithoutAWatch", idleAfterInstall, Event::watchExpired, true, idleAfterInstall, {}, true},
        FlowCase {"AnEndWithoutAStart", idleAfterInstall, Event::completionEnded, true, idleAfterInstall, {}, true},
        FlowCase {"AFailureWithoutAStart", installing, Event::completionFailed, true, installing, {}, true}),
    [](const ::testing::TestParamInfo<FlowCase>& param) { return std::string(param.param.name); });

// The table checks only whether an event is refused. This pins the exact reason for one refusal, a
// second downloaded while installing, and the names toString() gives a phase and an event.
TEST(AppCenterFlow, ARefusalSaysWhy)
{
    const AppCenterTransition step = appCenterTransition(installing, Event::downloaded, true);
    EXPECT_FALSE(step.taken());
    EXPECT_EQ(step.refusal, QStringLiteral("the install was asked for already"));
    EXPECT_EQ(toString(Phase::completing), QStringLiteral("completing"));
    EXPECT_EQ(toString(Event::watchExpired), QStringLiteral("watchExpired"));
}

} // namespace

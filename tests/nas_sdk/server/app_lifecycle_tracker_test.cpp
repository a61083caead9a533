/*
 * A tracker is fed sequences of Qt application states, and the notice it gives for each state is
 * compared with the list expected. Every case builds a new tracker from a start state, passes the
 * states in order and collects the answers, including the empty ones. The table at the end covers
 * the first activation, later returns, the two paused states and repeated reports.
 */
#include "nas_sdk/server/app_lifecycle_state.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>
#include <vector>

namespace {

using Notices = std::vector<std::optional<AppLifecycleState>>;

struct TrackCase {
    const char* name;
    Qt::ApplicationState start;
    std::vector<Qt::ApplicationState> states;
    Notices notices; // one per state
};

// The case's name where a test prints its parameter.
void PrintTo(const TrackCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class AppLifecycleTrackerTest : public ::testing::TestWithParam<TrackCase> {};

TEST_P(AppLifecycleTrackerTest, GivesTheNoticesOfTheStateChanges)
{
    const TrackCase& track = GetParam();
    // The start state goes to the constructor and gives no notice of its own; it is what the first
    // reported state is compared with.
    AppLifecycleTracker tracker(track.start);
    Notices notices;
    for (const Qt::ApplicationState state : track.states) {
        // Empty answers are kept too, so the position in the list tells which state gave which
        // notice.
        notices.push_back(tracker.onStateChanged(state));
    }
    EXPECT_EQ(notices, track.notices);
}

constexpr auto resumed = AppLifecycleState::resumed;
constexpr auto inactive = AppLifecycleState::inactive;
constexpr auto paused = AppLifecycleState::paused;

// The same state can give different answers depending on what came before. Started inactive, the
// first activation gives nothing, the following inactive state gives inactive, and the second
// activation gives resumed. Started active, the first activation after a break already counts as a
// return.
INSTANTIATE_TEST_SUITE_P(Tracks, AppLifecycleTrackerTest,
    ::testing::Values(
        TrackCase {"FirstActivationIsTheStartNotAReturn", Qt::ApplicationInactive,
            {Qt::ApplicationActive, Qt::ApplicationInactive, Qt::ApplicationActive}, {std::nullopt, inactive, resumed}},
        TrackCase {"StartedActiveResumesOnEveryReturn", Qt::ApplicationActive,
            {Qt::ApplicationInactive, Qt::ApplicationActive, Qt::ApplicationHidden, Qt::ApplicationActive},
            {inactive, resumed, paused, resumed}},
        TrackCase {"HiddenAndSuspendedArePaused", Qt::ApplicationActive, {Qt::ApplicationHidden, Qt::ApplicationSuspended},
            {paused, paused}},
        TrackCase {"AStateReportedTwiceGivesOneNotice", Qt::ApplicationActive,
            {Qt::ApplicationInactive, Qt::ApplicationInactive, Qt::ApplicationActive, Qt::ApplicationActive},
            {inactive, std::nullopt, resumed, std::nullopt}}),
    [](const ::testing::TestParamInfo<TrackCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace

/*
 * Checks a clock whose time is moved by hand with advance(). An advance runs the timers that fall
 * due on the way, and their callbacks may start, stop or destroy other timers meanwhile. The
 * fixture's record() builds callbacks that note a timer's name and the time it fired, so order and
 * moment are compared together.
 */
#include "tests/support/manual_clock.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Firing {
    QString timer;
    qint64 at; // milliseconds after the clock's start
    friend bool operator==(const Firing&, const Firing&) = default;
    friend void PrintTo(const Firing& firing, std::ostream* out) { *out << firing.timer.toStdString() << '@' << firing.at; }
};

class ManualClockTest : public ::testing::Test {
protected:
    std::function<void()> record(const QString& timer)
    {
        return [this, timer] { fired.push_back({timer, clock.nowMs() - start}); };
    }

    ManualClock clock;
    // Reads clock while the fixture is being built, so clock must stay declared above it.
    const qint64 start = clock.nowMs();
    std::vector<Firing> fired;
};

TEST_F(ManualClockTest, AdvanceFiresDueTimersInTimeOrder)
{
    const auto late = clock.singleShot(30ms, record("late"));
    const auto tick = clock.periodic(20ms, record("tick"));
    const auto early = clock.singleShot(10ms, record("early"));
    const auto sameTime = clock.singleShot(20ms, record("sameTime")); // started after tick: fires after it
    const auto later = clock.singleShot(70ms, record("later"));

    // tick is next due at 80 and later at 70, both beyond 65, so these two stay active.
    clock.advance(65ms);

    EXPECT_EQ(fired, (std::vector<Firing> {
                         {"early", 10}, {"tick", 20}, {"sameTime", 20}, {"late", 30}, {"tick", 40}, {"tick", 60}}));
    EXPECT_EQ(clock.nowMs() - start, 65);
    EXPECT_EQ(clock.activeTimerCount(), 2u); // tick and later
}

TEST_F(ManualClockTest, ChangesMadeByCallbacksTakeEffectWithinTheSameAdvance)
{
    std::unique_ptr<ClockTimer> chained;
    std::unique_ptr<ClockTimer> stopped = clock.singleShot(18ms, record("stopped"));
    std::unique_ptr<ClockTimer> destroyed = clock.singleShot(16ms, record("destroyed"));
    const auto first = clock.singleShot(10ms, [&] {
        record("first")();
        // Due at 10 + 5 = 15, still inside the running advance to 20.
        chained = clock.singleShot(5ms, record("chained"));
        stopped->stop();
        destroyed.reset();
    });
    const auto restarted = clock.singleShot(12ms, record("restarted"));
    // Replaces the old due time: the timer fires once at 3, and not at 12.
    restarted->start(3ms, false);

    clock.advance(20ms);
    const auto immediate = clock.singleShot(0ms, record("immediate"));
    // Moves no time but runs what is due now, at 20.
    clock.advance(0ms);

    EXPECT_EQ(fired, (std::vector<Firing> {{"restarted", 3}, {"first", 10}, {"chained", 15}, {"immediate", 20}}));
    EXPECT_EQ(clock.activeTimerCount(), 0u);
}

TEST(ManualClockLifetimeTest, TimersMayOutliveTheirClock)
{
    auto clock = std::make_unique<ManualClock>();
    const auto timer = clock->singleShot(10ms, [] {});
    clock.reset();

    // With the clock gone there is nothing to fire the timer, so starting it must leave it
    // inactive.
    timer->start(5ms, true);

    EXPECT_FALSE(timer->isActive());
}

} // namespace

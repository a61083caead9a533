/*
 * Drives an executor through overlapping calls, reruns, failures and destruction. The jobs are
 * mostly coroutine lambdas that count their runs in captured locals and either end at once or wait
 * on a Completer the test controls. The outcome of a job picks what follows: an empty result ends
 * the work, false asks for another run, and an exception brings a retry after a back-off.
 * Back-offs follow the manual clock, while drainEvents() and qWaitFor() let queued work proceed.
 */
#include "nas_sdk/executor/executor.h"

#include "nas_sdk/util/completer.h"
#include "tests/support/manual_clock.h"
#include "nas_sdk/util/worker_context.h"

#include "tests/support/worker_test_helpers.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Keeps what the executor logs.
class RecordingExecutor final : public Executor {
public:
    using Executor::Executor;

    // Mutable because logError() is const.
    mutable std::vector<QString> errors;

protected:
    void logError(const QString& text) const override { errors.push_back(text); }
};

// Every executor test runs on a manual clock: a back-off only passes when the test advances it.
class ExecutorTest : public ::testing::Test {
protected:
    void SetUp() override { WorkerContext::current().setClock(&clock); }
    // The clock is a member of the fixture, so the worker must let go of it before the fixture is
    // destroyed.
    void TearDown() override { WorkerContext::current().setClock(nullptr); }

    ManualClock clock;
};

TEST_F(ExecutorTest, CallsDuringARunGiveExactlyOneRerun)
{
    std::array<Completer<void>, 2> gates;
    int runs = 0;
    int active = 0;
    int mostActive = 0;
    RecordingExecutor executor([&]() -> QCoro::Task<std::optional<bool>> {
        // One gate per expected run: a third run would make at() throw, which would show up in the
        // logged errors and in the run count.
        Completer<void>& gate = gates.at(static_cast<std::size_t>(runs++));
        mostActive = std::max(mostActive, ++active);
        co_await gate.future();
        --active;
        co_return std::nullopt;
    });

    executor.run();
    ASSERT_EQ(runs, 1);
    for (int call = 0; call < 5; ++call) {
        // A call made while the job runs returns a finished task, so the caller doesn't wait for
        // the rerun it asked for.
        EXPECT_TRUE(executor.run().isReady());
    }
    EXPECT_EQ(runs, 1);

    gates[0].complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 2; }));
    gates[1].complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !executor.isRunning(); }));
    // Gives a surplus rerun the chance to start before the runs are counted.
    drainEvents();

    EXPECT_EQ(runs, 2);
    EXPECT_EQ(mostActive, 1);
    EXPECT_TRUE(executor.errors.empty());
}

TEST_F(ExecutorTest, RunAfterTheJobEndedStartsAtOnce)
{
    int runs = 0;
    // A job that completes with nothing.
    Executor executor([&]() -> QCoro::Task<> {
        ++runs;
        co_return;
    });

    EXPECT_TRUE(executor.run().isReady());
    EXPECT_EQ(runs, 1);
    drainEvents();
    EXPECT_EQ(runs, 1);

    executor.run();
    EXPECT_EQ(runs, 2);
}

TEST_F(ExecutorTest, FalseRerunsOnTheNextTurnWithoutBackOff)
{
    int runs = 0;
    RecordingExecutor executor([&]() -> QCoro::Task<std::optional<bool>> {
        ++runs;
        // Runs 1 and 2 return false and run 3 returns nothing, which ends the chain. The clock is
        // never advanced, so a rerun that waited for a back-off would not come.
        co_return runs < 3 ? std::optional(false) : std::nullopt;
    });

    executor.run();
    EXPECT_EQ(runs, 1);
    drainEvents();

    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(executor.isRunning());
    EXPECT_TRUE(executor.errors.empty());
}

TEST_F(ExecutorTest, AThrowingJobIsLoggedAndRetriedAfterADoublingBackOff)
{
    int runs = 0;
    RecordingExecutor executor([&]() -> QCoro::Task<std::optional<bool>> {
        ++runs;
        throw std::runtime_error("disk full");
        // Never reached, but it makes the lambda a coroutine, so that the exception arises inside
        // the task and not from the call that creates it.
        co_return true;
    });

    executor.run();
    ASSERT_EQ(runs, 1);
    ASSERT_EQ(executor.errors.size(), 1u);
    EXPECT_TRUE(executor.errors[0].startsWith(QStringLiteral("Executor error: disk full at RecordingExecutor")))
        << executor.errors[0].toStdString();

    // The delay doubles from 100 to 3200 ms; the next doubling would be 6400, but it is held at
    // 5000. Stopping 1 ms short and then adding that last one pins each delay exactly.
    for (const int delay : {100, 200, 400, 800, 1600, 3200, 5000, 5000}) {
        SCOPED_TRACE(delay);
        const int before = runs;
        drainEvents();
        clock.advance(milliseconds(delay - 1));
        EXPECT_EQ(runs, before);
        clock.advance(milliseconds(1));
        EXPECT_EQ(runs, before + 1);
    }
    // The first run and the eight retries each log one error.
    EXPECT_EQ(executor.errors.size(), 9u);
}

TEST_F(ExecutorTest, BackOffStartsAgainAfterASuccessAndAbsorbsCallsMeanwhile)
{
    // Outcome of each run: throw, throw, succeed, throw, succeed.
    const std::vector<bool> throws {true, true, false, true, false};
    std::size_t runs = 0;
    RecordingExecutor executor([&]() -> QCoro::Task<std::optional<bool>> {
        if (throws.at(runs++)) {
            throw std::runtime_error("database locked");
        }
        co_return std::nullopt;
    });

    executor.run();
    EXPECT_TRUE(executor.run().isReady()); // during the back-off: served by the retry
    EXPECT_EQ(runs, 1u);
    clock.advance(milliseconds(100));
    EXPECT_EQ(runs, 2u);
    clock.advance(milliseconds(200));
    EXPECT_EQ(runs, 3u);
    // Draining after the success shows that the call made during the back-off left no extra run
    // behind.
    drainEvents();
    EXPECT_FALSE(executor.isRunning());
    EXPECT_EQ(runs, 3u);

    executor.run();
    EXPECT_EQ(runs, 4u);
    // Run 4 fails after a success, so its retry is due after 100 ms again; without the reset the
    // wait would have gone on to 400.
    clock.advance(milliseconds(99));
    EXPECT_EQ(runs, 4u);
    clock.advance(milliseconds(1));
    EXPECT_EQ(runs, 5u);
    // Only runs 1, 2 and 4 threw.
    EXPECT_EQ(executor.errors.size(), 3u);
}

TEST_F(ExecutorTest, AnExecutorDestroyedDuringItsJobIsNotTouchedAfterwards)
{
    Completer<void> gate;
    int finished = 0;
    auto executor = std::make_unique<Executor>([&]() -> QCoro::Task<std::optional<bool>> {
        co_await gate.future();
        ++finished;
        // From a live executor false would mean another run, so the count staying at 1 shows that
        // nothing acts on the result once the executor is gone.
        co_return false;
    });
    executor->run();
    // The job is suspended at its gate here, and completing the gate later still carries it to its
    // end.
    executor.reset();

    gate.complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }));
    drainEvents();
    EXPECT_EQ(finished, 1);
}

TEST_F(ExecutorTest, ASubclassWithoutAJobRunsExecute)
{
    class CountingExecutor final : public Executor {
    public:
        int runs = 0;

    protected:
        QCoro::Task<std::optional<bool>> execute() override
        {
            ++runs;
            co_return std::nullopt;
        }
    };
    // Built without a job, so run() falls back to the overridden execute().
    CountingExecutor executor;

    executor.run();

    EXPECT_EQ(executor.runs, 1);
}

} // namespace

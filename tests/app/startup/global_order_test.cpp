/*
 * Runs Global::init over small made-up step lists and checks the order in which the steps run,
 * whether it waits for them, and the error it returns. The steps are coroutines that write to one
 * shared Recorder, so the order of its events is the order of execution. runInit stores the
 * outcome where the test can poll it, and drain turns the event loop after a gate is opened. The
 * last test only reads the names and awaited flags of the default steps.
 */
#include "app/startup/global.h"

#include "nas_sdk/util/completer.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Recorder {
    QStringList events;
};

// The arguments are taken by value because the coroutine suspends at the gate: its frame keeps
// them after the caller's temporaries are gone.
QCoro::Task<StepOutcome> recorded(std::shared_ptr<Recorder> recorder, QString name, QFuture<void> gate, StepOutcome outcome)
{
    recorder->events << name + QStringLiteral(" starts");
    co_await gate;
    recorder->events << name + QStringLiteral(" ends");
    co_return outcome;
}

QCoro::Task<StepOutcome> immediate(std::shared_ptr<Recorder> recorder, QString name, StepOutcome outcome)
{
    recorder->events << name;
    co_return outcome;
}

// The tests drop the returned task and the coroutine carries on by itself. Its outcome therefore
// goes into a shared optional, which stays empty until init has ended.
QCoro::Task<> runInit(std::vector<StartupStep> steps, std::shared_ptr<std::optional<StepOutcome>> result)
{
    auto running = Global::init(std::move(steps));
    *result = co_await std::move(running);
}

void drain()
{
    // One resumed coroutine may post further events, so a single pass may not be enough. The fixed
    // count also ends when a gate stays shut.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

TEST(GlobalInitTest, AwaitedStepsWaitAndOthersRunBeside)
{
    auto recorder = std::make_shared<Recorder>();
    Completer<void> slowGate;
    Completer<void> besideGate;
    std::vector<StartupStep> steps {
        {QStringLiteral("a"), true, [recorder, f = slowGate.future()] { return recorded(recorder, QStringLiteral("a"), f, std::nullopt); }},
        {QStringLiteral("b"), false, [recorder, f = besideGate.future()] { return recorded(recorder, QStringLiteral("b"), f, std::nullopt); }},
        {QStringLiteral("c"), true, [recorder] { return immediate(recorder, QStringLiteral("c"), std::nullopt); }},
    };
    auto result = std::make_shared<std::optional<StepOutcome>>();
    runInit(std::move(steps), result);
    drain();
    // Step b is not awaited, yet it has not started: it still has to wait for a, which is awaited
    // and comes before it.
    EXPECT_EQ(recorder->events, QStringList {QStringLiteral("a starts")});
    slowGate.complete();
    drain();
    EXPECT_EQ(recorder->events, (QStringList {QStringLiteral("a starts"), QStringLiteral("a ends"), QStringLiteral("b starts"), QStringLiteral("c")}));
    ASSERT_TRUE(*result) << "done without waiting for the step beside";
    EXPECT_FALSE(**result);
    besideGate.complete();
    drain();
    EXPECT_EQ(recorder->events.last(), QStringLiteral("b ends"));
}

TEST(GlobalInitTest, AFailingAwaitedStepEndsItWithItsError)
{
    auto recorder = std::make_shared<Recorder>();
    std::vector<StartupStep> steps {
        {QStringLiteral("first"), true, [recorder] { return immediate(recorder, QStringLiteral("first"), std::nullopt); }},
        {QStringLiteral("broken"), true, [recorder] { return immediate(recorder, QStringLiteral("broken"), QStringLiteral("disk gone")); }},
        {QStringLiteral("never"), true, [recorder] { return immediate(recorder, QStringLiteral("never"), std::nullopt); }},
    };
    auto result = std::make_shared<std::optional<StepOutcome>>();
    runInit(std::move(steps), result);
    drain();
    EXPECT_EQ(recorder->events, (QStringList {QStringLiteral("first"), QStringLiteral("broken")}));
    ASSERT_TRUE(*result);
    ASSERT_TRUE(**result);
    // The three stars open the shared pointer, the "init has ended" optional and the "step failed"
    // optional. The text is the step's name, a colon and its error.
    EXPECT_EQ(***result, QStringLiteral("broken: disk gone"));
}

TEST(GlobalInitTest, TheDefaultStepsKeepTheirOrder)
{
    QStringList names;
    for (const StartupStep& step : Global::defaultSteps({})) {
        names << step.name + (step.awaited ? QString() : QStringLiteral(" (beside)"));
    }
    EXPECT_EQ(names, (QStringList {QStringLiteral("wakeLock"), QStringLiteral("region"), QStringLiteral("objectStore"),
        QStringLiteral("localeEvents"), QStringLiteral("refreshHeader (beside)"), QStringLiteral("settings"),
        QStringLiteral("downloadFolder (beside)"), QStringLiteral("deviceLibrary"), QStringLiteral("featureSwitches (beside)"),
        QStringLiteral("contentPartner (beside)"), QStringLiteral("transfers"), QStringLiteral("playerLibrary"),
        QStringLiteral("databaseErrorHook"), QStringLiteral("databaseCheck")}));
}

} // namespace

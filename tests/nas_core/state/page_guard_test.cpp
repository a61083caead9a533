/*
 * Checks that asynchronous page code stops quietly once a guarded object is gone. A Completer
 * supplies the answer by hand, so a test can start a coroutine, delete the page or controller
 * while it is suspended, and only then let it resume. PageGuard is tested directly, inside a
 * coroutine that checks it after co_await, and through whenAlive, which makes the check before
 * calling a continuation. Starting the flow before the deletion matters, because the guard must be
 * built from live objects.
 */
#include "nas_core/state/page_guard.h"

#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {
// Turns a future into a task for whenAlive. An exception stored in the future is thrown at
// co_await and so becomes the task's own failure.
QCoro::Task<int> valueOf(QFuture<int> future)
{
    const int value = co_await future;
    co_return value;
}

// A page's flow: waits for an answer, then writes into the page.
QCoro::Task<> pageFlow(QWidget* page, QObject* controller, QFuture<int> answer, int* touched)
{
    // Built before the first co_await, while both pointers are valid. After the wait the raw page
    // pointer may dangle, so the guard has to be asked before the page is used.
    const PageGuard alive {page, controller};
    const int value = co_await answer;
    if (!alive) {
        co_return;
    }
    page->setProperty("answer", value);
    ++*touched;
}
} // namespace

TEST(PageGuardTest, HoldsWhileEveryGuardedObjectLives)
{
    auto page = std::make_unique<QWidget>();
    auto controller = std::make_unique<QObject>();
    const PageGuard guard {page.get(), controller.get()};
    EXPECT_TRUE(guard);
    // Losing one of the two guarded objects is enough to make the guard false, though the page is
    // still there.
    controller.reset();
    EXPECT_FALSE(guard);
    // A null pointer counts as an object that is already gone, so such a guard never holds.
    EXPECT_FALSE((PageGuard {nullptr}));
}

struct GuardCase {
    const char* name;
    bool deletePage;
    bool deleteController;
    // How often the flow may write into the page: 1 if both objects live, otherwise 0.
    int expectedTouches;
};

// The case's name where a test prints its parameter.
void PrintTo(const GuardCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class PageGuardFlowTest : public ::testing::TestWithParam<GuardCase> { };

TEST_P(PageGuardFlowTest, AFlowTouchesNothingThatIsGone)
{
    const GuardCase& c = GetParam();
    auto page = std::make_unique<QWidget>();
    auto controller = std::make_unique<QObject>();
    Completer<int> answer;
    // Lives in the test and not in the page, so it can still be read when the page has been
    // deleted.
    int touched = 0;
    // QCoro tasks start at once, so the flow has built its guard and is waiting for the answer
    // when this call returns. The deletions below then hit a suspended flow.
    auto flow = pageFlow(page.get(), controller.get(), answer.future(), &touched);
    if (c.deletePage) {
        page.reset();
    }
    if (c.deleteController) {
        controller.reset();
    }
    // The answer comes in every case, also with the objects gone, so the flow resumes and has to
    // decide by its guard. Without an answer waitFor would never return.
    answer.complete(7);
    QCoro::waitFor(std::move(flow));
    EXPECT_EQ(touched, c.expectedTouches);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageGuardFlowTest,
    ::testing::Values(GuardCase {"BothAlive", false, false, 1}, GuardCase {"PageGone", true, false, 0},
        GuardCase {"ControllerGone", false, true, 0}, GuardCase {"BothGone", true, true, 0}),
    [](const ::testing::TestParamInfo<GuardCase>& param) { return std::string(param.param.name); });

TEST(PageGuardTest, AContinuationRunsOnlyWhileItsPageLives)
{
    int calls = 0;
    {
        auto page = std::make_unique<QWidget>();
        Completer<int> answer;
        auto task = valueOf(answer.future());
        auto continuation = whenAlive(PageGuard {page.get()}, std::move(task), [&](int value) { calls += value; });
        answer.complete(2);
        QCoro::waitFor(std::move(continuation));
    }
    {
        auto page = std::make_unique<QWidget>();
        Completer<int> answer;
        auto task = valueOf(answer.future());
        auto continuation = whenAlive(PageGuard {page.get()}, std::move(task), [&](int value) { calls += value; });
        // The page goes while the task is pending. The continuation would add 5 and give 7, so a
        // total of 2 shows that only the first block's continuation ran.
        page.reset();
        answer.complete(5);
        QCoro::waitFor(std::move(continuation));
    }
    EXPECT_EQ(calls, 2);
}

TEST(PageGuardTest, AFailingTaskSkipsTheContinuationWithoutEscaping)
{
    QWidget page;
    Completer<int> answer;
    auto task = valueOf(answer.future());
    bool called = false;
    auto continuation = whenAlive(PageGuard {&page}, std::move(task), [&](int) { called = true; });
    answer.completeError(std::make_exception_ptr(std::runtime_error("no answer")));
    // waitFor rethrows a failure that its task lets out, so no throw here means that whenAlive has
    // absorbed the error. The page is alive, which leaves the failure as the only reason to skip
    // the continuation.
    EXPECT_NO_THROW(QCoro::waitFor(std::move(continuation)));
    EXPECT_FALSE(called);
}

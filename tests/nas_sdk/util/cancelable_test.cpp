/*
 * Checks a handle that joins an operation's future with an action to cancel it. The tests end the
 * operation through its completer or promise, or by cancelling, and then look at the handle: its
 * completed state, the continuations attached to it and the outcome of awaiting it. In Wrapped the
 * cancel action itself ends the operation, by completing it with a CanceledError.
 */
#include "nas_sdk/util/cancelable.h"

#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// The operation a Cancelable wraps, as an upload offers it: a completer and its state.
struct FakeUpload {
    Completer<int> completer;

    QFuture<int> future() const { return completer.future(); }
    bool isCompleted() const { return completer.isCompleted(); }
};

// Members are initialised in the order they are declared, and cancelable uses upload, so upload
// must stay above it. The action captures this, so a Wrapped must not be copied or moved while its
// action may still be called.
struct Wrapped {
    std::shared_ptr<FakeUpload> upload = std::make_shared<FakeUpload>();
    int cancelCalls = 0;
    Cancelable<int> cancelable {upload, [this] {
                                    ++cancelCalls;
                                    upload->completer.completeError(std::make_exception_ptr(CanceledError()));
                                }};
};

// The value of a future, once the event loop has finished it.
template <class T>
T resultOf(QFuture<T> future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }));
    return future.result();
}

template <class T>
bool failsWith(QFuture<T> future, const std::function<bool(const std::exception&)>& matches)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }));
    try {
        // Rethrows the exception stored in the future; a future that ended without one falls
        // through to false.
        future.waitForFinished();
    } catch (const std::exception& error) {
        return matches(error);
    }
    return false;
}

bool isCanceledError(const std::exception& error)
{
    return dynamic_cast<const CanceledError*>(&error) != nullptr;
}

TEST(CancelableTest, IsCompletedFollowsTheOperation)
{
    struct Case {
        const char* name;
        std::function<void(Wrapped&)> finish;
    };
    const Case cases[] = {
        {"completed with a value", [](Wrapped& wrapped) { wrapped.upload->completer.complete(7); }},
        {"failed", [](Wrapped& wrapped) {
             wrapped.upload->completer.completeError(std::make_exception_ptr(std::runtime_error("network")));
         }},
        {"cancelled", [](Wrapped& wrapped) { wrapped.cancelable.cancel(); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Wrapped wrapped;
        EXPECT_FALSE(wrapped.cancelable.isCompleted());
        row.finish(wrapped);
        EXPECT_TRUE(wrapped.cancelable.isCompleted());
    }
}

TEST(CancelableTest, CancelCallsTheActionOncePerCall)
{
    Wrapped wrapped;

    wrapped.cancelable.cancel();
    // The action is called again although the operation has already ended, so an action has to
    // bear repeated calls. The future still fails with the CanceledError.
    wrapped.cancelable.cancel();

    EXPECT_EQ(wrapped.cancelCalls, 2);
    EXPECT_TRUE(failsWith(wrapped.cancelable.future(), isCanceledError));
}

TEST(CancelableTest, ContinuationsSeeTheOperationsOutcome)
{
    Wrapped succeeding;
    const QFuture<int> doubled = succeeding.cancelable.then([](int value) { return value * 2; });
    // With a second function, then() can turn an error into a value: here 21 passes through, while
    // the cancelled run below gives -1.
    const QFuture<int> valueOrFallback = succeeding.cancelable.then(
        [](int value) { return value; }, [](const std::exception_ptr&) { return -1; });
    int completions = 0;
    const QFuture<int> passedThrough = succeeding.cancelable.whenComplete([&] { ++completions; });
    // The handler is not used on success, so the result is 21 and not -2.
    const QFuture<int> notCaught = succeeding.cancelable.catchError([](const std::exception_ptr&) { return -2; });
    succeeding.upload->completer.complete(21);
    // Attached after the value was set, and still receives it: 21 + 1 = 22.
    const QFuture<int> attachedLater = succeeding.cancelable.then([](int value) { return value + 1; });

    EXPECT_EQ(resultOf(doubled), 42);
    EXPECT_EQ(resultOf(notCaught), 21);
    EXPECT_EQ(resultOf(attachedLater), 22);
    EXPECT_EQ(resultOf(valueOrFallback), 21);
    EXPECT_EQ(resultOf(passedThrough), 21);

    Wrapped cancelled;
    const QFuture<int> errorHandled = cancelled.cancelable.then(
        [](int value) { return value; }, [](const std::exception_ptr&) { return -1; });
    const QFuture<int> caught = cancelled.cancelable.catchError([](const std::exception_ptr&) { return -2; });
    // whenComplete() runs its function on failure too but leaves the error in place, so
    // completions ends at 2, one from each run.
    const QFuture<int> errorPassedThrough = cancelled.cancelable.whenComplete([&] { ++completions; });
    cancelled.cancelable.cancel();

    EXPECT_EQ(resultOf(errorHandled), -1);
    EXPECT_EQ(resultOf(caught), -2);
    EXPECT_TRUE(failsWith(errorPassedThrough, isCanceledError));
    EXPECT_EQ(completions, 2);
}

// Takes the handle by value, so the coroutine keeps its own copy while it is suspended. A
// cancellation becomes -1; other errors pass on to whoever awaits the task.
QCoro::Task<int> awaitResult(Cancelable<int> cancelable)
{
    try {
        co_return co_await cancelable;
    } catch (const CanceledError&) {
        co_return -1;
    }
}

TEST(CancelableTest, AwaitingGivesTheValueOrThrowsTheError)
{
    Wrapped succeeding;
    // The task starts at once and suspends at the await, so completing the upload afterwards tests
    // that it is resumed.
    auto value = awaitResult(succeeding.cancelable);
    succeeding.upload->completer.complete(5);
    EXPECT_EQ(QCoro::waitFor(value), 5);

    Wrapped cancelled;
    auto canceledResult = awaitResult(cancelled.cancelable);
    cancelled.cancelable.cancel();
    EXPECT_EQ(QCoro::waitFor(canceledResult), -1);

    // The opposite order: the value is there before the await begins.
    Wrapped completedBefore;
    completedBefore.upload->completer.complete(7);
    EXPECT_EQ(QCoro::waitFor(awaitResult(completedBefore.cancelable)), 7);
}

// An operation whose future can end without any value.
struct BareOperation {
    QPromise<int> promise;

    QFuture<int> future() const { return promise.future(); }
    bool isCompleted() const { return promise.future().isFinished(); }
};

TEST(CancelableTest, AnOperationEndedWithoutAValueAwaitsAsACancellation)
{
    const auto operation = std::make_shared<BareOperation>();
    // start() followed by finish() with no result added ends the future empty, so there is no
    // value for the await to take.
    operation->promise.start();
    // The action does nothing, so the -1 below comes from the empty ending alone.
    const Cancelable<int> cancelable {operation, [] {}};
    auto result = awaitResult(cancelable);

    operation->promise.finish();

    EXPECT_EQ(QCoro::waitFor(result), -1);
}

} // namespace

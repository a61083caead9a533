/*
 * Runs a small service on a worker thread of its own and talks to it through clients. The client
 * that starts the service builds it through an entry function and takes it down when it ends;
 * clients on other workers join by looking up the name. Each ask becomes a task that gives a
 * reply, a failure carried over from the handler, or a refusal when no service is known. The tests
 * must keep the event loop running while they wait, and the starting client must stay alive for as
 * long as others use the service.
 */
#include "nas_sdk/worker/worker.h"

#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/service_client.h"
#include "nas_sdk/worker/service_isolate.h"
#include "nas_sdk/worker/worker_errors.h"
#include "nas_sdk/worker/worker_isolate.h"
#include "nas_sdk/worker/worker_thread.h"

#include "tests/nas_sdk/worker/ask_outcome.h"
#include "tests/support/worker_test_helpers.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <optional>
#include <ostream>
#include <stdexcept>

// A named namespace: g++ refuses coroutine frames of templates over types of an unnamed one.
namespace worker_service_test {

// Both counters are shared by the service's worker and the test's thread, hence atomic.
std::atomic<int> entryCalls = 0;
std::atomic<int> onTaskCalls = 0;

// Only error changes what the handlers do: they throw instead of answering.
enum class TaskAnswer { nothing, workerName, error };

// A request of the test service of its own, answered with the name of the service's worker.
struct WhoRuns {
    using Reply = QString;
};
// Answered once Release comes.
struct Hold {
    using Reply = Nothing;
};
struct Release {
    using Reply = Nothing;
};
using TestRequests = std::variant<WhoRuns, Hold, Release>;

// The service under test. Its own requests are answered by handle() overloads chosen by request
// type; the using-declaration keeps the base class's overloads visible beside them, which they
// would otherwise hide.
class TestService final : public ServiceIsolate<TestService, TestRequests> {
public:
    TestService(const WorkerSendPort& port, TaskAnswer answer)
        : ServiceIsolate(port)
        , answer_(answer)
    {
    }

    QCoro::Task<> onTask() override
    {
        ++onTaskCalls;
        if (answer_ == TaskAnswer::error) {
            throw std::runtime_error("no space left");
        }
        // Makes the function a coroutine, so that the exception above is kept in the task and
        // reaches whoever awaits it, rather than leaving the call directly.
        co_return;
    }

    using ServiceIsolate::handle;
    QCoro::Task<QString> handle(WhoRuns)
    {
        ++onTaskCalls;
        if (answer_ == TaskAnswer::error) {
            throw std::runtime_error("no space left");
        }
        QString name = WorkerContext::current().name();
        co_return name;
    }

    QCoro::Task<Nothing> handle(Hold)
    {
        // Each Hold makes a new completer in place of the former one, so the tests keep at most
        // one Hold open at a time.
        held_.emplace();
        // The future is held in the coroutine's own frame while it is suspended; the worker stays
        // free to handle a Release meanwhile.
        const QFuture<void> released = held_->future();
        co_await released;
        co_return Nothing();
    }

    QCoro::Task<Nothing> handle(Release)
    {
        // Without a Hold before it there is nothing to complete, and Release is simply answered.
        if (held_) {
            held_->complete();
        }
        co_return Nothing();
    }

private:
    TaskAnswer answer_;
    std::optional<Completer<void>> held_;
};

Worker::Entry serviceEntry(TaskAnswer answer = TaskAnswer::nothing)
{
    // The answer is captured by value, as the entry may run after serviceEntry() has returned. The
    // counter shows how many services were really built.
    return [answer](const WorkerSendPort& port) {
        ++entryCalls;
        return std::make_unique<TestService>(port, answer);
    };
}

// A client class of its own: the service's worker is named after it.
class UploadService final : public ServiceClient<TestRequests> {
public:
    explicit UploadService(QString name)
        : ServiceClient(std::move(name))
    {
    }
};

// The client of the framework's own request only.
class HookClient final : public ServiceClient<> {
public:
    using ServiceClient::ServiceClient;
};

// The text of the error of a finished future, or an empty text when it has none.
template <class T>
QString errorOf(QFuture<T> future)
{
    // Waiting on a future that holds an exception rethrows it here. Callers pass finished futures,
    // as this wait would otherwise block.
    try {
        future.waitForFinished();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counters are global and would carry over from one test to the next.
        entryCalls = 0;
        onTaskCalls = 0;
    }
};

TEST_F(WorkerTest, InitIsolateTwiceStartsOneServiceAndBothComplete)
{
    const QString name = QStringLiteral("test.service.twice");
    {
        UploadService client(name);
        const QFuture<void> first = client.initIsolate(serviceEntry());
        // Asked before the first start has been waited for, so the second call meets a start still
        // under way and must share it: entryCalls stays at 1.
        const QFuture<void> second = client.initIsolate(serviceEntry());

        ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }));
        EXPECT_EQ(errorOf(first), QString());
        EXPECT_EQ(errorOf(second), QString());
        EXPECT_EQ(entryCalls, 1);
        ASSERT_TRUE(client.sendPort().has_value());
        EXPECT_EQ(PortRegistry::lookup(name), client.sendPort());
    }
    // The client that started the service took it down with it.
    EXPECT_EQ(PortRegistry::lookup(name), std::nullopt);
}

TEST_F(WorkerTest, JoiningFromABackgroundWorkerCompletesAtOnceAndRunsOnTaskOnce)
{
    const QString name = QStringLiteral("test.service.join");
    UploadService starter(name);
    QFuture<void> started = starter.initIsolate(serviceEntry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.isFinished(); }));

    WorkerThread background(QStringLiteral("background"));
    ASSERT_TRUE(background.start());
    // The results leave the worker as plain values, because the client and its future end inside
    // the lambda. The entry passed here must not run, as the service already exists.
    const auto [finishedAtOnce, error] = runOnWorker(background, [&] {
        Worker client(name);
        const QFuture<void> joined = client.initIsolate(serviceEntry());
        return std::pair(joined.isFinished(), errorOf(joined));
    });

    EXPECT_TRUE(finishedAtOnce);
    EXPECT_EQ(error, QString());
    // The join does not wait for the hook to run, so its count is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([] { return onTaskCalls == 1; }));
    EXPECT_EQ(entryCalls, 1);
}

TEST_F(WorkerTest, JoiningBeforeTheServiceExistsFails)
{
    WorkerThread background(QStringLiteral("background"));
    ASSERT_TRUE(background.start());

    const QString error = runOnWorker(background, [] {
        Worker client(QStringLiteral("test.service.missing"));
        QFuture<void> joined = client.initIsolate(serviceEntry());
        // A background worker can only join, so with no service under that name the future is
        // finished, with its error, on return.
        EXPECT_TRUE(joined.isFinished());
        try {
            joined.waitForFinished();
        } catch (const AssertionError& failure) {
            return failure.message();
        }
        return QString();
    });

    EXPECT_EQ(error, QStringLiteral("服务未启动"));
    EXPECT_EQ(entryCalls, 0);
}

TEST_F(WorkerTest, AServiceThatCannotBeBuiltFailsTheStart)
{
    UploadService client(QStringLiteral("test.service.broken"));
    // The return type is spelled out because the body only throws and gives nothing to deduce it
    // from.
    const QFuture<void> started = client.initIsolate([](const WorkerSendPort&) -> std::unique_ptr<WorkerIsolate> {
        throw std::runtime_error("cannot open the upload folder");
    });

    ASSERT_TRUE(QTest::qWaitFor([&] { return started.isFinished(); }));
    EXPECT_EQ(errorOf(started), QStringLiteral("cannot open the upload folder"));
}

// A row of the task test. An empty expectedError means success and expectedResult is compared;
// otherwise only the error and the place are checked.
struct TaskCase {
    const char* name;
    TaskAnswer answer;
    bool typedRequest; // WhoRuns, else the framework's RunTask
    QString expectedResult;
    QString expectedError;
    const char* expectedPlace;
};

// The case's name where a test prints its parameter.
void PrintTo(const TaskCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class WorkerTaskTest : public WorkerTest, public ::testing::WithParamInterface<TaskCase> {};

// Asks and waits for the outcome as text. The count is read before the event loop runs again, so
// no reply can have been taken in yet; the client must have no other ask open, or the count would
// not be 1.
template <class Client, class Request>
QString outcomeOf(Client& client, Request request)
{
    QCoro::Task<typename Request::Reply> asking = client.ask(std::move(request));
    EXPECT_EQ(client.pendingTaskCount(), 1u);
    return ask_outcome::waitForOutcome(std::move(asking));
}

TEST_P(WorkerTaskTest, AnAskIsAnsweredWithTheHandlersOutcome)
{
    const TaskCase& row = GetParam();
    const QString name = QStringLiteral("test.service.task.") + QString::fromUtf8(row.name);
    UploadService client(name);
    QFuture<void> started = client.initIsolate(serviceEntry(row.answer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.isFinished(); }));
    WorkerThread background(QStringLiteral("background"));
    ASSERT_TRUE(background.start());

    // The framework's own request comes from a client that joins from another worker.
    const QString outcome = row.typedRequest ? outcomeOf(client, WhoRuns {}) : runOnWorker(background, [&] {
        HookClient hookClient(name);
        QFuture<void> joined = hookClient.initIsolate(serviceEntry(row.answer));
        EXPECT_TRUE(joined.isFinished());
        QString answer = outcomeOf(hookClient, RunTask {});
        EXPECT_EQ(hookClient.pendingTaskCount(), 0u);
        return answer;
    });

    EXPECT_EQ(client.pendingTaskCount(), 0u);
    if (row.expectedError.isEmpty()) {
        EXPECT_EQ(outcome, row.expectedResult);
    } else {
        // Only the beginning and a part are compared, since the text goes on with the place, which
        // holds more than the handler's name.
        EXPECT_TRUE(outcome.startsWith(QStringLiteral("error: ") + row.expectedError)) << outcome.toStdString();
        EXPECT_TRUE(outcome.contains(QString::fromUtf8(row.expectedPlace))) << outcome.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, WorkerTaskTest,
    ::testing::Values(
        TaskCase {"nothing", TaskAnswer::nothing, false, QStringLiteral("nothing"), {}, ""},
        TaskCase {"hookError", TaskAnswer::error, false, {}, QStringLiteral("no space left"), "TestService::onTask"},
        // The service's worker carries the class name of the client that started it.
        TaskCase {"workerName", TaskAnswer::workerName, true, QStringLiteral("UploadService"), {}, ""},
        TaskCase {"handlerError", TaskAnswer::error, true, {}, QStringLiteral("no space left"), "TestService::handle"}),
    [](const ::testing::TestParamInfo<TaskCase>& test) { return std::string(test.param.name); });

TEST_F(WorkerTest, AClientThatEndsFailsItsAsksAndTheServiceDropsTheirLateAnswers)
{
    const QString name = QStringLiteral("test.service.gone");
    UploadService starter(name);
    QFuture<void> started = starter.initIsolate(serviceEntry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.isFinished(); }));
    WorkerThread background(QStringLiteral("background"));
    ASSERT_TRUE(background.start());

    const QString outcome = runOnWorker(background, [&] {
        // The task is kept outside the client's block, because it must be awaited after the client
        // has ended.
        std::optional<QCoro::Task<Nothing>> held;
        {
            UploadService client(name);
            client.initIsolate(serviceEntry());
            held.emplace(client.ask(Hold {}));
        }
        // The client is gone, its ask is not left waiting.
        return ask_outcome::waitForOutcome(std::move(*held));
    });
    // Nothing follows the "@ " because this failure comes from the client's end and carries no
    // place from a handler.
    EXPECT_EQ(outcome, QStringLiteral("error: the asker ended before the reply @ "));

    // The held task is answered to a closed port; the service goes on serving.
    EXPECT_EQ(outcomeOf(starter, Release {}), QStringLiteral("nothing"));
    // A second request proves that the service survived answering the vanished client.
    EXPECT_EQ(outcomeOf(starter, WhoRuns {}), QStringLiteral("UploadService"));
}

TEST_F(WorkerTest, AskingBeforeTheServiceIsKnownFails)
{
    HookClient client(QStringLiteral("test.service.unknown"));

    // The refusal is kept in the task and appears when it is awaited; ask() itself does not throw,
    // and nothing is booked as pending.
    QCoro::Task<Nothing> asking = client.ask(RunTask {});
    EXPECT_EQ(client.pendingTaskCount(), 0u);

    EXPECT_EQ(ask_outcome::waitForOutcome(std::move(asking)), QStringLiteral("refused: 服务未启动"));
}

} // namespace worker_service_test

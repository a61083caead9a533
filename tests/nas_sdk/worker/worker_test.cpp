#include "nas_sdk/worker/worker.h"

#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_errors.h"
#include "nas_sdk/worker/worker_isolate.h"
#include "nas_sdk/worker/worker_thread.h"

#include "tests/support/worker_test_helpers.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<int> entryCalls = 0;
std::atomic<int> onTaskCalls = 0;

enum class TaskAnswer { nothing, workerName, error };

class TestService final : public WorkerIsolate {
public:
    TestService(const WorkerSendPort& port, TaskAnswer answer)
        : WorkerIsolate(port)
        , answer_(answer)
    {
    }

    QCoro::Task<std::any> onTask() override
    {
        ++onTaskCalls;
        if (answer_ == TaskAnswer::error) {
            throw std::runtime_error("no space left");
        }
        if (answer_ == TaskAnswer::workerName) {
            co_return std::any(WorkerContext::current().name());
        }
        co_return std::any();
    }

private:
    TaskAnswer answer_;
};

Worker::Entry serviceEntry(TaskAnswer answer = TaskAnswer::nothing)
{
    return [answer](const WorkerSendPort& port) {
        ++entryCalls;
        return std::make_unique<TestService>(port, answer);
    };
}

// A client class of its own: the service's worker is named after it.
class UploadService final : public Worker {
public:
    explicit UploadService(QString name)
        : Worker(std::move(name))
    {
    }
};

struct TestRequest : Message {};

// The text of the error of a finished future, or an empty text when it has none.
template <class T>
QString errorOf(QFuture<T> future)
{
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
    const auto [finishedAtOnce, error] = runOnWorker(background, [&] {
        Worker client(name);
        const QFuture<void> joined = client.initIsolate(serviceEntry());
        return std::pair(joined.isFinished(), errorOf(joined));
    });

    EXPECT_TRUE(finishedAtOnce);
    EXPECT_EQ(error, QString());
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
    const QFuture<void> started = client.initIsolate([](const WorkerSendPort&) -> std::unique_ptr<WorkerIsolate> {
        throw std::runtime_error("cannot open the upload folder");
    });

    ASSERT_TRUE(QTest::qWaitFor([&] { return started.isFinished(); }));
    EXPECT_EQ(errorOf(started), QStringLiteral("cannot open the upload folder"));
}

struct TaskCase {
    const char* name;
    TaskAnswer answer;
    bool hasResult;
    QString expectedResult;
    QString expectedError;
};

// The case's name where a test prints its parameter.
void PrintTo(const TaskCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class WorkerTaskTest : public WorkerTest, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(WorkerTaskTest, APostedTaskIsAnsweredWithTheHooksOutcome)
{
    const TaskCase& row = GetParam();
    UploadService client(QStringLiteral("test.service.task.") + QString::fromUtf8(row.name));
    QFuture<void> started = client.initIsolate(serviceEntry(row.answer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.isFinished(); }));

    QFuture<std::any> answer = client.post(TestRequest {});
    EXPECT_EQ(client.pendingTaskCount(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }));

    EXPECT_EQ(client.pendingTaskCount(), 0u);
    EXPECT_EQ(onTaskCalls, 1);
    if (row.expectedError.isEmpty()) {
        const std::any result = answer.result();
        EXPECT_EQ(result.has_value(), row.hasResult);
        if (row.hasResult) {
            EXPECT_EQ(std::any_cast<QString>(result), row.expectedResult);
        }
        return;
    }
    try {
        answer.waitForFinished();
        ADD_FAILURE() << "the task did not fail";
    } catch (const WorkerTaskFailure& failure) {
        EXPECT_EQ(failure.error(), row.expectedError);
        EXPECT_TRUE(failure.stackTrace().contains(QStringLiteral("TestService::onTask"))) << failure.stackTrace().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, WorkerTaskTest,
    ::testing::Values(
        TaskCase {"nothing", TaskAnswer::nothing, false, {}, {}},
        // The service's worker carries the class name of the client that started it.
        TaskCase {"workerName", TaskAnswer::workerName, true, QStringLiteral("UploadService"), {}},
        TaskCase {"error", TaskAnswer::error, false, {}, QStringLiteral("no space left")}),
    [](const ::testing::TestParamInfo<TaskCase>& test) { return std::string(test.param.name); });

TEST_F(WorkerTest, PostingBeforeTheServiceIsKnownFails)
{
    Worker client(QStringLiteral("test.service.unknown"));

    const QFuture<std::any> answer = client.post(TestRequest {});

    ASSERT_TRUE(answer.isFinished());
    EXPECT_EQ(errorOf(answer), QStringLiteral("服务未启动"));
}

} // namespace

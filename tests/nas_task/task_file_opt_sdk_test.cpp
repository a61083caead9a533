// The polling of the device's file operations: its pace with and without operations, the
// immediate poll when one starts, the end of the cycle without a signed-in user, dropped
// entries, stopping an operation, and an older answer that arrives after a newer one.
#include "tests/nas_task/task_test_fixture.h"

#include "nas_task/controller/task_file_opt_sdk.h"

#include <chrono>
#include <future>
#include <mutex>

namespace {

using network_test::await;

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Drives the poller with a manual clock against a local test device and counts the polls sent and
// the answers taken. The device serves whatever list the test last stored with answerWith(), and
// each `reloaded` signal raises `answers`. Most steps go through advance(), which moves the clock
// and then demands an exact number of new polls. The route handlers run off the test's thread, so
// the shared list is guarded by a mutex.
class FileOptPolling : public task_test::TaskTest {
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        // The handler reads the list anew for each request, so a later answerWith() changes the
        // next answer without registering the route again.
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/task/getOperationTaskList"),
            [this](const DeviceRequest&) { return DeviceEnvelope::success(currentList()); },
            RouteOptions {RouteAccess::open});
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/task/cancelTempTask"),
            [](const DeviceRequest&) { return DeviceEnvelope::success(Json::object()); }, RouteOptions {RouteAccess::open});
        // The signed-in state is read through a callback, so a test can flip `signedIn` between
        // polls. The poller works with the fixture's clock, not with real time.
        sdk = std::make_unique<TaskFileOptSdk>([this] { return signedIn; }, &clock);
        QObject::connect(sdk.get(), &TaskFileOptSdk::reloaded, [this](bool) { ++answers; });
    }

    void TearDown() override
    {
        // The poller goes before the base fixture takes down what it uses, and its signal
        // connection ends with it.
        sdk.reset();
        TaskTest::TearDown();
    }

    Json currentList()
    {
        const std::lock_guard lock(mutex);
        return list;
    }
    void answerWith(Json tasks)
    {
        const std::lock_guard lock(mutex);
        list = std::move(tasks);
    }

    std::size_t polls() const
    {
        std::size_t count = 0;
        // Only requests for the operation list count; a cancel request goes to another path and
        // leaves the number alone.
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == "/orvanas/task/getOperationTaskList" ? 1 : 0;
        }
        return count;
    }

    // Moves the clock and lets the `newPolls` polls that fall due on the way be answered.
    void advance(std::chrono::milliseconds step, std::size_t newPolls)
    {
        // Both counters are read before the clock moves, since a poll may be sent as soon as it
        // does.
        const int before = answers;
        const std::size_t asked = polls();
        clock.advance(step);
        // The wait accepts more answers than expected; the exact comparisons below catch a
        // surplus. With `newPolls` at 0 it returns at once, and draining the events gives an
        // unwanted poll its chance to show.
        ASSERT_TRUE(waitUntil([&] { return answers >= before + static_cast<int>(newPolls); }));
        drainEvents();
        EXPECT_EQ(polls(), asked + newPolls);
        EXPECT_EQ(answers, before + static_cast<int>(newPolls));
    }

    static Json operation(const std::string& id, bool needCancel = false)
    {
        return Json {{"task_id", id}, {"type", "COPY"}, {"action", "Copying"}, {"status", true}, {"progress", 10},
            {"total_num", 2}, {"finish_num", 1}, {"bNeedCancel", needCancel}, {"pathL_sub", Json::array({"/a.jpg"})}};
    }

    std::mutex mutex;
    Json list = Json::array();
    bool signedIn = true;
    int answers = 0;
    std::unique_ptr<TaskFileOptSdk> sdk;
};

TEST_F(FileOptPolling, IdlePaceIsTwentySecondsAndBusyPaceTwo)
{
    sdk->onInit();
    EXPECT_TRUE(sdk->isRefreshPending());
    // 19 s pass without a poll and the 20th second brings it, which pins the idle pace from both
    // sides.
    advance(19s, 0);
    advance(1s, 1);
    EXPECT_EQ(sdk->intervalSeconds(), 20);

    // A copy starts: asked at once, then every 2 s while the device reports it.
    answerWith(Json::array({operation("t1"), operation("gone", true)}));
    sdk->startTask();
    ASSERT_TRUE(waitUntil([&] { return answers == 2; }));
    EXPECT_EQ(polls(), 2U);
    // The device reported two operations, but the one with bNeedCancel set is left off the list.
    ASSERT_EQ(sdk->taskList.size(), 1);
    EXPECT_EQ(sdk->taskList.at(0).taskId(), QStringLiteral("t1"));
    EXPECT_EQ(sdk->intervalSeconds(), 2);
    advance(2s, 1);

    // The last one ends: one more poll 2 s later, then the idle pace again.
    answerWith(Json::array());
    advance(2s, 1);
    EXPECT_TRUE(sdk->taskList.isEmpty());
    EXPECT_EQ(sdk->intervalSeconds(), 20);
    // The pace read from an answer takes effect one step later: this poll still comes after 2 s
    // although the interval already reads 20.
    advance(2s, 1);
    advance(19s, 0);
    advance(1s, 1);
    // One idle poll, one at the start, one at the busy pace, the one that found the list empty,
    // the one after it, and the last at the idle pace.
    EXPECT_EQ(polls(), 6U);
}

TEST_F(FileOptPolling, CycleEndsWithoutSignedInUserUntilAnOperationStarts)
{
    sdk->onInit();
    signedIn = false;
    // The poll falls due with nobody signed in, so no request goes out and no further one is
    // scheduled. The 120 s below cover six idle periods.
    advance(20s, 0);
    EXPECT_FALSE(sdk->isRefreshPending());
    advance(120s, 0);
    EXPECT_EQ(polls(), 0U);

    signedIn = true;
    sdk->startTask();
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
    EXPECT_EQ(polls(), 1U);
    EXPECT_TRUE(sdk->isRefreshPending());
}

TEST_F(FileOptPolling, FailedPollKeepsListAndPace)
{
    answerWith(Json::array({operation("t1")}));
    sdk->startTask();
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
    ASSERT_EQ(sdk->taskList.size(), 1);
    // Registering the path again replaces the handler from SetUp().
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/task/getOperationTaskList"),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_SERVER_ERROR", 200); },
        RouteOptions {RouteAccess::open});
    // A failed poll also emits `reloaded`, which is why one answer is expected here.
    advance(2s, 1);
    EXPECT_EQ(sdk->taskList.size(), 1);
    EXPECT_EQ(sdk->intervalSeconds(), 2);
    EXPECT_TRUE(sdk->isRefreshPending());
}

TEST_F(FileOptPolling, StoppingAnOperationTakesItOffTheListAtOnce)
{
    answerWith(Json::array({operation("t1"), operation("t2")}));
    sdk->startTask();
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
    await(sdk->cancelTask(QStringLiteral("t1")));
    // The device would still report t1, since its list was not changed; the entry was taken off by
    // the poller itself.
    ASSERT_EQ(sdk->taskList.size(), 1);
    EXPECT_EQ(sdk->taskList.at(0).taskId(), QStringLiteral("t2"));
    bool cancelled = false;
    for (const RecordedRequest& request : device.requests()) {
        cancelled = cancelled
            || (request.path == "/orvanas/task/cancelTempTask" && request.queryValue("task") == std::optional<std::string>("t1"));
    }
    EXPECT_TRUE(cancelled);
}

TEST_F(FileOptPolling, AnOlderAnswerNeverReplacesANewerOne)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls {0};
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/task/getOperationTaskList"),
        [&calls, released](const DeviceRequest&) {
            // fetch_add() returns the value before the addition, so only the first request sees 0
            // and is held back. The wait is limited to 10 s so that the handler cannot block for
            // good.
            if (calls.fetch_add(1) == 0) {
                // The first poll answers late, with what was true when it was asked.
                released.wait_for(std::chrono::seconds(10));
                return DeviceEnvelope::success(Json::array({operation("old")}));
            }
            return DeviceEnvelope::success(Json::array({operation("new")}));
        },
        RouteOptions {RouteAccess::open});

    sdk->startTask();
    ASSERT_TRUE(waitUntil([&] { return calls.load() == 1; }));
    // The next poll falls due while the first is still unanswered, so two requests are open at
    // once and the second is answered first.
    clock.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
    ASSERT_EQ(sdk->taskList.size(), 1);
    EXPECT_EQ(sdk->taskList.at(0).taskId(), QStringLiteral("new"));

    release.set_value();
    // The late answer still emits `reloaded`, so reaching 2 proves that it was processed before
    // the list is checked for "new".
    ASSERT_TRUE(waitUntil([&] { return answers == 2; }));
    ASSERT_EQ(sdk->taskList.size(), 1);
    EXPECT_EQ(sdk->taskList.at(0).taskId(), QStringLiteral("new"));
}

} // namespace

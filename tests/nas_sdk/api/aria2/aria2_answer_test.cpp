// What the offline-download calls make of the device's answers.
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/aria2/nas_aria2.h"
#include "nas_sdk/network/off_thread_envelope.h"

#include <QThread>

#include <atomic>

namespace {

using namespace network_test;

class Aria2AnswerTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        login(userOf(device.options().sessionId, device.options().serial));
    }

    void answerWith(HttpMethod method, const std::string& path, DeviceAnswer answer)
    {
        // The handler owns a copy of the answer, so the route can outlive this call and gives the
        // same answer to each request.
        device.addRoute(method, PathPattern::exact(FakeDevice::apiPath(path)),
            [answer](const DeviceRequest&) { return answer; });
    }
};

TEST_F(Aria2AnswerTest, ListCarriesItsTasksAndCounters)
{
    // totalLength arrives as text, "1048576", and must be read as the number 1048576. The second
    // task leaves out its sizes and speeds to show what missing fields become.
    answerWith(HttpMethod::get, "/aria2/getList", DeviceEnvelope::success(Json {
        {"total", 2},
        {"list", {{{"gid", "a1"}, {"status", "active"}, {"totalLength", "1048576"}}, {{"gid", "b2"}, {"status", "waiting"}}}},
        {"result", {{"numActive", 1}, {"numWaiting", 1}, {"numStoppedTotal", 7}}},
    }));

    const auto response = await(NasAria2::getAria2List(QStringLiteral("active")));

    EXPECT_TRUE(response.status);
    const QList<SdkAria2ListItem> tasks = response.data.list();
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(tasks[0].gid(), u"a1");
    EXPECT_EQ(tasks[0].totalLength(), 1048576);
    // A missing number reads as -1, which keeps "not reported" apart from a real speed of 0.
    EXPECT_EQ(tasks[1].downloadSpeed(), -1);
    EXPECT_EQ(response.data.result().numActive(), 1);
    EXPECT_EQ(response.data.result().numStoppedTotal(), 7);
}

TEST_F(Aria2AnswerTest, ListOfAnotherShapeIsEmpty)
{
    // The envelope is valid, but its data is a list where a map is expected. The call still
    // succeeds, with no tasks and with counters at -1.
    answerWith(HttpMethod::get, "/aria2/getList", DeviceEnvelope::success(Json::array({1, 2})));

    const auto response = await(NasAria2::getAria2List(QStringLiteral("stopped")));

    EXPECT_TRUE(response.status);
    EXPECT_TRUE(response.data.list().isEmpty());
    EXPECT_EQ(response.data.result().numActive(), -1);
}

TEST_F(Aria2AnswerTest, UnreadableListEnvelopeIsAFailedResult)
{
    // The status is the text "yes" instead of a boolean, so the envelope itself cannot be read.
    // That is a failure, unlike a readable envelope with odd data, and the task inside it must not
    // reach the caller.
    answerWith(HttpMethod::get, "/aria2/getList",
        DeviceAnswer {.body = R"({"status":"yes","msg":"","data":{"list":[{"gid":"a"}]}})"});

    const auto response = await(NasAria2::getAria2List(QStringLiteral("active")));

    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.msg, NasHttp::dataFormatErrorCode);
    EXPECT_TRUE(response.data.list().isEmpty());
}

TEST_F(Aria2AnswerTest, DeviceRefusalIsAFailedResult)
{
    // The envelope is readable but reports a refusal, whose message text err() turns into a
    // NasError value.
    answerWith(HttpMethod::get, "/aria2/getList", DeviceEnvelope::failure("MSG_DISK_WRITE_DISABLE"));

    const auto response = await(NasAria2::getAria2List(QStringLiteral("active")));

    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.err(), NasError::diskWriteDisable);
}

TEST_F(Aria2AnswerTest, TransportFailureIsAFailedResult)
{
    // Stopping the device first leaves nothing to answer the request. The call must report this
    // through its result; an exception would escape await() and fail the test.
    device.stop();

    const auto response = await(NasAria2::getAria2List(QStringLiteral("active")));

    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.err(), NasError::networkError);
    EXPECT_TRUE(response.data.list().isEmpty());
}

TEST_F(Aria2AnswerTest, CreateTasksKeepsTheMapResultsInOrder)
{
    // Three elements go in and two come out: the 3 is dropped and the maps close up in order. The
    // app list differs, keeping such an element as an empty item, so positions here need not match
    // those of the device's list.
    answerWith(HttpMethod::post, "/aria2/createTasks", DeviceEnvelope::success(Json::array({
        Json {{"id", "t1"}},
        3,
        Json {{"id", ""}, {"error", {{"code", 1}, {"message", "not downloadable"}}}},
    })));

    const auto response = await(NasAria2::createTasks(QStringLiteral("U1000"), {QStringLiteral("a"), QStringLiteral("b")}));

    ASSERT_EQ(response.data.size(), 2);
    EXPECT_EQ(response.data[0].id(), u"t1");
    // A result without an error entry must not count as a refused link; the one carrying code 1
    // and its message must.
    EXPECT_FALSE(response.data[0].error().isRefusedLink());
    EXPECT_TRUE(response.data[1].error().isRefusedLink());
}

TEST_F(Aria2AnswerTest, CreateTasksOfAMapGivesNoResults)
{
    // A single map is not taken as a list of one, so its id is not picked up, though the call
    // still succeeds.
    answerWith(HttpMethod::post, "/aria2/createTasks", DeviceEnvelope::success(Json {{"id", "t1"}}));

    const auto response = await(NasAria2::createTasks(QStringLiteral("U1000"), {QStringLiteral("a")}));

    EXPECT_TRUE(response.status);
    EXPECT_TRUE(response.data.isEmpty());
}

TEST_F(Aria2AnswerTest, RecordsOfOtherShapesAreEmpty)
{
    // Both answers are successes with unusable data: a list for the retry and the bare text "x"
    // for the creation. The records come back empty.
    answerWith(HttpMethod::post, "/aria2/retryDownloadTask", DeviceEnvelope::success(Json::array({1})));
    answerWith(HttpMethod::post, "/aria2/createPikPakTasks",
        DeviceAnswer {.body = DeviceEnvelope::text(DeviceEnvelope::make(true, "task already created", "x"))});

    const auto retried = await(NasAria2::retryDownloadTask(QStringLiteral("U1000"), QStringLiteral("g")));
    const auto created = await(NasAria2::createPikpakTask(QStringLiteral("U1000"), {.dlink = QStringLiteral("magnet:?x")}));

    EXPECT_TRUE(retried.status);
    EXPECT_EQ(retried.data.taskId(), u"");
    EXPECT_TRUE(created.status);
    // The device's message survives even though the data beside it could not be used.
    EXPECT_EQ(created.msg, u"task already created");
    EXPECT_TRUE(created.data.json().empty());
}

TEST_F(Aria2AnswerTest, AnswersAreReadOnAPoolThread)
{
    answerWith(HttpMethod::get, "/aria2/getList", DeviceEnvelope::success(Json {{"total", 0}}));
    // Taken before the request, so the mapper has the calling thread to compare with.
    QThread* const workerThread = QThread::currentThread();
    // Starts as true, so the test also fails if the mapper is not run at all. It is atomic because
    // the mapper writes it from another thread.
    std::atomic<bool> readOnWorker {true};
    // The mapper holds a reference to a local, which stays valid because await() below returns
    // only after the mapped data is there.
    const auto mapper = [workerThread, &readOnWorker](const Json& data) {
        readOnWorker = QThread::currentThread() == workerThread;
        return JsonText::textOf(data);
    };
    NasRequest request = requestFor(QStringLiteral("/aria2/getList"));

    const auto response = await(OffThreadEnvelope::request(std::move(request), mapper));

    EXPECT_TRUE(response.status);
    // The mapper's text arrives as the response data, so what was mapped off the thread is what
    // the caller gets.
    EXPECT_EQ(response.data, JsonText::textOf(Json {{"total", 0}}));
    EXPECT_FALSE(readOnWorker);
}

} // namespace

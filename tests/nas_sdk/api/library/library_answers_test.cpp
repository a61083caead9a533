// How the search, recycle-bin, task, share and USB facades read their answers, and what of a
// caller's values reaches the device.
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/library/nas_es.h"
#include "nas_sdk/api/library/nas_share.h"
#include "nas_sdk/api/library/nas_task.h"
#include "nas_sdk/api/library/nas_usb.h"

namespace {

using namespace network_test;

// Checks the library facades from both ends: how the answer of a fake device becomes result
// values, and how a caller's text becomes a request. A reading test registers a route through
// `answer`, awaits the facade call and inspects the returned envelope, where `status` and `data`
// are judged separately because data of the wrong shape can still come with a true status. A
// request test calls the facade first and then takes what the device recorded through
// `onlyRequest`. That helper expects exactly one recorded request, so a test making several calls
// clears the record between them.
class LibraryAnswers : public NetworkTest {
protected:
    // The device answers `path` with a success envelope around `data`.
    void answer(const std::string& path, Json data)
    {
        // The data is captured by value because the handler runs later, when a request arrives and
        // the parameter of `answer` is gone.
        const RouteHandler handler = [data](const DeviceRequest&) { return DeviceEnvelope::success(data); };
        // Both methods get the route, so a test names only the path and does not depend on whether
        // the facade uses GET or POST.
        for (const HttpMethod method : {HttpMethod::get, HttpMethod::post}) {
            device.addRoute(method, PathPattern::exact("/orvanas" + path), handler, RouteOptions {RouteAccess::open});
        }
    }

    // Returns the one recorded request. With none recorded, the size check has already failed the
    // test, and the empty record keeps `front()` from being called on an empty list, so the
    // caller's comparisons still run.
    RecordedRequest onlyRequest() const
    {
        const auto received = device.requests();
        EXPECT_EQ(received.size(), 1U);
        return received.empty() ? RecordedRequest {} : received.front();
    }
};

TEST_F(LibraryAnswers, ListsAreReadFromListDataOnly)
{
    // The array sits one level too deep here, under a `list` member of the data. The share list
    // does not look for it there: the call succeeds with no items.
    answer("/share/getShareList", Json {{"list", Json::array({Json {{"name", "films"}}})}});
    const auto fromObject = await(NasShare::getShareFileList(0, 20));
    EXPECT_TRUE(fromObject.status);
    EXPECT_TRUE(fromObject.data.isEmpty());

    // The same path is answered a second time, now with the array as the data itself. Its second
    // element, the number 3, is not an object and is dropped, so one item is left of two elements.
    answer("/share/getShareList", Json::array({Json {{"name", "films"}, {"absolute_path", "/a/films"}}, 3}));
    const auto fromList = await(NasShare::getShareFileList(0, 20));
    ASSERT_EQ(fromList.data.size(), 1);
    EXPECT_EQ(fromList.data.front().fileName(), QStringLiteral("films"));
    EXPECT_EQ(fromList.data.front().absolute_path(), QStringLiteral("/a/films"));

    // Three elements, of which only the first is an object. The string and the null are skipped
    // without failing the call or leaving empty tasks in the list.
    answer("/task/getOperationTaskList", Json::array({Json {{"task_id", "t1"}, {"type", "COPY"}}, "t2", nullptr}));
    const auto tasks = await(NasTask::getOperationTaskList());
    ASSERT_EQ(tasks.data.size(), 1);
    EXPECT_EQ(tasks.data.front().taskId(), QStringLiteral("t1"));
    EXPECT_EQ(tasks.data.front().type(), QStringLiteral("COPY"));
}

TEST_F(LibraryAnswers, RecordsOfNonObjectDataAreEmpty)
{
    // A call returning one record needs an object as data. From an array it gives an empty record
    // and keeps the true status of the envelope.
    answer("/usb/getUSBInfo", Json::array({1, 2}));
    const auto usb = await(NasUsb::getFileUsbInfo());
    EXPECT_TRUE(usb.status);
    EXPECT_TRUE(usb.data.json().empty());

    answer("/task/getTempTaskDetail", "busy");
    const auto detail = await(NasTask::getTempTaskDetail(QStringLiteral("t1")));
    EXPECT_TRUE(detail.status);
    EXPECT_EQ(detail.data.taskId(), QString());
    // A missing number reads as -1 here rather than 0, so a caller can tell "not given" from a
    // real count of zero.
    EXPECT_EQ(detail.data.finished(), -1);
}

TEST_F(LibraryAnswers, SearchHitsArePagedListItems)
{
    // Unlike the share list, search data is an object with `total` beside `list`. The total is
    // taken as the device states it, 51, and is not recounted from the single usable hit; the 9 in
    // the list is skipped.
    answer("/es/file", Json {{"total", 51}, {"list", Json::array({Json {{"file_name", "cat.jpg"}}, 9})}});

    const auto hits = await(NasES::file(QStringLiteral("cat"), 0));

    EXPECT_EQ(hits.data.total(), 51);
    const QList<SdkSearchFileItem> items = hits.data.list();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front().fileName(), QStringLiteral("cat.jpg"));
}

TEST_F(LibraryAnswers, DeviceFailuresComeBackAsValues)
{
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/task/cancelTempTask"),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_TASK_NOT_FOUND", 500); },
        RouteOptions {RouteAccess::open});

    const SdkDummyResponse cancelled = await(NasTask::cancelTask(QStringLiteral("t9")));

    EXPECT_FALSE(cancelled.status);
    EXPECT_EQ(cancelled.msg, QStringLiteral("MSG_TASK_NOT_FOUND"));
}

TEST_F(LibraryAnswers, CallerValuesStayInsideTheirQueryEntryOrBody)
{
    // Signing in gives the request a real `sid` and `nas`, so a forged `sid` in the caller's text
    // has something to collide with.
    login(userOf(QStringLiteral("S-real"), QStringLiteral("SN-real")));
    // Each part would change the request if pasted in unescaped: `../` the path, `?` and `&` the
    // query entries, and `#` would cut off the rest.
    const QString hostile = QStringLiteral("../../user/delete?uname=admin&sid=forged#frag");

    await(NasTask::getTempTaskDetail(hostile));
    RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.path, "/orvanas/task/getTempTaskDetail");
    // Comparing the whole list of pairs shows that the text arrived as one value of `task`, that
    // no `uname` entry appeared, and that the only `sid` entry is the session's own.
    EXPECT_EQ(request.query,
        (RecordedRequest::Pairs {{"task", hostile.toStdString()}, {"sid", "S-real"}, {"nas", "SN-real"}}))
        << request.target;

    // Without clearing, the next `onlyRequest` would count the earlier call too and fail on two
    // requests.
    device.clearRequests();
    await(NasShare::addToShare(hostile));
    request = onlyRequest();
    EXPECT_EQ(request.path, "/orvanas/share/addToShare");
    EXPECT_EQ(request.jsonBody(), (Json {{"path", hostile.toStdString()}}));

    device.clearRequests();
    await(NasES::file(hostile, 0));
    request = onlyRequest();
    EXPECT_EQ(request.path, "/orvanas/es/file");
    EXPECT_EQ(request.queryValue("q"), hostile.toStdString());
    EXPECT_EQ(request.queryValue("sid"), "S-real");
}

TEST_F(LibraryAnswers, SearchAndTaskDetailAreLogged)
{
    answer("/task/getTempTaskDetail", Json {{"task_id", "t-77"}, {"progress", 40}, {"sid", "leaked-session"}});

    await(NasES::file(QStringLiteral("holiday"), 3));
    await(NasTask::getTempTaskDetail(QStringLiteral("t-77")));
    endWorker();

    const QString logged = loggedText();
    // The expected text stops after `size`, so fields logged after it may change without breaking
    // this test. The page is the caller's 3, while 50 is a value the caller did not pass.
    EXPECT_TRUE(logged.contains(QStringLiteral(R"(search param :{"format":"","page":3,"size":50,)")));
    // The answer's `sid` keeps its key in the log but has its value replaced by `***`; the other
    // fields stay readable.
    EXPECT_TRUE(logged.contains(QStringLiteral("{task_id: t-77, progress: 40, sid: ***}")));
    EXPECT_FALSE(logged.contains(QStringLiteral("leaked-session")));
}

} // namespace

// Each app-centre request sends one request of the device's shape, and reads its data.
#include "tests/nas_sdk/api/app_center/app_center_test_support.h"
#include "tests/support/request_shape.h"

#include "nas_sdk/api/app_center/remove_empty_values.h"

#include <functional>

namespace {

using namespace app_center_test;
using network_test::await;

// Sends a request and gives its status.
using Send = std::function<QCoro::Task<bool>()>;

// Reduces a call of any type to one coroutine giving only the status, so calls with different data
// types can share the Send signature.
template <class Call>
Send sending(Call call)
{
    // A coroutine lambda reaches its captures through the closure object, so the returned Send
    // must stay alive until its task has finished.
    return [call]() -> QCoro::Task<bool> {
        auto running = call.request();
        const auto response = co_await std::move(running);
        co_return response.status;
    };
}

class AppCenterRequestShapeTest : public request_shape::RequestShapeTest {};

TEST_P(AppCenterRequestShapeTest, SendsItsShape)
{
    expectTheRowsRequest();
}

// Sends the request of `call` and expects a success.
template <class Call>
std::function<void()> succeeding(Call call)
{
    // The temporary Send lives to the end of the full expression, which includes the blocking
    // await(), so the captured call outlasts the coroutine that uses it.
    return [call] { EXPECT_TRUE(await(sending(call)())); };
}

INSTANTIATE_TEST_SUITE_P(Calls, AppCenterRequestShapeTest,
    ::testing::Values(
        request_shape::ShapeCase {"GetAppList", succeeding(NasGetAppList(QStringLiteral("ovoffice"))), "GET",
            "/orvanas/thirdApp/getAppData", {{"appName", "ovoffice"}}, ""},
        request_shape::ShapeCase {"GetAppListWithoutName", succeeding(NasGetAppList(QString())), "GET",
            "/orvanas/thirdApp/getAppData", {}, ""},
        request_shape::ShapeCase {"AppStart", succeeding(NasAppStart(QStringLiteral("ovoffice"))), "POST",
            "/orvanas/thirdApp/startApp", {}, R"({"appName":"ovoffice"})"},
        request_shape::ShapeCase {"AppStartWithoutName", succeeding(NasAppStart(QString())), "POST",
            "/orvanas/thirdApp/startApp", {}, "{}"},
        request_shape::ShapeCase {"AppInstall", succeeding(NasAppInstall(QStringLiteral("ovoffice"))), "POST",
            "/orvanas/thirdApp/startInstall", {}, R"({"appName":"ovoffice"})"},
        request_shape::ShapeCase {"AppInstallWithoutNameStillSendsIt", succeeding(NasAppInstall(QString())), "POST",
            "/orvanas/thirdApp/startInstall", {}, R"({"appName":""})"},
        request_shape::ShapeCase {"AppDownload", succeeding(NasAppDownload(QStringLiteral("办公"))), "POST",
            "/orvanas/thirdApp/startDownload", {}, R"({"appName":"办公"})"},
        request_shape::ShapeCase {"AppDownloadWithoutName", succeeding(NasAppDownload(QString())), "POST",
            "/orvanas/thirdApp/startDownload", {}, "{}"}),
    request_shape::caseName);

class AppCenterRequestsTest : public AppCenterTest {};

TEST_F(AppCenterRequestsTest, AppNameCannotReachAnotherEndpointOrSession)
{
    // The name holds each character that could end a query value or move the path: & and = for a
    // new entry, # for a fragment, /../ for another endpoint, and ? for a second query.
    const QString name = QStringLiteral("x&sid=evil#frag/../../user/login?nas=1");

    await(NasGetAppList(name).request());

    const std::vector<RecordedRequest> requests = device.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests.front().path, "/orvanas/thirdApp/getAppData");
    // The whole name comes back as the one appName value, followed by the real sid and nas. Had it
    // been pasted in unescaped, "sid=evil" would show up as an entry of its own.
    EXPECT_EQ(requests.front().query,
        (RecordedRequest::Pairs {{"appName", name.toStdString()}, {"sid", device.options().sessionId.toStdString()},
            {"nas", device.options().serial.toStdString()}}));
}

TEST_F(AppCenterRequestsTest, PathOfTheDeviceAddressIsReplaced)
{
    // The address now carries a path of its own. The request must keep the host and port but none
    // of "/portal/entry".
    serverManager->setAddress(QUrl(device.baseUrl() + QStringLiteral("/portal/entry")));

    await(NasAppStart(QStringLiteral("ovoffice")).request());

    ASSERT_EQ(device.requestCount(), 1U);
    EXPECT_EQ(device.requests().front().path, "/orvanas/thirdApp/startApp");
}

TEST_F(AppCenterRequestsTest, AppListKeepsEveryElementInOrder)
{
    // The second element is the number 5, which cannot be read as an app. It must keep its place
    // instead of being dropped, so two elements in give two items out.
    answerWith(DeviceEnvelope::success(Json::array({Json {{"appName", "ovoffice"}, {"app_status", "running"},
        {"img_ok", true}, {"container_ok", true}}, 5})));

    const NasResponse<QList<SdkAppItem>> response = await(NasGetAppList(QStringLiteral("ovoffice")).request());

    EXPECT_TRUE(response.status);
    ASSERT_EQ(response.data.size(), 2);
    EXPECT_EQ(response.data[0].appName(), QStringLiteral("ovoffice"));
    EXPECT_TRUE(response.data[0].isInstalled());
    EXPECT_EQ(response.data[1].appName(), QString()) << "an element that is no map is an empty app";
}

TEST_F(AppCenterRequestsTest, NonListOrNonMapDataGivesEmptyValues)
{
    // A map where a list is expected gives an empty list.
    answerWith(DeviceEnvelope::success(Json {{"appName", "ovoffice"}}));
    EXPECT_TRUE(await(NasGetAppList(QStringLiteral("ovoffice")).request()).data.isEmpty());

    // The opposite mismatch: a list where start, download and install expect a map. The map inside
    // the list is not unpacked, so "running" must not appear. The answer stays set until it is
    // replaced, so it serves all three calls below.
    answerWith(DeviceEnvelope::success(Json::array({Json {{"app_status", "running"}}})));
    const auto started = await(NasAppStart(QStringLiteral("ovoffice")).request());
    // Data of the wrong shape does not turn the device's success into a failure; only the fields
    // come back empty.
    EXPECT_TRUE(started.status);
    EXPECT_EQ(started.data.appStatus(), QString());
    EXPECT_EQ(await(NasAppDownload(QStringLiteral("ovoffice")).request()).data.taskId(), QString());
    EXPECT_EQ(await(NasAppInstall(QStringLiteral("ovoffice")).request()).data.appStatus(), QString());
}

TEST_F(AppCenterRequestsTest, MapDataIsRead)
{
    // One map serves three calls, and each reads just the keys it knows: download takes task_id,
    // start takes app_status and install takes img_ok.
    answerWith(DeviceEnvelope::success(Json {{"task_id", "t-17"}, {"app_status", "running"}, {"img_ok", true}}));

    EXPECT_EQ(await(NasAppDownload(QStringLiteral("ovoffice")).request()).data.taskId(), QStringLiteral("t-17"));
    EXPECT_EQ(await(NasAppStart(QStringLiteral("ovoffice")).request()).data.appStatus(), QStringLiteral("running"));
    const auto installed = await(NasAppInstall(QStringLiteral("ovoffice")).request());
    EXPECT_TRUE(installed.data.imgOk());
    // The answer has no container_ok, and a missing flag reads as false.
    EXPECT_FALSE(installed.data.containerOk());
}

TEST(RemoveEmptyValues, DropsNullEmptyTextListAndMapOnly)
{
    // Keys a to d hold the four kinds of empty value that must go. Keys e to h look empty to a
    // loose test but must stay: zero, false, a single space and a list with one element.
    Json map {{"a", nullptr}, {"b", ""}, {"c", Json::array()}, {"d", Json::object()}, {"e", 0}, {"f", false}, {"g", " "},
        {"h", Json::array({1})}};

    const Json& result = removeEmptyValues(map);

    // Equal addresses show that the map is edited in place and handed back, not copied. A caller
    // that still needs the empty values has to copy the map first.
    EXPECT_EQ(&result, &map);
    EXPECT_EQ(map.dump(), R"({"e":0,"f":false,"g":" ","h":[1]})");
}

} // namespace

// Each offline-download call sends one request of the device's shape: method, path, query and
// body text, key order and JSON types included.
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/aria2/nas_aria2.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace network_test;

struct ShapeCase {
    const char* name;
    std::function<void()> call;
    std::string method;
    std::string path; // below the API base
    RecordedRequest::Pairs query; // before the session entries
    std::optional<std::string> body;
};

void PrintTo(const ShapeCase& shape, std::ostream* out)
{
    *out << shape.name;
}

std::string nameOf(const ::testing::TestParamInfo<ShapeCase>& info)
{
    return info.param.name;
}

const QString uname = QStringLiteral("U1000");
const QString gid = QStringLiteral("2089b05ecca3d829");

std::vector<ShapeCase> shapeCases()
{
    return {
        {"GetAria2ListWaiting", [] { await(NasAria2::getAria2List(QStringLiteral("waiting"))); }, "GET", "/aria2/getList",
            {{"page", "0"}, {"size", "9999"}, {"type", "waiting"}}, std::nullopt},
        {"CreateTasksOfOneLink",
            [] { await(NasAria2::createTasks(uname, {QStringLiteral("https://example.org/a.iso")})); }, "POST",
            "/aria2/createTasks", {}, R"({"uname":"U1000","uris":["https://example.org/a.iso"]})"},
        {"CreateTasksOfTwoLinks",
            [] { await(NasAria2::createTasks(uname, {QStringLiteral("ftp://h/a"), QStringLiteral("ftp://h/b")})); },
            "POST", "/aria2/createTasks", {}, R"({"uname":"U1000","uris":["ftp://h/a","ftp://h/b"]})"},
        {"CreatePikpakTaskOfMagnetLink",
            [] { await(NasAria2::createPikpakTask(uname, {.dlink = QStringLiteral("magnet:?xt=urn:btih:abc")})); },
            "POST", "/aria2/createPikPakTasks", {}, R"({"uname":"U1000","dlink":"magnet:?xt=urn:btih:abc","force":false})"},
        {"CreatePikpakTaskOfTorrentForced",
            [] {
                await(NasAria2::createPikpakTask(uname, {.torrentsBase64 = QStringLiteral("ZDg6YW5ub3VuY2U="), .force = true}));
            },
            "POST", "/aria2/createPikPakTasks", {}, R"({"uname":"U1000","torrents_base64":"ZDg6YW5ub3VuY2U=","force":true})"},
        {"CreatePikpakTaskOfNoSource", [] { await(NasAria2::createPikpakTask(uname, {})); }, "POST",
            "/aria2/createPikPakTasks", {}, R"({"uname":"U1000","force":false})"},
        {"RetryDownloadTask", [] { await(NasAria2::retryDownloadTask(uname, gid)); }, "POST", "/aria2/retryDownloadTask",
            {}, R"({"uname":"U1000","gid":"2089b05ecca3d829"})"},
        {"Pause", [] { await(NasAria2::pause(gid)); }, "GET", "/aria2/pause", {{"gid", gid.toStdString()}}, std::nullopt},
        {"Unpause", [] { await(NasAria2::unpause(gid)); }, "GET", "/aria2/unpause", {{"gid", gid.toStdString()}},
            std::nullopt},
        {"Remove", [] { await(NasAria2::remove(gid)); }, "GET", "/aria2/remove", {{"gid", gid.toStdString()}},
            std::nullopt},
        {"RemoveDownloadResult", [] { await(NasAria2::removeDownloadResult(gid)); }, "GET",
            "/aria2/removeDownloadResult", {{"gid", gid.toStdString()}}, std::nullopt},
        {"GidIsOneQueryValue", [] { await(NasAria2::pause(QStringLiteral("a&type=x#y"))); }, "GET", "/aria2/pause",
            {{"gid", "a&type=x#y"}}, std::nullopt},
        {"PauseAll", [] { await(NasAria2::pauseAll()); }, "GET", "/aria2/pauseAll", {}, std::nullopt},
        {"UnpauseAll", [] { await(NasAria2::unpauseAll()); }, "GET", "/aria2/unpauseAll", {}, std::nullopt},
        {"PurgeDownloadResult", [] { await(NasAria2::purgeDownloadResult()); }, "GET", "/aria2/purgeDownloadResult", {},
            std::nullopt},
    };
}

class Aria2RequestShapeTest : public NetworkTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        login(userOf(device.options().sessionId, device.options().serial));
        device.addRoute(HttpMethod::get, PathPattern::under("/orvanas/aria2"), answer);
        device.addRoute(HttpMethod::post, PathPattern::under("/orvanas/aria2"), answer);
    }

    static DeviceAnswer answer(const DeviceRequest&) { return DeviceEnvelope::success(Json::object()); }
};

TEST_P(Aria2RequestShapeTest, SendsTheDevicesShape)
{
    const ShapeCase& shape = GetParam();

    shape.call();

    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    const RecordedRequest& request = received.front();
    EXPECT_EQ(request.method, shape.method);
    EXPECT_EQ(request.path, FakeDevice::apiPath(shape.path));
    RecordedRequest::Pairs query = shape.query;
    query.emplace_back("sid", device.options().sessionId.toStdString());
    query.emplace_back("nas", device.options().serial.toStdString());
    EXPECT_EQ(request.query, query);
    if (shape.body) {
        EXPECT_EQ(request.body, *shape.body);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    } else {
        EXPECT_EQ(request.body, "");
        EXPECT_EQ(request.header("Content-Type"), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, Aria2RequestShapeTest, ::testing::ValuesIn(shapeCases()), nameOf);

} // namespace

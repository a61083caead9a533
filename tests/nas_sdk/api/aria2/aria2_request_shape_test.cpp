// Each offline-download call sends one request of the device's shape: method, path, query and
// body text, key order and JSON types included.
#include "tests/support/request_shape.h"

#include "nas_sdk/api/aria2/nas_aria2.h"

#include <vector>

namespace {

using namespace network_test;
using namespace request_shape;

// At namespace scope, so the senders below can use both values without capturing them.
const QString uname = QStringLiteral("U1000");
const QString gid = QStringLiteral("2089b05ecca3d829");

// Builds the table of rows. Each sender is only stored here, and its request goes out when the
// test for that row runs it, by which time the fixture is up.
std::vector<ShapeCase> shapeCases()
{
    // The list row shows that the call adds page 0 and size 9999 to the type it was given. The
    // bodies are raw text, so changing the order of keys fails a row even when the JSON means the
    // same. The row whose gid is "a&type=x#y" expects it back as a single query value, with no
    // extra "type" entry and nothing cut off at the #.
    return {
        {"GetAria2ListWaiting", [] { await(NasAria2::getAria2List(QStringLiteral("waiting"))); }, "GET", "/orvanas/aria2/getList",
            {{"page", "0"}, {"size", "9999"}, {"type", "waiting"}}, std::nullopt},
        {"CreateTasksOfOneLink",
            [] { await(NasAria2::createTasks(uname, {QStringLiteral("https://example.org/a.iso")})); }, "POST",
            "/orvanas/aria2/createTasks", {}, R"({"uname":"U1000","uris":["https://example.org/a.iso"]})"},
        {"CreateTasksOfTwoLinks",
            [] { await(NasAria2::createTasks(uname, {QStringLiteral("ftp://h/a"), QStringLiteral("ftp://h/b")})); },
            "POST", "/orvanas/aria2/createTasks", {}, R"({"uname":"U1000","uris":["ftp://h/a","ftp://h/b"]})"},
        {"CreatePikpakTaskOfMagnetLink",
            [] { await(NasAria2::createPikpakTask(uname, {.dlink = QStringLiteral("magnet:?xt=urn:btih:abc")})); },
            "POST", "/orvanas/aria2/createPikPakTasks", {}, R"({"uname":"U1000","dlink":"magnet:?xt=urn:btih:abc","force":false})"},
        {"CreatePikpakTaskOfTorrentForced",
            [] {
                // A torrent goes out under torrents_base64, with no dlink key beside it. In the
                // row with no source both keys are absent instead of empty, while force is written
                // in all three rows, as false when it is not set.
                await(NasAria2::createPikpakTask(uname, {.torrentsBase64 = QStringLiteral("ZDg6YW5ub3VuY2U="), .force = true}));
            },
            "POST", "/orvanas/aria2/createPikPakTasks", {}, R"({"uname":"U1000","torrents_base64":"ZDg6YW5ub3VuY2U=","force":true})"},
        {"CreatePikpakTaskOfNoSource", [] { await(NasAria2::createPikpakTask(uname, {})); }, "POST",
            "/orvanas/aria2/createPikPakTasks", {}, R"({"uname":"U1000","force":false})"},
        {"RetryDownloadTask", [] { await(NasAria2::retryDownloadTask(uname, gid)); }, "POST", "/orvanas/aria2/retryDownloadTask",
            {}, R"({"uname":"U1000","gid":"2089b05ecca3d829"})"},
        {"Pause", [] { await(NasAria2::pause(gid)); }, "GET", "/orvanas/aria2/pause", {{"gid", gid.toStdString()}}, std::nullopt},
        {"Unpause", [] { await(NasAria2::unpause(gid)); }, "GET", "/orvanas/aria2/unpause", {{"gid", gid.toStdString()}},
            std::nullopt},
        {"Remove", [] { await(NasAria2::remove(gid)); }, "GET", "/orvanas/aria2/remove", {{"gid", gid.toStdString()}},
            std::nullopt},
        {"RemoveDownloadResult", [] { await(NasAria2::removeDownloadResult(gid)); }, "GET",
            "/orvanas/aria2/removeDownloadResult", {{"gid", gid.toStdString()}}, std::nullopt},
        {"GidIsOneQueryValue", [] { await(NasAria2::pause(QStringLiteral("a&type=x#y"))); }, "GET", "/orvanas/aria2/pause",
            {{"gid", "a&type=x#y"}}, std::nullopt},
        {"PauseAll", [] { await(NasAria2::pauseAll()); }, "GET", "/orvanas/aria2/pauseAll", {}, std::nullopt},
        {"UnpauseAll", [] { await(NasAria2::unpauseAll()); }, "GET", "/orvanas/aria2/unpauseAll", {}, std::nullopt},
        {"PurgeDownloadResult", [] { await(NasAria2::purgeDownloadResult()); }, "GET", "/orvanas/aria2/purgeDownloadResult", {},
            std::nullopt},
    };
}

// Has a name of its own because GoogleTest ties TEST_P to INSTANTIATE_TEST_SUITE_P through the
// class name.
class Aria2RequestShapeTest : public RequestShapeTest {};

TEST_P(Aria2RequestShapeTest, SendsTheDevicesShape)
{
    expectTheRowsRequest();
}

// caseName supplies the test names, which GoogleTest requires to be unique within the suite and
// made of letters, digits and underscores. A new row therefore needs a name of that form that no
// other row has.
INSTANTIATE_TEST_SUITE_P(Calls, Aria2RequestShapeTest, ::testing::ValuesIn(shapeCases()), caseName);

} // namespace

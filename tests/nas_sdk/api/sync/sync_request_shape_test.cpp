// Each sync and chat-assistant call sends one request of the device's shape: method, path,
// query and body text, key order and JSON types included.
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/sync/nas_sync.h"
#include "nas_sdk/api/sync/nas_wx_robot.h"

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
    std::string target; // path below the API base as sent, still encoded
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

const QString folderId = QStringLiteral("bdwkl-3zuu7");

QList<SyncFolderItem> twoFolders()
{
    return {SyncFolderItem::create(QStringLiteral("f1"), QStringLiteral("/disk0/a"), QStringLiteral("RO1"), QStringLiteral("RW1")),
        SyncFolderItem::create(QStringLiteral("f2"), QStringLiteral("/disk1/b"), QStringLiteral("RO2"), QStringLiteral("RW2"))};
}

std::vector<ShapeCase> shapeCases()
{
    const std::string api = "/verysync/rest/localapi";
    return {
        {"GetVerySyncFolders", [] { await(NasSync::getVerySyncFolders()); }, "GET", api + "/config/folders", {}, std::nullopt},
        {"GetVerySyncSummary", [] { await(NasSync::getVerySyncSummary()); }, "GET", api + "/folders/summary", {},
            std::nullopt},
        {"GetVerySyncProgressData", [] { await(NasSync::getVerySyncProgressData()); }, "GET", api + "/stats/folder", {},
            std::nullopt},
        {"GetGlobalEventsList", [] { await(NasSync::getGlobalEventsList()); }, "GET", api + "/events",
            {{"since", "0"}, {"limit", "30"}, {"timeout", "30"}}, std::nullopt},
        {"GetVerySyncSystemConnections", [] { await(NasSync::getVerySyncSystemConnections()); }, "GET",
            api + "/system/connections", {}, std::nullopt},
        {"GetVerySyncOtherSystemConnections", [] { await(NasSync::getVerySyncOtherSystemConnections(folderId)); }, "GET",
            api + "/folder/completion", {{"folder", folderId.toStdString()}}, std::nullopt},
        {"FolderOfTheQueryIsOneValue",
            [] { await(NasSync::getVerySyncOtherSystemConnections(QStringLiteral("../x?y&since=1"))); }, "GET",
            api + "/folder/completion", {{"folder", "../x?y&since=1"}}, std::nullopt},
        {"UpdateSyncFolderPaused", [] { await(NasSync::updateSyncFolder(folderId, true)); }, "PATCH",
            api + "/config/folders/" + folderId.toStdString(), {}, R"({"paused":true})"},
        {"UpdateSyncFolderResumed", [] { await(NasSync::updateSyncFolder(folderId, false)); }, "PATCH",
            api + "/config/folders/" + folderId.toStdString(), {}, R"({"paused":false})"},
        {"DeleteSyncFoldersWithoutBody", [] { await(NasSync::deleteSyncFolders(folderId)); }, "DELETE",
            api + "/config/folders/" + folderId.toStdString(), {}, std::nullopt},
        {"FolderIdWithQueryAndFragmentMarksStaysInItsPath",
            [] { await(NasSync::deleteSyncFolders(QStringLiteral("a?b#c%d"))); }, "DELETE",
            api + "/config/folders/a%3Fb%23c%25d", {}, std::nullopt},
        {"CreateSyncFoldersListOfTwo", [] { await(NasSync::createSyncFoldersList(twoFolders(), QStringLiteral("from"))); },
            "PUT", api + "/config/folders", {{"fromto", "from"}},
            R"([{"id":"f1","path":"/disk0/a","paused":false,"readOnlySecret":"RO1","readWriteSecret":"RW1","selectiveEnabled":false},)"
            R"({"id":"f2","path":"/disk1/b","paused":false,"readOnlySecret":"RO2","readWriteSecret":"RW2","selectiveEnabled":false}])"},
        {"CreateSyncFoldersListOfNone", [] { await(NasSync::createSyncFoldersList({}, QStringLiteral("to"))); }, "PUT",
            api + "/config/folders", {{"fromto", "to"}}, "[]"},
        {"CreateSecret", [] { await(NasSync::createSecret()); }, "GET", api + "/secret", {}, std::nullopt},
        {"CheckSecret", [] { await(NasSync::checkSecret(QStringLiteral("A+B/C=="))); }, "GET", api + "/secret/check",
            {{"key", "A+B/C=="}}, std::nullopt},
        {"GetWxMsgListFirstPage", [] { await(NasWxRobot::getWxMsgList(0, 30)); }, "GET", "/zuvevo/getList",
            {{"page", "0"}, {"size", "30"}, {"type", "all"}}, std::nullopt},
        {"GetWxMsgListEverything", [] { await(NasWxRobot::getWxMsgList(0, 99999)); }, "GET", "/zuvevo/getList",
            {{"page", "0"}, {"size", "99999"}, {"type", "all"}}, std::nullopt},
        {"RemoveMsgWithNumbers", [] { await(NasWxRobot::removeMsg({5, 9})); }, "POST", "/zuvevo/removeMsg", {},
            R"({"msg_idL":[5,9]})"},
        {"RemoveMsgOfNone", [] { await(NasWxRobot::removeMsg({})); }, "POST", "/zuvevo/removeMsg", {},
            R"({"msg_idL":[]})"},
    };
}

class SyncRequestShapeTest : public NetworkTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        login(userOf(device.options().sessionId, device.options().serial));
        for (const HttpMethod method : {HttpMethod::get, HttpMethod::post, HttpMethod::put, HttpMethod::patch, HttpMethod::del}) {
            device.addRoute(method, PathPattern::under("/orvanas"), answer);
        }
    }

    static DeviceAnswer answer(const DeviceRequest&) { return DeviceEnvelope::success(Json::object()); }
};

TEST_P(SyncRequestShapeTest, SendsTheDevicesShape)
{
    const ShapeCase& shape = GetParam();

    shape.call();

    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    const RecordedRequest& request = received.front();
    EXPECT_EQ(request.method, shape.method);
    EXPECT_EQ(request.target.substr(0, request.target.find('?')), FakeDevice::apiPath(shape.target));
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

INSTANTIATE_TEST_SUITE_P(Calls, SyncRequestShapeTest, ::testing::ValuesIn(shapeCases()), nameOf);

} // namespace

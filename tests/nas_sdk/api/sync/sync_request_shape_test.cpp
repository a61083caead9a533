// Each sync and chat-assistant call sends one request of the device's shape: method, path,
// query and body text, key order and JSON types included.
#include "tests/support/request_shape.h"

#include "nas_sdk/api/sync/nas_sync.h"
#include "nas_sdk/api/sync/nas_wx_robot.h"

#include <vector>

namespace {

using namespace network_test;
using namespace request_shape;

// A table of rows drives one parameterised test. Each row pairs a lambda that makes a single call
// with the method, path, query and body the device should record. The fixture's shared check runs
// the row and compares the two. A row ending in std::nullopt expects no body, which is different
// from an empty list sent as "[]".
const QString folderId = QStringLiteral("bdwkl-3zuu7");

// Every id, path and key differs between the two folders, so swapped fields or a changed order
// would show in the body text.
QList<SyncFolderItem> twoFolders()
{
    return {SyncFolderItem::create(QStringLiteral("f1"), QStringLiteral("/disk0/a"), QStringLiteral("RO1"), QStringLiteral("RW1")),
        SyncFolderItem::create(QStringLiteral("f2"), QStringLiteral("/disk1/b"), QStringLiteral("RO2"), QStringLiteral("RW2"))};
}

// Paths are written as sent and query values as decoded. The id "a?b#c%d" is therefore expected as
// "a%3Fb%23c%25d", while the key "A+B/C==" stands unchanged in its pair. Paused and
// selectiveEnabled appear as false in the folder bodies although twoFolders sets neither.
std::vector<ShapeCase> shapeCases()
{
    // The helper adds the device's "/orvanas" prefix, which the chat-assistant rows spell out
    // themselves.
    const std::string api = FakeDevice::apiPath("/verysync/rest/localapi");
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
        {"GetWxMsgListFirstPage", [] { await(NasWxRobot::getWxMsgList(0, 30)); }, "GET", "/orvanas/zuvevo/getList",
            {{"page", "0"}, {"size", "30"}, {"type", "all"}}, std::nullopt},
        {"GetWxMsgListEverything", [] { await(NasWxRobot::getWxMsgList(0, 99999)); }, "GET", "/orvanas/zuvevo/getList",
            {{"page", "0"}, {"size", "99999"}, {"type", "all"}}, std::nullopt},
        {"RemoveMsgWithNumbers", [] { await(NasWxRobot::removeMsg({5, 9})); }, "POST", "/orvanas/zuvevo/removeMsg", {},
            R"({"msg_idL":[5,9]})"},
        {"RemoveMsgOfNone", [] { await(NasWxRobot::removeMsg({})); }, "POST", "/orvanas/zuvevo/removeMsg", {},
            R"({"msg_idL":[]})"},
    };
}

// Adds no behaviour. The separate type gives these rows a suite of their own, so they are not run
// for other users of the shared fixture.
class SyncRequestShapeTest : public RequestShapeTest {};

TEST_P(SyncRequestShapeTest, SendsTheDevicesShape)
{
    // The row's lambda has not run before this point, so the helper both makes the call and
    // compares what was received.
    expectTheRowsRequest();
}

// GoogleTest reads the table while registering tests, before any fixture exists, so a row cannot
// hold values taken from a running fake device. Row names become part of the test names and must
// be unique, with only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Calls, SyncRequestShapeTest, ::testing::ValuesIn(shapeCases()), caseName);

} // namespace

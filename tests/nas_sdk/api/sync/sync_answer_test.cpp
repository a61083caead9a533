// What the sync and chat-assistant calls make of the device's answers, where a caller's folder
// id may send them, and what their log lines keep of the sync keys.
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/sync/nas_sync.h"
#include "nas_sdk/api/sync/nas_wx_robot.h"

namespace {

using namespace network_test;

// Each test registers canned answers on the fake device, awaits NasSync or NasWxRobot calls, and
// checks the typed result, the recorded requests or the log text. Routes have to be in place
// before the call they answer. The sync routes share this prefix, while the chat-assistant route
// has its own. SetUp has already logged a user in, so a test body begins with its routes.
const std::string api = "/verysync/rest/localapi";

class SyncAnswerTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        // The session id and serial come from the fake device's own options, so the logged-in user
        // belongs to this device.
        login(userOf(device.options().sessionId, device.options().serial));
    }

    // The path is given without the device's common prefix. The pattern also matches deeper paths,
    // which is how a route for "/config/folders" answers a call that appends a folder id.
    void answerWith(HttpMethod method, const std::string& path, DeviceAnswer answer)
    {
        // The answer is captured by value because the route is used after this function has
        // returned.
        device.addRoute(method, PathPattern::under(FakeDevice::apiPath(path)),
            [answer](const DeviceRequest&) { return answer; });
    }
    // The data may have any JSON shape, so a wrongly shaped answer still arrives in a success
    // envelope.
    void answerGet(const std::string& path, const Json& data)
    {
        answerWith(HttpMethod::get, path, DeviceEnvelope::success(data));
    }
};

TEST_F(SyncAnswerTest, FolderIdThatIsNoSinglePathSegmentIsRefusedUnsent)
{
    // With every method here answered successfully, a request that did go out would give a true
    // status instead of failing for lack of a route.
    for (const HttpMethod method : {HttpMethod::get, HttpMethod::post, HttpMethod::put, HttpMethod::patch, HttpMethod::del}) {
        answerWith(method, "/", DeviceEnvelope::success(Json::object()));
    }
    // Appended to "/config/folders/", the last id would resolve to "/config/user/logout" and ".."
    // to "/config". The null id would leave the bare collection path.
    const QString ids[] = {QStringLiteral("../x?y"), QStringLiteral(".."), QStringLiteral("."), QString(),
        QStringLiteral("a/b"), QStringLiteral("a/../../user/logout")};
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        const auto updated = await(NasSync::updateSyncFolder(id, true));
        const auto deleted = await(NasSync::deleteSyncFolders(id));
        EXPECT_FALSE(updated.status);
        EXPECT_EQ(updated.err(), NasError::parameterInvalid);
        EXPECT_FALSE(deleted.status);
        EXPECT_EQ(deleted.err(), NasError::parameterInvalid);
    }
    // Checked once after the loop, so it covers all twelve calls, two for each of the six ids.
    EXPECT_EQ(device.requestCount(), 0U);
}

// Dots are refused only as a whole segment. Inside a longer id they pass, and "?" and "#" are
// percent-encoded.
TEST_F(SyncAnswerTest, FolderIdWithDotsAndMarksStaysInItsEndpoint)
{
    answerWith(HttpMethod::patch, api + "/config/folders", DeviceEnvelope::success(Json::object()));

    const auto updated = await(NasSync::updateSyncFolder(QStringLiteral("..x?y#z"), false));

    EXPECT_TRUE(updated.status);
    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().path, FakeDevice::apiPath(api + "/config/folders/..x?y#z"));
    // The target is the undecoded form. Had the "?" of the id been sent raw, the cut would leave a
    // path ending in "..x" and the comparison would fail.
    EXPECT_EQ(received.front().target.substr(0, received.front().target.find('?')),
        FakeDevice::apiPath(api + "/config/folders/..x%3Fy%23z"));
}

TEST_F(SyncAnswerTest, FolderListKeepsEveryElement)
{
    answerGet(api + "/config/folders", Json::array({Json {{"id", "f1"}, {"paused", true}}, "x"}));

    const auto response = await(NasSync::getVerySyncFolders());

    ASSERT_EQ(response.data.size(), 2);
    EXPECT_EQ(response.data[0].id(), u"f1");
    EXPECT_TRUE(response.data[0].paused());
    // The string element becomes a record with an empty id instead of being dropped, so positions
    // still match the answer.
    EXPECT_EQ(response.data[1].id(), u"");
}

TEST_F(SyncAnswerTest, ListsOfAnotherShapeAreEmpty)
{
    answerGet(api + "/config/folders", Json {{"id", "f1"}});
    answerGet(api + "/events", Json {{"id", 1}});
    // Here the mismatch is reversed: a bare array arrives where an object holding "list" is
    // expected, and the call still succeeds.
    answerGet("/zuvevo/getList", Json::array({Json {{"itemid", 5}}}));

    EXPECT_TRUE(await(NasSync::getVerySyncFolders()).data.isEmpty());
    EXPECT_TRUE(await(NasSync::getGlobalEventsList()).data.isEmpty());
    const auto messages = await(NasWxRobot::getWxMsgList(0, 30));
    EXPECT_TRUE(messages.status);
    EXPECT_TRUE(messages.data.list().isEmpty());
}

TEST_F(SyncAnswerTest, KeyedAnswersGiveOneRecordPerKeyInOrder)
{
    // The key becomes the record's id. "zz-2" is put before "aa-1" so that sorting the keys
    // anywhere on the way would break the test.
    answerGet(api + "/folders/summary", Json {{"zz-2", {{"state", "idle"}}}, {"aa-1", {{"state", "syncing"}}}});
    // The value of "f2" is no object, yet its key still yields a record.
    answerGet(api + "/stats/folder", Json {{"f1", {{"totalOutgoing", 10}}}, {"f2", 3}});
    answerGet(api + "/folder/completion", Json {{"DEV-A", {{"name", "laptop"}, {"connected", true}}}});
    // The peers sit one level deeper than in the other keyed answers, under "connections".
    answerGet(api + "/system/connections", Json {{"connections", {{"DEV-A", {{"connected", true}}}, {"DEV-B", Json::object()}}}});

    const auto summary = await(NasSync::getVerySyncSummary());
    const auto progress = await(NasSync::getVerySyncProgressData());
    const auto completion = await(NasSync::getVerySyncOtherSystemConnections(QStringLiteral("f1")));
    const auto connections = await(NasSync::getVerySyncSystemConnections());

    ASSERT_EQ(summary.data.list.size(), 2);
    EXPECT_EQ(summary.data.list[0].id(), u"zz-2");
    EXPECT_EQ(summary.data.list[0].getString("state"), u"idle");
    EXPECT_EQ(summary.data.list[1].id(), u"aa-1");
    ASSERT_EQ(progress.data.list.size(), 2);
    EXPECT_EQ(progress.data.list[0].getInt("totalOutgoing"), 10);
    EXPECT_EQ(progress.data.list[1].id(), u"f2");
    ASSERT_EQ(completion.data.list.size(), 1);
    EXPECT_EQ(completion.data.list[0].name(), u"laptop");
    const QList<SdkVerySyncConnectionsSubData> peers = connections.data.connections().list;
    ASSERT_EQ(peers.size(), 2);
    EXPECT_EQ(peers[0].id(), u"DEV-A");
    EXPECT_TRUE(peers[0].connected());
    EXPECT_EQ(peers[1].id(), u"DEV-B");
}

TEST_F(SyncAnswerTest, KeyedAnswersOfAnotherShapeAreEmpty)
{
    // An "id" inside an array element does not count as a key, so no record is made from it.
    answerGet(api + "/folders/summary", Json::array({Json {{"id", "f1"}}}));
    answerGet(api + "/stats/folder", nullptr);

    EXPECT_TRUE(await(NasSync::getVerySyncSummary()).data.list.isEmpty());
    EXPECT_TRUE(await(NasSync::getVerySyncProgressData()).data.list.isEmpty());
}

TEST_F(SyncAnswerTest, ScanEventsCarryTheirFolder)
{
    answerGet(api + "/events", Json::array({Json {{"id", 7}, {"type", "FolderScanProgress"},
        {"data", {{"folder", "f1"}, {"current", 3}, {"total", 9}}}}}));

    const auto events = await(NasSync::getGlobalEventsList());

    ASSERT_EQ(events.data.size(), 1);
    EXPECT_EQ(events.data[0].id(), 7);
    EXPECT_EQ(events.data[0].data().folder(), u"f1");
    EXPECT_EQ(events.data[0].data().getInt("total"), 9);
}

TEST_F(SyncAnswerTest, ChatMessagesArePagedRecords)
{
    // Each message keeps its payload under a key named like its msgtype. The total of 41 is the
    // device's own figure and is not derived from the two records listed.
    answerGet("/zuvevo/getList", Json {{"total", 41},
        {"list", {{{"itemid", 5}, {"msgtype", "text"}, {"text", {{"content", "hi"}}}},
                     {{"itemid", 9}, {"msgtype", "image"}, {"image", {{"absolute_path", "/disk0/wx/a.jpg"}}}}}}});

    const auto messages = await(NasWxRobot::getWxMsgList(1, 30));

    EXPECT_TRUE(messages.status);
    EXPECT_EQ(messages.data.total(), 41);
    const QList<SdkWxMsgListItem> items = messages.data.list();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].itemid(), 5);
    EXPECT_EQ(items[0].data().content(), u"hi");
    EXPECT_EQ(items[1].absolutePath(), u"/disk0/wx/a.jpg");
}

// The refusal's message code is mapped to a NasError, and the data stays a default record whose
// fields can still be read.
TEST_F(SyncAnswerTest, DeviceRefusalIsAFailedResult)
{
    answerWith(HttpMethod::get, api + "/secret", DeviceEnvelope::failure("MSG_DISK_WRITE_DISABLE"));

    const auto secret = await(NasSync::createSecret());

    EXPECT_FALSE(secret.status);
    EXPECT_EQ(secret.err(), NasError::diskWriteDisable);
    EXPECT_EQ(secret.data.id(), u"");
}

TEST_F(SyncAnswerTest, SyncKeysNeverReachTheLog)
{
    answerGet(api + "/secret", Json {{"id", "f1"}, {"readOnlySecret", "RO-SECRET-1"}, {"readWriteSecret", "RW-SECRET-1"}});
    // This path also lies below the "/secret" route, so the check relies on the more exact route
    // answering it.
    answerGet(api + "/secret/check", Json {{"id", "f2"}, {"validate", true}, {"readOnlySecret", "RO-SECRET-2"},
        {"readWriteSecret", "RW-SECRET-2"}});
    answerWith(HttpMethod::put, api + "/config/folders", DeviceEnvelope::success(Json::object()));

    const auto secret = await(NasSync::createSecret());
    const auto check = await(NasSync::checkSecret(QStringLiteral("PASTED-KEY-1")));
    // The keys just received go out again in a request body, so the test covers keys in answers,
    // in a query and in a body.
    const auto created = await(NasSync::createSyncFoldersList(
        {SyncFolderItem::create(secret.data.id(), QStringLiteral("/disk0/a"), secret.data.readOnlySecret(),
            secret.data.readWriteSecret())},
        QStringLiteral("from")));
    // The worker is ended before the log is read, so that lines still on their way cannot be
    // missed by the checks for absence.
    endWorker();

    EXPECT_EQ(secret.data.readWriteSecret(), u"RW-SECRET-1");
    EXPECT_TRUE(check.data.validate());
    EXPECT_TRUE(created.status);
    const QString logged = loggedText();
    // Proves that the calls were logged at all, without which the absence checks below would pass
    // on an empty log.
    EXPECT_TRUE(logged.contains(QStringLiteral("/secret/check")));
    for (const char* secretText : {"RO-SECRET-1", "RW-SECRET-1", "RO-SECRET-2", "RW-SECRET-2", "PASTED-KEY-1"}) {
        EXPECT_FALSE(logged.contains(QString::fromLatin1(secretText))) << secretText;
    }
}

} // namespace

// How NasMisc reads the device's answers: lists, records of data that is no object, the short
// status asked of another address, outside values in the query, and failures as values.
#include "nas_sdk/api/misc/nas_misc.h"

#include "tests/support/network_test_support.h"

#include <QTcpServer>

namespace {

using namespace network_test;

// Checks how NasMisc turns device answers into typed responses, with answerAt placing a prepared
// envelope on a fake device before each call. Most of the cases vary the JSON type of the data and
// look at what the records then hold. Others inspect the requests the device recorded, to prove
// which server was asked and what the query contained. The last one points the SDK at a closed
// port, so that no answer arrives and the failure has to come back as a value.
class MiscAnswerTest : public NetworkTest {
protected:
    // The device answers `answer` at GET "/orvanas/misc/<endpoint>".
    void answerAt(const std::string& endpoint, DeviceAnswer answer, FakeDevice* target = nullptr)
    {
        (target != nullptr ? *target : device)
            .addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/" + endpoint)),
                [answer](const DeviceRequest&) { return answer; }, RouteOptions {RouteAccess::open});
    }
};

TEST_F(MiscAnswerTest, HistoryPageKeepsItsMapItemsInOrder)
{
    // The total is 3 and the list has three elements, but the middle one is the number 5 and not
    // an object.
    answerAt("getHistory", DeviceEnvelope::success(Json {{"total", 3},
                               {"list", Json::array({Json {{"history_id", 11}, {"path_uname", "U1000"},
                                                         {"absolute_path", "/Movies/a.mp4"}, {"pos", 42}},
                                            5, Json {{"history_id", 12}}})}}));

    const auto response = await(NasMisc::getHistory(0, 20));

    EXPECT_TRUE(response.status);
    EXPECT_EQ(response.data.total(), 3);
    const QList<SdkRecentHistoryItem> items = response.data.list();
    // The 5 is dropped without leaving a gap, so items[1] is the third element sent, history_id
    // 12. The assertion also guards the indexing below.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].history_id(), 11);
    // uname() reads the key "path_uname", not a key of its own name.
    EXPECT_EQ(items[0].uname(), QStringLiteral("U1000"));
    EXPECT_EQ(items[0].pos(), 42);
    EXPECT_EQ(items[1].history_id(), 12);
}

TEST_F(MiscAnswerTest, MessageListReadsEveryElementOfAListAndNothingElse)
{
    struct Case {
        const char* name;
        DeviceAnswer answer;
        bool status;
        QString msg;
        QStringList titles; // one per record; "" for an empty one
    };
    // Unlike the history list, this one keeps an element that is no object: the 7 becomes a record
    // with an empty title, so "list" expects two titles. An object or absent data gives no records
    // while the status stays true. "no data" is written as raw text so that the envelope has no
    // "data" key at all.
    const Case cases[] = {
        {"list", DeviceEnvelope::success(Json::array({Json {{"title", "Disk full"}, {"body", "b"}}, 7})), true, "",
            {QStringLiteral("Disk full"), QString()}},
        {"object", DeviceEnvelope::success(Json {{"title", "x"}}), true, "", {}},
        {"no data", DeviceAnswer {200, {}, "application/json", R"({"status":true,"msg":""})"}, true, "", {}},
        {"refused", DeviceEnvelope::failure("MSG_SID_NAS_INVALID"), false, "MSG_SID_NAS_INVALID", {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The endpoint is registered anew in each pass, and the checks below hold only if the
        // latest answer is served.
        answerAt("getMessageList", testCase.answer);

        const auto response = await(NasMisc::getMessageList());

        EXPECT_EQ(response.status, testCase.status);
        EXPECT_EQ(response.msg, testCase.msg);
        QStringList titles;
        for (const SdkMessageList& message : response.data) {
            titles.append(message.title());
        }
        EXPECT_EQ(titles, testCase.titles);
    }
}

TEST_F(MiscAnswerTest, LongMessageListArrivesWhole)
{
    // The bodies alone come to 20000 x 40 = 800000 bytes, large enough for a reply that was cut
    // short to show up as a parse failure or a wrong count.
    Json messages = Json::array();
    for (int index = 0; index < 20000; ++index) {
        messages.push_back(Json {{"title", "message " + std::to_string(index)}, {"body", std::string(40, 'x')}});
    }
    answerAt("getMessageList", DeviceEnvelope::success(messages));

    const auto response = await(NasMisc::getMessageList());

    EXPECT_TRUE(response.status);
    ASSERT_EQ(response.data.size(), 20000);
    // Indexes run from 0, so the last of 20000 messages is number 19999; finding it at the back
    // shows that the tail arrived and the order held.
    EXPECT_EQ(response.data.back().title(), QStringLiteral("message 19999"));
}

TEST_F(MiscAnswerTest, DataThatIsNoObjectGivesEmptyRecords)
{
    // A string, an array and a number each take the place of the object that the record is read
    // from.
    answerAt("getFanSpeed", DeviceEnvelope::success("busy"));
    answerAt("getSystemStatus", DeviceEnvelope::success(Json::array({1, 2})));
    answerAt("getSimpleSystemStatus", DeviceEnvelope::success(5));

    const auto fan = await(NasMisc::getFanSpeed());
    const auto status = await(NasMisc::getSystemStatus());
    const auto simple = await(NasMisc::getSimpleSystemStatus(QStringLiteral("SN-1")));

    EXPECT_TRUE(fan.status);
    EXPECT_EQ(fan.data.speed(), -1);
    EXPECT_TRUE(status.status);
    // Comparing with a default-built record covers what the type's equality looks at in one step,
    // so nothing from the array [1, 2] may have reached it.
    EXPECT_EQ(status.data, SdkSystemStatus {});
    EXPECT_TRUE(simple.status);
    EXPECT_EQ(simple.data, SdkSimpleSystemStatus {});
}

TEST_F(MiscAnswerTest, SystemStatusReadsTheDeviceStateFromStatus)
{
    // The device key "status" ends up in nasStatus. "uptime_total_seconds" is sent as text and
    // must still read as a number: 3 days x 86400 = 259200.
    answerAt("getSystemStatus", DeviceEnvelope::success(Json {{"nas_sn", "SN-1"}, {"status", 5},
                                    {"uptime", "3 days"}, {"isLogined", true}, {"uptime_total_seconds", "259200"}}));

    const auto response = await(NasMisc::getSystemStatus());

    EXPECT_EQ(response.data.nasSN, QStringLiteral("SN-1"));
    EXPECT_EQ(response.data.nasStatus, 5);
    EXPECT_EQ(response.data.uptime, QStringLiteral("3 days"));
    EXPECT_TRUE(response.data.isLogined);
    EXPECT_EQ(response.data.uptimeTotalSeconds, 259200);
}

TEST_F(MiscAnswerTest, SimpleStatusAtACustomServerCarriesOnlyTheSerial)
{
    // Signing in gives the SDK a session id and a serial of its own, which the call to the other
    // server must leave out of its query.
    login(userOf(QStringLiteral("user-sid"), QStringLiteral("USER-SN")));
    FakeDevice found;
    ASSERT_TRUE(found.start());
    // The route goes on the second device, while the signed-in one gets none.
    answerAt("getSimpleSystemStatus",
        DeviceEnvelope::success(Json {{"nas_sn", "FOUND-SN"}, {"status", 1}, {"admin_phone", ""}}), &found);

    const auto response = await(NasMisc::getSimpleSystemStatus(QStringLiteral("FOUND-SN"), QUrl(found.baseUrl())));

    EXPECT_TRUE(response.status);
    EXPECT_EQ(response.data.nasSN, QStringLiteral("FOUND-SN"));
    EXPECT_EQ(response.data.nasStatus, 1);
    // A request here would mean that the custom address had been ignored.
    EXPECT_EQ(device.requestCount(), 0U);
    const auto received = found.requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().path, "/orvanas/misc/getSimpleSystemStatus");
    // The whole query is compared, so an added session entry or the signed-in user's serial would
    // fail the test.
    EXPECT_EQ(received.front().query, (RecordedRequest::Pairs {{"nas", "FOUND-SN"}}));
}

TEST_F(MiscAnswerTest, ClientVersionStaysInsideItsQueryValue)
{
    answerAt("getHardwareInfo", DeviceEnvelope::success(Json {{"list", Json::array()}}));
    // The value holds characters that have a meaning in a URL: slashes, dots, "?", "&" and "#".
    // Unless they are encoded, they would alter the path, add entries such as "nas", or cut the
    // query short.
    const std::string version = "1.0/../../user/logout?sid=x&nas=y#z";

    const auto response = await(NasMisc::getHardwareInfo(QString::fromStdString(version)));

    EXPECT_TRUE(response.status);
    const auto received = device.requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().path, "/orvanas/misc/getHardwareInfo");
    // The version comes back decoded as one single entry, identical to what was passed in.
    EXPECT_EQ(received.front().query, (RecordedRequest::Pairs {{"client_version", version}}));
}

TEST_F(MiscAnswerTest, TransportFailuresComeBackAsFailedEnvelopes)
{
    // Nothing listens on this port, so the connection fails before any envelope exists. A port of
    // 0 would mean none was found, hence the assertion.
    const quint16 port = closedPort();
    ASSERT_NE(port, 0);
    serverManager->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));

    const auto units = await(NasMisc::getUnitStatus());
    const auto messages = await(NasMisc::getMessageList());

    EXPECT_FALSE(units.status);
    EXPECT_EQ(units.err(), NasError::networkError);
    // The data can still be read after a failure: the light shows the absent value -1 and the
    // message list is empty.
    EXPECT_EQ(units.data.light(), -1);
    EXPECT_FALSE(messages.status);
    EXPECT_EQ(messages.err(), NasError::networkError);
    EXPECT_TRUE(messages.data.isEmpty());
}

} // namespace

/*
 * Signs in to a fake device over HTTP and checks the user record, the session cookies and the
 * refusals. The record is read back through the client's SdkUserInfo, so a change in the device's
 * layout shows up as the client would meet it. Options given before construction and entries set
 * later both feed the same record, which the sign-in and getInfo answers carry.
 */
#include "tests/support/fake_device_tests/device_client.h"

#include "nas_sdk/struct/sdk_user_info.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// The password hash equals the one set in ConfiguredPasswordIsChecked, so this body is the
// accepted one there. Tests that need another value change a copy.
const Json kSignInBody{{"type", "PC"}, {"name", "tester"}, {"term_uniq_id", "1ef0c7a2-0000-6000-8000-000000000000"},
    {"pwd_md5", "ec07e2dc857ed0e9e177ee6c0d48408a"}};

TEST(FakeDeviceSignIn, AnswersTheUserRecordWithSessionCookies)
{
    FakeDevice device;
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);

    const auto answer = client.Post("/orvanas/user/login", kSignInBody.dump(), "application/json");

    ASSERT_TRUE(answer);
    const auto envelope = jsonOf(answer->body);
    EXPECT_EQ(envelope["status"], true);
    const auto info = SdkUserInfo::fromJson(envelope["data"]);
    EXPECT_EQ(info.sessionId, device.options().sessionId);
    EXPECT_EQ(info.nasSN, device.options().serial);
    EXPECT_EQ(info.uname, device.options().uname);
    ASSERT_EQ(info.network.size(), 1);
    EXPECT_EQ(info.network.front().ipv4Addr, device.hostAndPort()); // the client can probe it as eth0
    // The cookies come as two separate headers, and the checks below read them by position: the
    // session first, then the serial.
    ASSERT_EQ(answer->get_header_value_count("Set-Cookie"), 2U);
    EXPECT_EQ(answer->get_header_value("Set-Cookie", 0),
        "sessionid=" + device.options().sessionId.toStdString() + "; Path=/; HttpOnly");
    EXPECT_EQ(answer->get_header_value("Set-Cookie", 1),
        "serial=" + device.options().serial.toStdString() + "; Path=/; HttpOnly");
}

TEST(FakeDeviceSignIn, RecordKeysFollowTheUserRecordLayout)
{
    FakeDevice device;
    ASSERT_TRUE(device.start());

    const auto record = device.userRecord();

    // Written back by the client's own record in the same layout, the keys keep their order.
    auto written = SdkUserInfo::fromJson(record).toJson();
    // The client's writer adds this key for itself; the device's record has none, so it must go
    // before the key lists are compared.
    written.erase("runtimeType");
    EXPECT_EQ(keysOf(record), keysOf(written));
    // The comparison above covers only names and order, so types are checked apart. Note that
    // newMsgNum is a string although used_mbytes is a number.
    EXPECT_TRUE(record["is_admin"].is_boolean());
    EXPECT_TRUE(record["used_mbytes"].is_number_integer());
    EXPECT_TRUE(record["newMsgNum"].is_string());
}

TEST(FakeDeviceSignIn, ConfiguredPasswordIsChecked)
{
    FakeDeviceOptions options;
    options.passwordMd5 = QStringLiteral("ec07e2dc857ed0e9e177ee6c0d48408a");
    FakeDevice device(options);
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);
    auto wrong = kSignInBody;
    wrong["pwd_md5"] = "00000000000000000000000000000000";

    // The wrong password goes first, which also shows that a refusal does not block the next
    // attempt.
    const auto refused = client.Post("/orvanas/user/login", wrong.dump(), "application/json");
    const auto accepted = client.Post("/orvanas/user/login", kSignInBody.dump(), "application/json");

    ASSERT_TRUE(refused);
    EXPECT_EQ(jsonOf(refused->body)["msg"], "MSG_INVALID_USERPWD");
    // A refused client must not be left holding a session.
    EXPECT_FALSE(refused->has_header("Set-Cookie"));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(jsonOf(accepted->body)["status"], true);
}

TEST(FakeDeviceSignIn, BodyThatIsNotAnObjectIsAnInvalidParameter)
{
    FakeDevice device;
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);

    // Valid JSON, but an array: parsing succeeds and the refusal comes from its kind.
    const auto answer = client.Post("/orvanas/user/login", "[1,2]", "application/json");

    ASSERT_TRUE(answer);
    EXPECT_EQ(jsonOf(answer->body)["msg"], "MSG_INVALID_PARAMETER");
}

TEST(FakeDeviceSignIn, GetInfoCarriesTheRecordEntriesOfTheTest)
{
    FakeDeviceOptions options;
    options.userRecord = Json{{"flow_svr", "127.0.0.1:1"}, {"extra", 7}};
    FakeDevice device(options);
    // Added after construction and before the start; it joins the entries from the options instead
    // of replacing them.
    device.setUserRecordEntries(Json{{"nick_name", "Changed"}});
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);

    const auto answer = client.Get(withSession(device, "/orvanas/user/getInfo"));

    ASSERT_TRUE(answer);
    const auto data = jsonOf(answer->body)["data"];
    EXPECT_EQ(data["flow_svr"], "127.0.0.1:1");
    EXPECT_EQ(data["nick_name"], "Changed");
    // A key outside the layout goes to the end. nick_name was set later, yet it is not last, so a
    // known key keeps its place.
    EXPECT_EQ(keysOf(data).back(), "extra");
    EXPECT_EQ(keysOf(data).front(), "sessionid");
}

} // namespace

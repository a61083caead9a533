/*
 * Checks how a remembered login is read from JSON, written back, compared and printed. One full
 * record from remembered() serves most tests as the expected value. Reading accepts a password,
 * while the JSON and the text form leave it out, so a written record comes back without one.
 */
#include "nas_sdk/struct/sdk_login_info.h"

#include "nas_sdk/struct/sdk_format_error.h"
#include "tests/nas_sdk/struct/value_record_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Returns a new record on each call, with all fields filled, so a test may change its copy.
SdkLoginInfo remembered()
{
    return {
        .ip = QStringLiteral("192.168.1.2"),
        .account = QStringLiteral("acct"),
        .username = QStringLiteral("admin"),
        .password = QStringLiteral("Pa55wordTyped"),
        .timestamp = 1700000000123,
        .nasSn = QStringLiteral("SN42"),
        .countryISOCode = QStringLiteral("CN"),
    };
}

// Two kinds of empty must be told apart. A non-object gives the default record with time 0; an
// empty object is read field by field, and its missing time becomes -1.
TEST(SdkLoginInfo, NonObjectGivesTheEmptyRecordAndEmptyObjectAMissingTime)
{
    EXPECT_EQ(SdkLoginInfo::fromJson(Json::array({1, 2})), SdkLoginInfo {});
    EXPECT_EQ(SdkLoginInfo::fromJson(Json::array()).timestamp, 0);
    EXPECT_EQ(SdkLoginInfo::fromJson("text").timestamp, 0);

    const auto fromEmpty = SdkLoginInfo::fromJson(Json::object());
    EXPECT_EQ(fromEmpty.timestamp, -1);
    EXPECT_EQ(fromEmpty.ip, QString());
    EXPECT_EQ(SdkLoginInfo::fromJson({{"timestamp", "1700000000123"}}).timestamp, 1700000000123);
    // A wrongly typed runtimeType is an error, not a default.
    EXPECT_THROW(SdkLoginInfo::fromJson({{"runtimeType", true}}), SdkFormatError);
}

// The underscore is put in even when both parts are empty.
TEST(SdkLoginInfo, DigestJoinsAddressAndNameWithOneUnderscore)
{
    EXPECT_EQ(remembered().digest(), QStringLiteral("192.168.1.2_admin"));
    EXPECT_EQ(SdkLoginInfo {}.digest(), QStringLiteral("_"));
}

TEST(SdkLoginInfo, JsonLeavesThePasswordOut)
{
    const Json written = remembered().toJson();

    // The key order is compared as well.
    EXPECT_EQ(value_record_test::keysOf(written),
              (std::vector<std::string> {"ip", "account", "username", "timestamp", "nasSn", "countryISOCode"}));
    EXPECT_EQ(written["timestamp"], 1700000000123);
    // Searches the whole output, so the password would be found under any key.
    EXPECT_EQ(written.dump().find("Pa55wordTyped"), std::string::npos);

    // The password is lost in the round trip, so the expected record must have it cleared.
    SdkLoginInfo withoutPassword = remembered();
    withoutPassword.password.clear();
    EXPECT_EQ(SdkLoginInfo::fromJson(written), withoutPassword);
}

// Reading takes the password from JSON that has one, although toJson never writes it.
TEST(SdkLoginInfo, OlderEntriesMayHoldThePassword)
{
    Json older = remembered().toJson();
    older["password"] = "Pa55wordTyped";
    EXPECT_EQ(SdkLoginInfo::fromJson(older), remembered());
}

// The password has to be added by hand; otherwise the shared helper would not get to see that
// field.
TEST(SdkLoginInfo, EveryFieldTakesPartInEqualityAndHash)
{
    Json full = remembered().toJson();
    full["password"] = "Pa55wordTyped";
    value_record_test::expectEveryFieldCounts<SdkLoginInfo>(full, &SdkLoginInfo::fromJson);
}

TEST(SdkLoginInfo, TextFormLeavesThePasswordOut)
{
    const QString text = remembered().toString();

    EXPECT_EQ(text, QStringLiteral("SdkLoginInfo(ip: 192.168.1.2, account: acct, username: admin, "
                                   "timestamp: 1700000000123, nasSn: SN42, countryISOCode: CN)"));
    EXPECT_FALSE(text.contains(QStringLiteral("Pa55")));
}

} // namespace

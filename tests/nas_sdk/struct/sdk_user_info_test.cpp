/*
 * Checks the signed-in user record, its network interfaces and the model that holds either a user
 * or an error, from JSON to typed fields and back. fullUser() builds one object with a value under
 * each listed key; the tests read it, write it again, change it key by key and print it. Reading
 * is lenient towards fields of a wrong type but strict about the type tag.
 */
#include "nas_sdk/struct/sdk_user_info_model.h"

#include "nas_sdk/struct/sdk_format_error.h"
#include "tests/nas_sdk/struct/value_record_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using value_record_test::keysOf;

// The device's key layout of a signed-in user, in order.
const std::vector<std::string> kUserInfoKeys = {
    "sessionid", "web_remote_addr", "portal_domain", "profile_photo", "kuai_dir", "used_mbytes",
    "nick_name", "user_name", "verysync_status", "bWriteDisk_Disable", "dcim_disable_time",
    "weixin_disable_time", "eth0_ip", "wlan0_ip", "phone_name", "foreign_visit", "newMsgNum",
    "newWXMsgNum", "dcim_auto", "weixin_auto", "status", "user_id", "uname", "phone", "email",
    "first_type", "weixin_dir", "dcim_dir", "term_type", "create_time", "diskfree_mbytes",
    "disksize_mbytes", "user_num", "sandbox_inited", "sandbox_opened", "photo_album_dir", "gender",
    "nas_model", "nas_sn", "term_uniq_id", "is_admin", "disk_changed", "is_first_login",
    "used_checktime", "zuvevo_bind", "display_phone_name", "task_id", "disk_init", "havePwd",
    "is_stable", "disk_fail", "networkL", "flow_svr", "runtimeType",
};

// A signed-in user with a distinct, non-default value in every field.
Json fullUser()
{
    // Each key first gets a text made from its own name, and the steps below then replace the
    // numbers, flags and special values. Replacing a value in an ordered object keeps the key's
    // place, so the layout stays that of kUserInfoKeys.
    Json json = Json::object();
    long long number = 100;
    for (const auto& key : kUserInfoKeys) {
        json[key] = key + "-value";
    }
    for (const char* key : {"used_mbytes", "foreign_visit", "newWXMsgNum", "dcim_auto", "weixin_auto", "status",
                            "user_id", "diskfree_mbytes", "disksize_mbytes", "user_num", "sandbox_inited",
                            "sandbox_opened", "zuvevo_bind"}) {
        // The increment comes first, so used_mbytes gets 101 and user_id, the seventh key, gets
        // 107, the id that the text form test looks for.
        json[key] = ++number;
    }
    for (const char* key : {"bWriteDisk_Disable", "is_admin", "disk_changed", "is_first_login", "disk_init",
                            "havePwd", "is_stable", "disk_fail"}) {
        json[key] = true;
    }
    // A text found nowhere else in the record, so the text form test can search the output for it.
    json["sessionid"] = "S3ss10nSecretValue";
    json["networkL"] = Json::array({
        {{"ipv4_addr", "192.168.1.20:8080"}, {"name", "eth0"}, {"type", "wired"}},
        {{"ipv4_addr", "10.8.0.2"}, {"name", "tun0"}, {"type", "vpn"}},
    });
    json["runtimeType"] = "default";
    return json;
}

TEST(SdkUserInfo, EmptyObjectReadsDefaultsAndWritesEveryKey)
{
    const auto info = SdkUserInfo::fromJson(Json::object());

    EXPECT_EQ(info, SdkUserInfo {});
    EXPECT_EQ(info.sessionId, QString());
    EXPECT_EQ(info.usedMbytes, -1);
    EXPECT_EQ(info.id, -1);
    EXPECT_FALSE(info.isAdmin);
    EXPECT_TRUE(info.network.isEmpty());
    EXPECT_EQ(info.runtimeType, QStringLiteral("default"));

    const Json written = info.toJson();
    // keysOf() lists the keys in stored order, so this checks both that no key is left out and
    // that none has moved.
    EXPECT_EQ(keysOf(written), kUserInfoKeys);
    EXPECT_EQ(written["user_name"], "");
    EXPECT_EQ(written["used_mbytes"], -1);
    EXPECT_EQ(written["is_admin"], false);
    EXPECT_EQ(written["networkL"], Json::array());
    EXPECT_EQ(written["runtimeType"], "default");
}

TEST(SdkUserInfo, ReadsMistypedValuesLeniently)
{
    struct Case {
        const char* name;
        Json json;
        std::function<void(const SdkUserInfo&)> check;
    };
    // An integer may come as text, and a real loses its fraction instead of being rounded, so
    // 2048.9 gives 2048; a word or null gives -1. The text "TRUE" sets a flag, but 1 and "1" do
    // not. A number read into a text field becomes its digits, and null there becomes an empty
    // text.
    const Case cases[] = {
        {"integer as text", {{"used_mbytes", "2048"}}, [](const auto& info) { EXPECT_EQ(info.usedMbytes, 2048); }},
        {"integer as real", {{"used_mbytes", 2048.9}}, [](const auto& info) { EXPECT_EQ(info.usedMbytes, 2048); }},
        {"integer as word", {{"used_mbytes", "abc"}}, [](const auto& info) { EXPECT_EQ(info.usedMbytes, -1); }},
        {"integer as null", {{"user_id", nullptr}}, [](const auto& info) { EXPECT_EQ(info.id, -1); }},
        {"flag as upper-case text", {{"is_admin", "TRUE"}}, [](const auto& info) { EXPECT_TRUE(info.isAdmin); }},
        {"flag as number", {{"is_admin", 1}}, [](const auto& info) { EXPECT_FALSE(info.isAdmin); }},
        {"flag as digit text", {{"is_admin", "1"}}, [](const auto& info) { EXPECT_FALSE(info.isAdmin); }},
        {"text as number", {{"nas_sn", 123}}, [](const auto& info) { EXPECT_EQ(info.nasSN, QStringLiteral("123")); }},
        {"text as null", {{"nas_sn", nullptr}}, [](const auto& info) { EXPECT_EQ(info.nasSN, QString()); }},
        {"text kept as text", {{"newMsgNum", 7}}, [](const auto& info) { EXPECT_EQ(info.newMsgNum, QStringLiteral("7")); }},
        {"interfaces as object", {{"networkL", {{"name", "eth0"}}}},
         [](const auto& info) { EXPECT_TRUE(info.network.isEmpty()); }},
        {"interface as text", {{"networkL", {"eth0"}}},
         [](const auto& info) {
             // The entry keeps its place as a default interface instead of being dropped. Its name
             // is empty, and an empty name gives the kind eth.
             ASSERT_EQ(info.network.size(), 1);
             EXPECT_EQ(info.network.front(), SdkNetworkInfo {});
             EXPECT_EQ(info.network.front().networkType(), NetworkType::eth);
         }},
        {"null tag", {{"runtimeType", nullptr}},
         [](const auto& info) { EXPECT_EQ(info.runtimeType, QStringLiteral("default")); }},
        {"error tag kept", {{"runtimeType", "error"}},
         [](const auto& info) { EXPECT_EQ(info.runtimeType, QStringLiteral("error")); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.check(SdkUserInfo::fromJson(testCase.json));
    }
}

TEST(SdkUserInfo, TagThatIsNoTextFailsTheRead)
{
    // A missing or null tag falls back to "default", but a number or a list throws, also when the
    // read goes through the model.
    EXPECT_THROW(SdkUserInfo::fromJson({{"runtimeType", 1}}), SdkFormatError);
    EXPECT_THROW(SdkUserInfoModel::fromJson({{"runtimeType", Json::array()}}), SdkFormatError);
}

TEST(SdkUserInfo, WritesWhatItReadsInTheSameLayout)
{
    const Json full = fullUser();
    const auto info = SdkUserInfo::fromJson(full);

    EXPECT_EQ(info.toJson(), full);
    // The dumped text is stricter than the comparison above: 101 and 101.0 compare equal as JSON
    // numbers but print differently.
    EXPECT_EQ(info.toJson().dump(), full.dump());
    // As the user table stores it: the encoded text, read back.
    EXPECT_EQ(SdkUserInfo::fromJson(Json::parse(info.toJson().dump())), info);
    EXPECT_EQ(info.network.at(1).networkType(), NetworkType::tun);
}

TEST(SdkUserInfo, EveryFieldTakesPartInEqualityAndHash)
{
    // The helper changes one key at a time and expects a different record and a different hash.
    // The tag is skipped because it does not count, as the next test shows.
    value_record_test::expectEveryFieldCounts<SdkUserInfo>(
        fullUser(), [](const Json& json) { return SdkUserInfo::fromJson(json); }, {"runtimeType"});
}

TEST(SdkUserInfo, TagTakesNoPartButInterfaceOrderDoes)
{
    Json tagged = fullUser();
    tagged["runtimeType"] = "error";
    EXPECT_EQ(SdkUserInfo::fromJson(tagged), SdkUserInfo::fromJson(fullUser()));
    // Equal records must hash alike, so a field left out of the comparison has to be left out of
    // the hash too.
    EXPECT_EQ(qHash(SdkUserInfo::fromJson(tagged)), qHash(SdkUserInfo::fromJson(fullUser())));

    Json reordered = fullUser();
    // Both interfaces are still present, only swapped; a hash that merely added up the entries
    // would not notice.
    std::swap(reordered["networkL"][0], reordered["networkL"][1]);
    EXPECT_NE(SdkUserInfo::fromJson(reordered), SdkUserInfo::fromJson(fullUser()));
    EXPECT_NE(qHash(SdkUserInfo::fromJson(reordered)), qHash(SdkUserInfo::fromJson(fullUser())));
}

TEST(SdkUserInfo, TextFormNamesEveryFieldAndMasksTheSession)
{
    const auto text = SdkUserInfo::fromJson(fullUser()).toString();

    EXPECT_TRUE(text.startsWith(QStringLiteral("SdkUserInfoModel(sessionId: "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("S3ss10nSecretValue"))) << text.toStdString();
    // Labels are the field names, not the JSON keys: the value of user_name appears under
    // username.
    EXPECT_TRUE(text.contains(QStringLiteral(", username: user_name-value, "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(", id: 107, "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(", isAdmin: true, "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(", network: [SdkNetworkInfo(ipv4Addr: 192.168.1.20:8080, name: eth0, "
                                             "type: wired), SdkNetworkInfo(")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(", flowSvr: flow_svr-value)"))) << text.toStdString();
}

TEST(SdkUserInfoModel, ObjectIsAUserAndAnythingElseAnError)
{
    struct Case {
        const char* name;
        Json json;
        const char* message;
    };
    // A text becomes the message as it is, and other values are turned into text first. The list
    // prints without quotes, as [1, a], which is not its JSON form.
    const Case cases[] = {
        {"device error code", "MSG_INVALID_USERPWD", "MSG_INVALID_USERPWD"},
        {"null", nullptr, "null"},
        {"number", 5, "5"},
        {"flag", false, "false"},
        {"list", Json::array({1, "a"}), "[1, a]"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto model = SdkUserInfoModel::fromJson(testCase.json);
        EXPECT_TRUE(model.isError());
        // An error holds no user, so userInfo() gives null and a caller has to test for that
        // before using it.
        EXPECT_EQ(model.userInfo(), nullptr);
        EXPECT_EQ(model, SdkUserInfoModel(SdkUserInfoError {QString::fromUtf8(testCase.message)}));
    }

    // Being an object decides, not the tag: this one says "error" and is still read as a user.
    const auto user = SdkUserInfoModel::fromJson({{"runtimeType", "error"}, {"user_name", "alice"}});
    ASSERT_FALSE(user.isError());
    EXPECT_EQ(std::get<SdkUserInfo>(user.value()).username, QStringLiteral("alice"));
}

TEST(SdkUserInfoModel, ErrorVariantWritesComparesAndPrints)
{
    const auto error = SdkUserInfoModel::fromJson("MSG_INVALID_USERPWD");

    // The error is written as an object with a message, unlike the bare text it was read from.
    EXPECT_EQ(error.toJson(), Json({{"message", "MSG_INVALID_USERPWD"}, {"runtimeType", "error"}}));
    EXPECT_EQ(error.toString(), QStringLiteral("SdkUserInfoModel.error(message: MSG_INVALID_USERPWD)"));
    EXPECT_EQ(error, SdkUserInfoModel::fromJson("MSG_INVALID_USERPWD"));
    EXPECT_EQ(qHash(error), qHash(SdkUserInfoModel::fromJson("MSG_INVALID_USERPWD")));
    EXPECT_NE(error, SdkUserInfoModel::fromJson("MSG_OTHER"));
    EXPECT_NE(SdkUserInfoModel(SdkUserInfoError {}), SdkUserInfoModel(SdkUserInfo {}));
    // The model adds no wrapper around a user: it writes the same object as the plain record.
    EXPECT_EQ(SdkUserInfoModel(SdkUserInfo::fromJson(fullUser())).toJson(), fullUser());
}

TEST(NetworkType, KindComesFromTheStartOfTheName)
{
    struct Case {
        const char* name;
        NetworkType type;
    };
    // The start of the name is matched with its case, so TUN0 does not count as tun. Names that
    // match nothing else, the empty one included, fall back to eth, which is how enp3s0 gets its
    // kind.
    const Case cases[] = {
        {"tun0", NetworkType::tun}, {"bond0", NetworkType::bond}, {"wlan0", NetworkType::wlan},
        {"eth1", NetworkType::eth}, {"enp3s0", NetworkType::eth}, {"TUN0", NetworkType::eth},
        {"", NetworkType::eth},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(networkTypeFromString(QString::fromUtf8(testCase.name)), testCase.type);
    }
    EXPECT_EQ(toString(NetworkType::bond), QStringLiteral("bond"));
    EXPECT_EQ(networkTypeFromString(toString(NetworkType::wlan)), NetworkType::wlan);
}

TEST(SdkNetworkInfo, ReadsWritesAndPrints)
{
    const Json json = {{"ipv4_addr", "192.168.1.2"}, {"name", "wlan0"}, {"type", 3}};
    const auto info = SdkNetworkInfo::fromJson(json);

    EXPECT_EQ(info.type, QStringLiteral("3"));
    EXPECT_EQ(info.networkType(), NetworkType::wlan);
    EXPECT_EQ(keysOf(info.toJson()), (std::vector<std::string> {"ipv4_addr", "name", "type"}));
    // Records are compared here, not JSON: the number 3 was read as text, so the written object
    // differs from the input while the records agree.
    EXPECT_EQ(SdkNetworkInfo::fromJson(info.toJson()), info);
    EXPECT_EQ(info.toString(), QStringLiteral("SdkNetworkInfo(ipv4Addr: 192.168.1.2, name: wlan0, type: 3)"));
    // A list in place of an object gives a default interface, not an exception.
    EXPECT_EQ(SdkNetworkInfo::fromJson(Json::array({1})), SdkNetworkInfo {});
    value_record_test::expectEveryFieldCounts<SdkNetworkInfo>(
        {{"ipv4_addr", "a"}, {"name", "b"}, {"type", "c"}}, [](const Json& value) { return SdkNetworkInfo::fromJson(value); });
}

} // namespace

/*
 * Checks how the account records read loosely typed JSON and what their setters write back.
 * Records are built straight from a JSON value and asked through typed getters, so a missing key
 * shows up as a default instead of an error. The list readers follow two rules for elements that
 * are not objects: member and message lists keep them as empty records, while the device list
 * throws. The last test reaches the getters by name and compares both type and value.
 */
#include "nas_sdk/struct/sdk_account_records.h"

#include "nas_sdk/struct/sdk_format_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Json = nlohmann::ordered_json;

TEST(SdkAccountRecordsTest, MemberFieldsReadLeniently)
{
    EXPECT_TRUE(SdkUserMemberInfo(Json{{"is_admin", "true"}}).isAdmin());
    const SdkUserMemberInfo empty(Json::object());
    // An absent number reads as -1, so it can be told from a real 0.
    EXPECT_EQ(empty.status(), -1);
    EXPECT_EQ(empty.userName(), QString());
    EXPECT_EQ(SdkMsgDetail(Json{{"task_id", 12}}).duplicationNum(), -1);
    EXPECT_EQ(SdkMsgDetail(Json{{"task_id", 12}}).taskId(), QStringLiteral("12"));

    SdkUserMemberInfo member(Json{{"memo_name", "old"}});
    member.setMemoName(QStringLiteral("new"));
    // The setter replaces the value under memo_name in the record's own JSON; it adds no second
    // key.
    EXPECT_EQ(member.json(), Json({{"memo_name", "new"}}));
}

TEST(SdkAccountRecordsTest, ListReaders)
{
    const Json mixed = Json::parse(R"([{"name": "u1", "title": "t1"}, 5])");

    const QList<SdkUserMemberInfo> members = SdkUserMemberInfo::getUserMemberInfoList(mixed);
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].name(), QStringLiteral("u1"));
    // The element 5 keeps its place as an empty record, so positions still match the source list.
    EXPECT_EQ(members[1].json(), Json::object());
    EXPECT_TRUE(SdkUserMemberInfo::getUserMemberInfoList(Json("list")).isEmpty());

    const QList<SdkMessageList> messages = SdkMessageList::getMessageListList(mixed);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].title(), QStringLiteral("t1"));
    EXPECT_TRUE(SdkMessageList::getMessageListList(Json()).isEmpty());

    EXPECT_TRUE(SdkNasListSvr::getNasListSvr(Json("text")).isEmpty());
    EXPECT_TRUE(SdkNasListSvr::getNasListSvr(Json()).isEmpty());
    EXPECT_EQ(SdkNasListSvr::getNasListSvr(Json::parse(R"([{"sn": "A"}, {"sn": "B"}])")).size(), 2);
    // One bad element fails the whole device list, even after a good one. A value that is not a
    // list at all gives an empty list instead.
    EXPECT_THROW(SdkNasListSvr::getNasListSvr(Json::parse(R"([{"sn": "A"}, 5])")), SdkFormatError);
    EXPECT_THROW(SdkNasListSvr::getNasListSvr(Json::parse(R"([null])")), SdkFormatError);
}

TEST(SdkAccountRecordsTest, HasOnlineReadsWhatWasWritten)
{
    SdkNasListSvr device(Json{{"online", 0}});
    EXPECT_FALSE(device.hasOnline());
    device.setHasOnline(true);
    EXPECT_TRUE(device.hasOnline());
    // online and has_online are separate keys: setting the flag must leave the number at 0.
    EXPECT_EQ(device.online(), 0);
    EXPECT_EQ(device.json().at("has_online"), Json(true));
}

using ReadByName = std::function<QVariant(const Json&, QStringView)>;

// Reads a getter of a Record built from the JSON, by the getter's name.
template <class Record>
ReadByName by()
{
    return [](const Json& json, QStringView name) { return Record(json).getterValue(name); };
}

TEST(SdkAccountRecordsTest, GettersReadByNameAgreeWithTheGetters)
{
    // One object serves all the records below, as a record picks out the keys it knows. The texts
    // "TRUE" and "3" also check that reading by name converts values as the getters do.
    const Json json = Json::parse(R"({"name": "n", "user_name": "un", "is_admin": "TRUE", "status": "3",
        "used_mbytes": 9, "memo_name": "m", "online": 1, "has_online": true, "sn": "SN", "nas_model": "M",
        "msg": "ok", "display_phone_name": "dp", "message": "no", "captchaVerified": true, "png_path": "p.png",
        "ws_path": "ws://x", "domain": "d.example", "task_id": "t", "duplication_num": 2, "title": "T", "body": "B"})");
    // A default QVariant is expected where the name is a JSON key but no getter, such as task_id
    // beside taskId. A known getter with an absent key, forbidTime, still gives a QString.
    const struct {
        const char* record;
        ReadByName read;
        const char* getter;
        QVariant expected;
    } cases[] = {
        {"member", by<SdkUserMemberInfo>(), "name", QStringLiteral("n")},
        {"member", by<SdkUserMemberInfo>(), "userName", QStringLiteral("un")},
        {"member", by<SdkUserMemberInfo>(), "isAdmin", true},
        {"member", by<SdkUserMemberInfo>(), "status", qint64(3)},
        {"member", by<SdkUserMemberInfo>(), "forbidTime", QString()},
        {"member", by<SdkUserMemberInfo>(), "memo_name", QVariant()},
        {"add", by<SdkUserAdd>(), "display_phone_name", QStringLiteral("dp")},
        {"device", by<SdkNasListSvr>(), "nasModel", QStringLiteral("M")},
        {"device", by<SdkNasListSvr>(), "online", qint64(1)},
        {"device", by<SdkNasListSvr>(), "hasOnline", true},
        {"captcha", by<SdkCaptchaData>(), "message", QStringLiteral("no")},
        {"verify", by<SdkVerifyCaptcha>(), "captchaVerified", true},
        {"barcode", by<SdkLoginBarcodeInfo>(), "ws_path", QStringLiteral("ws://x")},
        {"domain", by<SdkDomainData>(), "domain", QStringLiteral("d.example")},
        {"detail", by<SdkMsgDetail>(), "duplicationNum", qint64(2)},
        {"detail", by<SdkMsgDetail>(), "task_id", QVariant()},
        {"message", by<SdkMessageList>(), "body", QStringLiteral("B")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.record) + "." + c.getter);
        const QVariant value = c.read(json, QString::fromUtf8(c.getter));
        // The types are compared first because QVariant equality may convert between numbers, so
        // an int 3 could pass for a qint64 3.
        EXPECT_EQ(value.metaType(), c.expected.metaType());
        EXPECT_EQ(value, c.expected);
    }
}

} // namespace

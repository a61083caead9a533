/*
 * Checks the three device variants and the SdkDeviceEntity that can hold any of them. Sample
 * objects are built from the key lists below, read by a variant's fromJson, and then written,
 * compared, hashed or printed. The samples fill the listed fields with recognizable values, so a
 * field that is lost or swapped shows up in the result. The last tests cover copying a device info
 * with some fields replaced and laying a short status over it.
 */
#include "nas_sdk/struct/sdk_device_entity.h"

#include "nas_sdk/struct/sdk_format_error.h"
#include "tests/nas_sdk/struct/value_record_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using value_record_test::keysOf;

// An object with every key of `keys`: texts "<key>-value", then the given numbers and flags.
Json objectWith(const std::vector<std::string>& keys, const std::vector<std::string>& numberKeys,
                const std::vector<std::string>& flagKeys)
{
    // The ordered object keeps insertion order, so the order of keys becomes the order of the
    // dumped text.
    Json json = Json::object();
    for (const auto& key : keys) {
        json[key] = key + "-value";
    }
    // Numbers count up from 1 in the order of numberKeys, so they differ from one another and from
    // the default -1. Writing to a key that is already there keeps its place, which is why the
    // texts are filled in first.
    long long number = 0;
    for (const auto& key : numberKeys) {
        json[key] = ++number;
    }
    for (const auto& key : flagKeys) {
        json[key] = true;
    }
    return json;
}

// The order here is the layout toJson() must write, as the round trip below compares texts. A new
// field needs its key here at the right place, and in the number or flag list of its sample if it
// is not a text.
const std::vector<std::string> kDeviceInfoKeys = {
    "nas_sn", "admin_phone", "admin_email", "admin_username", "nas_model", "nas_status", "addr", "update_time",
    "is_stable", "firmware_version", "version", "online", "out_ip", "heart_beat_time", "magic", "action",
};
// The state key is status here, not nas_status. Compared with the system status, this variant adds
// email, is_stable, updating_task_id, disk_fail and disk_init.
const std::vector<std::string> kSimpleStatusKeys = {
    "nas_sn", "email", "admin_phone", "admin_email", "admin_username", "nas_model", "status", "is_stable",
    "firmware_version", "version", "slot_num", "slot_used_num", "nas_registered", "register_time",
    "firmware_version_no", "isVPS", "updating_task_id", "disk_fail", "disk_init",
};
// Only this variant has uptime, isLogined and uptime_total_seconds.
const std::vector<std::string> kSystemStatusKeys = {
    "nas_sn", "admin_phone", "admin_email", "admin_username", "nas_model", "status", "firmware_version", "version",
    "slot_num", "slot_used_num", "nas_registered", "register_time", "firmware_version_no", "isVPS", "uptime",
    "isLogined", "uptime_total_seconds",
};

// The counting gives nas_status 1 and online 2; the text form test relies on the 1.
Json fullDeviceInfo() { return objectWith(kDeviceInfoKeys, {"nas_status", "online"}, {"is_stable"}); }
Json fullSimpleStatus()
{
    return objectWith(kSimpleStatusKeys, {"status", "slot_num", "slot_used_num"},
                      {"is_stable", "nas_registered", "isVPS", "disk_fail", "disk_init"});
}
Json fullSystemStatus()
{
    // uptime stays a text, while uptime_total_seconds is the fourth number and so gets 4.
    return objectWith(kSystemStatusKeys, {"status", "slot_num", "slot_used_num", "uptime_total_seconds"},
                      {"nas_registered", "isVPS", "isLogined"});
}

TEST(SdkDeviceInfo, EmptyObjectReadsDefaults)
{
    const auto info = SdkDeviceInfo::fromJson(Json::object());

    // Reading an empty object must match a default-constructed record, so the defaults in the
    // struct and those in the reader have to change together.
    EXPECT_EQ(info, SdkDeviceInfo {});
    EXPECT_EQ(info.nasSN, QString());
    EXPECT_EQ(info.addr, QString());
    EXPECT_EQ(info.nasStatus, -1);
    EXPECT_EQ(info.online, -1);
    EXPECT_FALSE(info.isStable);
}

TEST(SdkDeviceInfo, ReadsMistypedValuesLeniently)
{
    // Text digits are converted and a fraction is cut off, 2.9 giving 2, while a text that is no
    // number falls back to -1.
    EXPECT_EQ(SdkDeviceInfo::fromJson({{"nas_status", "5"}}).nasStatus, 5);
    EXPECT_EQ(SdkDeviceInfo::fromJson({{"nas_status", 2.9}}).nasStatus, 2);
    EXPECT_EQ(SdkDeviceInfo::fromJson({{"nas_status", "ready"}}).nasStatus, -1);
    // A flag accepts the text true in any case, but the number 1 does not count as true.
    EXPECT_TRUE(SdkDeviceInfo::fromJson({{"is_stable", "tRuE"}}).isStable);
    EXPECT_FALSE(SdkDeviceInfo::fromJson({{"is_stable", 1}}).isStable);
    EXPECT_EQ(SdkDeviceInfo::fromJson({{"nas_sn", 42}}).nasSN, QStringLiteral("42"));
    // The device state is `status` in both status variants.
    EXPECT_EQ(SdkSimpleSystemStatus::fromJson({{"status", "3"}, {"nas_status", 5}}).nasStatus, 3);
    EXPECT_EQ(SdkSystemStatus::fromJson({{"status", 5}}).nasStatus, 5);
    // A device info reads its state from nas_status, so a status key leaves the default.
    EXPECT_EQ(SdkDeviceInfo::fromJson({{"status", 5}}).nasStatus, -1);
}

TEST(SdkDeviceEntity, TagMustBeTextWhenPresent)
{
    // The rest of the object is valid, so the numeric tag alone must cause the error, in all three
    // readers.
    const Json numberTag = {{"runtimeType", 2}, {"nas_sn", "SN1"}};
    EXPECT_THROW(SdkDeviceInfo::fromJson(numberTag), SdkFormatError);
    EXPECT_THROW(SdkSimpleSystemStatus::fromJson(numberTag), SdkFormatError);
    EXPECT_THROW(SdkSystemStatus::fromJson(numberTag), SdkFormatError);

    // A text tag names no variant: the caller's choice stands.
    EXPECT_EQ(SdkDeviceInfo::fromJson({{"runtimeType", "systemStatus"}, {"nas_sn", "SN1"}}).nasSN, QStringLiteral("SN1"));
    // A null tag counts as absent.
    EXPECT_EQ(SdkDeviceInfo::fromJson({{"runtimeType", nullptr}}), SdkDeviceInfo {});
}

TEST(SdkDeviceEntity, WritesWhatItReadsInTheSameLayout)
{
    // read is a plain function pointer, so the lambdas in the table must not capture anything.
    struct Case {
        const char* name;
        Json json;
        SdkDeviceEntity (*read)(const Json&);
    };
    const Case cases[] = {
        {"device info", fullDeviceInfo(), [](const Json& json) { return SdkDeviceEntity(SdkDeviceInfo::fromJson(json)); }},
        {"simple status", fullSimpleStatus(),
         [](const Json& json) { return SdkDeviceEntity(SdkSimpleSystemStatus::fromJson(json)); }},
        {"system status", fullSystemStatus(),
         [](const Json& json) { return SdkDeviceEntity(SdkSystemStatus::fromJson(json)); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Comparing the dumped texts checks key order and value types too. The samples carry no
        // runtimeType, so writing must not add one.
        EXPECT_EQ(testCase.read(testCase.json).toJson().dump(), testCase.json.dump());
    }
}

TEST(SdkDeviceEntity, EveryFieldTakesPartInEqualityAndHash)
{
    // A field whose key is missing from the sample would have nothing to vary here, so the key
    // lists above must stay complete.
    value_record_test::expectEveryFieldCounts<SdkDeviceInfo>(fullDeviceInfo(), &SdkDeviceInfo::fromJson);
    value_record_test::expectEveryFieldCounts<SdkSimpleSystemStatus>(fullSimpleStatus(), &SdkSimpleSystemStatus::fromJson);
    value_record_test::expectEveryFieldCounts<SdkSystemStatus>(fullSystemStatus(), &SdkSystemStatus::fromJson);
    // The same check through the wrapper: its equality and hash must take in the fields of the
    // variant it holds.
    value_record_test::expectEveryFieldCounts<SdkDeviceEntity>(
        fullSimpleStatus(), [](const Json& json) { return SdkDeviceEntity(SdkSimpleSystemStatus::fromJson(json)); });
}

TEST(SdkDeviceEntity, StatusesDifferingOnlyInDiskInitAreNotEqual)
{
    // The sample has disk_init set to true, so this one flag is the whole difference.
    Json other = fullSimpleStatus();
    other["disk_init"] = false;
    EXPECT_NE(SdkSimpleSystemStatus::fromJson(other), SdkSimpleSystemStatus::fromJson(fullSimpleStatus()));
}

TEST(SdkDeviceEntity, VariantTakesPartInEqualityAndHash)
{
    // Same serial and administrator in both: the variant still tells them apart.
    const Json common = {{"nas_sn", "SN1"}, {"admin_phone", "138"}};
    const SdkDeviceEntity simple = SdkSimpleSystemStatus::fromJson(common);
    const SdkDeviceEntity full = SdkSystemStatus::fromJson(common);

    EXPECT_NE(simple, full);
    // Unequal hashes are not required by hashing in general; here the variant has to be mixed into
    // the hash to tell these two apart.
    EXPECT_NE(qHash(simple), qHash(full));
    EXPECT_EQ(simple, SdkDeviceEntity(SdkSimpleSystemStatus::fromJson(common)));
    EXPECT_EQ(qHash(simple), qHash(SdkDeviceEntity(SdkSimpleSystemStatus::fromJson(common))));
    // The accessors return a pointer to the held variant, and null when another one is held.
    ASSERT_NE(full.systemStatus(), nullptr);
    EXPECT_EQ(full.deviceInfo(), nullptr);
}

TEST(SdkDeviceEntity, IsRegistWhenAPhoneOrAnEmailIsKnown)
{
    struct Case {
        const char* phone;
        const char* email;
        bool registered;
    };
    // Either contact is enough on its own, and an empty text counts as not known.
    const Case cases[] = {{"", "admin@example.com", true}, {"13800000000", "", true}, {"", "", false}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.phone) + "|" + testCase.email);
        const Json json = {{"admin_phone", testCase.phone}, {"admin_email", testCase.email}};
        EXPECT_EQ(SdkDeviceInfo::fromJson(json).isRegist(), testCase.registered);
        EXPECT_EQ(SdkDeviceEntity(SdkSimpleSystemStatus::fromJson(json)).isRegist(), testCase.registered);
        EXPECT_EQ(SdkDeviceEntity(SdkSystemStatus::fromJson(json)).isRegist(), testCase.registered);
    }
}

TEST(SdkDeviceEntity, TextFormStartsWithTheVariantAndNamesEveryField)
{
    // The text form uses the member names, not the JSON keys. A device info prints the bare type
    // name, while the simple status adds its variant's name after a dot.
    const QString info = SdkDeviceEntity(SdkDeviceInfo::fromJson(fullDeviceInfo())).toString();
    EXPECT_TRUE(info.startsWith(QStringLiteral("SdkDeviceEntity(nasSN: nas_sn-value, adminPhone: admin_phone-value, ")))
        << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral(", magic: magic-value, action: action-value)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral(", nasStatus: 1, "))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral(", isStable: true, "))) << info.toStdString();

    EXPECT_TRUE(SdkSimpleSystemStatus::fromJson(fullSimpleStatus())
                    .toString()
                    .startsWith(QStringLiteral("SdkDeviceEntity.simpleSystemStatus(nasSN: nas_sn-value, email: ")));
    EXPECT_TRUE(SdkSystemStatus::fromJson(fullSystemStatus())
                    .toString()
                    .endsWith(QStringLiteral(", isLogined: true, uptimeTotalSeconds: 4)")));
}

TEST(SdkDeviceInfo, CopyWithReplacesOnlyTheGivenFields)
{
    const auto found = SdkDeviceInfo::fromJson(fullDeviceInfo());

    EXPECT_EQ(found.copyWith({}), found);
    // A given 0 must replace the old value 2 and not be taken for an unset field. Designated
    // initializers have to follow the declaration order, addr before online.
    const auto moved = found.copyWith({.addr = QStringLiteral("192.168.1.9"), .online = 0});
    EXPECT_EQ(moved.addr, QStringLiteral("192.168.1.9"));
    EXPECT_EQ(moved.online, 0);
    // Putting back the two old values must restore the original, which shows that the copy changed
    // nothing else.
    EXPECT_EQ(moved.copyWith({.addr = found.addr, .online = found.online}), found);
}

TEST(SdkDeviceInfo, OverlayWithShortStatusKeepsIdentityAndAddress)
{
    const auto found = SdkDeviceInfo::fromJson(fullDeviceInfo());
    // The serial OTHER and version 9.9 are there to be ignored: the overlay must not take them
    // over.
    const auto status = SdkSimpleSystemStatus::fromJson({{"nas_sn", "OTHER"}, {"admin_phone", ""},
                                                          {"admin_email", "root@example.com"},
                                                          {"admin_username", "root"}, {"status", 5},
                                                          {"is_stable", false}, {"version", "9.9"}});

    const auto overlaid = found.withSimpleStatus(status);

    // Starting from the found device makes the comparison cover the fields that must stay as they
    // were, not just the five changed below.
    SdkDeviceInfo expected = found;
    expected.nasStatus = 5;
    // An empty phone in the status overwrites the known one instead of being skipped.
    expected.adminPhone = QString();
    expected.adminEmail = QStringLiteral("root@example.com");
    expected.adminUsername = QStringLiteral("root");
    expected.isStable = false;
    EXPECT_EQ(overlaid, expected);
    // With the phone gone, the email from the status is what keeps the device registered.
    EXPECT_TRUE(overlaid.isRegist());
}

} // namespace

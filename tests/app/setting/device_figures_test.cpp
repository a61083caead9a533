// What the device manager's cards, the storage chart and the disk sleep menu show, as tables.
#include "app/pages/setting/device/device_figures.h"
#include "app/pages/setting/device/device_storage_details_sdk.h"
#include "app/pages/setting/disk/disk_sleep_rules.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
using namespace storage_chart;

// Sets the program-wide locale before reading the table, so the expected texts don't depend on the
// machine's language.
const nas_file_manager::Translations& english()
{
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    return nas_file_manager::t();
}

// `value` is measured against `full`; `centre` is the text in the ring and `fraction` the filled
// share, from 0 to 1.
struct RingRow {
    std::string name;
    double value;
    double full;
    QString centre;
    double fraction;
};

class FigureRingTest : public ::testing::TestWithParam<RingRow> {};

TEST_P(FigureRingTest, ShowsTheFigureAndFillsAShareWithinTheRing)
{
    const RingRow& row = GetParam();
    const device_figures::Ring ring = device_figures::ring(row.value, row.full, QStringLiteral("℃"));
    EXPECT_EQ(ring.centre, row.centre);
    EXPECT_DOUBLE_EQ(ring.fraction, row.fraction);
}

// 45 of 1000 fills 0.045 and 45 of 100 fills 0.45. 130 of 100 would be 1.3 and is held at 1.0, -4
// is held at 0.0, and both still print their own figure. NaN and infinity have no figure to print,
// so they give dashes and an empty ring.
INSTANTIATE_TEST_SUITE_P(Rings, FigureRingTest,
    ::testing::Values(RingRow {"processorAt45", 45, 1000, "45.0℃", 0.045}, RingRow {"diskAt45", 45, 100, "45.0℃", 0.45},
        RingRow {"above", 130, 100, "130.0℃", 1.0}, RingRow {"negative", -4, 100, "-4.0℃", 0.0},
        RingRow {"notANumber", std::numeric_limits<double>::quiet_NaN(), 100, "--", 0.0},
        RingRow {"infinite", std::numeric_limits<double>::infinity(), 100, "--", 0.0}),
    [](const ::testing::TestParamInfo<RingRow>& row) { return row.param.name; });

TEST(DeviceLoadRings, MissingFiguresReadNoughtAndFiguresOfTheWrongKindShowDashes)
{
    // With no fields the idle share reads 0, so the processor load comes out as 100 - 0 = 100
    // percent and the ring is full.
    const QList<device_figures::Ring> none = device_figures::loadRings(SdkPerformanceParameters(Json::object()));
    ASSERT_EQ(none.size(), 5);
    EXPECT_EQ(none.at(0).centre, QStringLiteral("100.0%"));
    EXPECT_DOUBLE_EQ(none.at(0).fraction, 1.0);
    const QList<device_figures::Ring> odd = device_figures::loadRings(SdkPerformanceParameters(
        Json {{"cpu_percent_idle", -20}, {"cpu_temperature", "hot"}, {"disk_temperature", 45}, {"mem_percent_util", 1e300}}));
    // An idle share of -20 gives 100 + 20 = 120 in the text, with the ring held at full.
    EXPECT_EQ(odd.at(0).centre, QStringLiteral("120.0%"));
    EXPECT_DOUBLE_EQ(odd.at(0).fraction, 1.0);
    // Text where a number belongs gives dashes. Further on, 1e300 percent of memory is held at
    // 1.0, and a disk at 45 degrees fills 45 of 100.
    EXPECT_EQ(odd.at(1).centre, QStringLiteral("--"));
    EXPECT_DOUBLE_EQ(odd.at(3).fraction, 1.0);
    EXPECT_DOUBLE_EQ(odd.at(4).fraction, 0.45);
}

TEST(DeviceManagerHeights, GrowWithThePartitions)
{
    // The height goes up in steps: 1 and 2 share 1150, 3 and 4 share 1400, and from 5 on it stays
    // at 1800, as the 200 shows.
    for (const auto& [partitions, height] : std::vector<std::pair<int, int>> {{0, 1000}, {1, 1150}, {2, 1150}, {3, 1400},
             {4, 1400}, {5, 1800}, {200, 1800}}) {
        EXPECT_EQ(device_figures::minimumHeightFor(partitions), height) << partitions;
    }
}

struct PortRow {
    std::string name;
    Json port;
    QStringList values;
};

class PortDetailsTest : public ::testing::TestWithParam<PortRow> {};

TEST_P(PortDetailsTest, ListCaptionsAndValues)
{
    const auto details = device_figures::portDetails(SdkNetworkWlan0(GetParam().port), english());
    QStringList values;
    for (const auto& row : details) {
        values.append(row.caption + QLatin1Char('=') + row.value);
    }
    EXPECT_EQ(values, GetParam().values);
}

// A port without an index gets a caption without a number. With carrier 0 the config line is
// dashes, even though a duplex is given. A port of type bond shows Bond6 in place of its
// connection, and a missing duplex reads as half. No row gives an IPv6 address, hence the dashes
// there.
INSTANTIATE_TEST_SUITE_P(Ports, PortDetailsTest,
    ::testing::Values(
        PortRow {"connected",
            Json {{"index", 1}, {"connection", "DHCP"}, {"carrier", 1}, {"ipv4_addr", "10.0.0.2"}, {"mac_addr", "AA"},
                {"speed", 1000}, {"duplex", "full"}, {"mtu", "1500"}},
            {"Network port1=DHCP", "IPV4=Connected", "IPV4 Address=10.0.0.2", "IPV6=--", "MAC Address=AA",
                "Network config=1000Mb/S | Full duplex | MTU1500"}},
        PortRow {"unconnectedWithoutIndex", Json {{"carrier", 0}, {"connection", "Static"}, {"duplex", "full"}},
            {"Network port=Static", "IPV4=Unconnected", "IPV4 Address=", "IPV6=--", "MAC Address=", "Network config=--"}},
        PortRow {"bondedHalfDuplex", Json {{"type", "bond"}, {"index", 3}, {"carrier", 1}, {"speed", 100}, {"mtu", "9000"}},
            {"Network port3=Bond6", "IPV4=Connected", "IPV4 Address=", "IPV6=--", "MAC Address=",
                "Network config=100Mb/S | Half duplex | MTU9000"}}),
    [](const ::testing::TestParamInfo<PortRow>& row) { return row.param.name; });

TEST(ExternalPartitionFigures, ShowUseOrDashesForImpossibleFigures)
{
    const SdkFileUsbPart half(Json {{"size", 2'000'000'000}, {"fsavail", 1'000'000'000}});
    EXPECT_EQ(device_figures::partitionRing(half).centre, QStringLiteral("50.0%"));
    // Used is size less free, 1,000,000,000 bytes, and reads 1.00GB because the units go by 1000;
    // by 1024 it would be 0.93.
    EXPECT_EQ(device_figures::usedAmount(half).number + device_figures::usedAmount(half).unit, QStringLiteral("1.00GB"));
    const SdkFileUsbPart empty(Json {{"size", 2'000'000'000}, {"fsavail", 2'000'000'000}});
    EXPECT_EQ(device_figures::usedAmount(empty).number + device_figures::usedAmount(empty).unit, QStringLiteral("0.00B"));
    // No size, no free figure, and more free than the size: none gives a usable share. The missing
    // free figure isn't taken as 0, which would read as a full partition.
    for (const Json& odd : {Json {{"size", 0}, {"fsavail", 0}}, Json {{"size", 100}}, Json {{"size", 100}, {"fsavail", 200}}}) {
        const SdkFileUsbPart partition(odd);
        EXPECT_EQ(device_figures::partitionRing(partition).centre, QStringLiteral("--")) << odd.dump();
        EXPECT_DOUBLE_EQ(device_figures::partitionRing(partition).fraction, 0.0);
        EXPECT_EQ(device_figures::usedAmount(partition).number, QStringLiteral("--"));
    }
    const SdkFileUsbPart huge(Json {{"size", std::numeric_limits<qint64>::max()}, {"fsavail", 0}});
    EXPECT_EQ(device_figures::totalAmount(huge).unit, QStringLiteral("EB"));
}

// ---- storage chart ----------------------------------------------------------------------------

Json member(const std::string& name, qint64 usedMbytes, const std::string& phone = "", const std::string& email = "")
{
    return Json {{"user_name", name}, {"used_mbytes", usedMbytes}, {"phone_name", phone}, {"email", email}};
}

// `phoneName` and `email` belong to the signed-in user and pick out that user's own entry when
// `administrator` is false.
struct SegmentRow {
    std::string name;
    std::vector<Json> members;
    qint64 sizeMbytes;
    qint64 freeMbytes;
    bool administrator;
    QString phoneName;
    QString email;
    // name:units:palette index (-1 the free space's colour)
    QStringList expected;
};

class StorageSegmentsTest : public ::testing::TestWithParam<SegmentRow> {};

TEST_P(StorageSegmentsTest, CutTheBarByMemberAndFreeSpace)
{
    const SegmentRow& row = GetParam();
    Input input;
    for (const Json& made : row.members) {
        input.members.append(SdkUserMemberInfo(made));
    }
    SdkUserInfo user;
    user.disksizeMbytes = row.sizeMbytes;
    user.diskfreeMbytes = row.freeMbytes;
    user.phoneName = row.phoneName;
    user.email = row.email;
    input.user = user;
    input.administrator = row.administrator;
    input.otherUsersName = QStringLiteral("Other User");
    input.residualName = QStringLiteral("Residual space");
    const QColor residual(0xECECEC);
    const Segments made = segmentsFor(input, residual);
    QStringList shown;
    qint64 sum = 0;
    for (const Data& segment : made.segments) {
        const auto colour = std::find(memberColours().begin(), memberColours().end(), segment.color);
        const int index = segment.color == residual ? -1 : static_cast<int>(colour - memberColours().begin());
        shown.append(QStringLiteral("%1:%2:%3").arg(segment.name).arg(segment.units).arg(index));
        sum += segment.units;
    }
    EXPECT_EQ(shown, row.expected);
    if (!made.segments.isEmpty() && row.administrator) {
        EXPECT_EQ(made.totalUnits, sum);
    }
}

std::vector<Json> members(int count)
{
    std::vector<Json> made;
    for (int i = 0; i < count; ++i) {
        made.push_back(member("m" + std::to_string(i), 10));
    }
    return made;
}

QStringList twentyOne()
{
    QStringList expected;
    for (int i = 0; i < 21; ++i) {
        // 10 MB is less than a unit of 1000, so a member is raised to 1; the palette has 20
        // colours, so the member at index 20 starts again at 0.
        expected.append(QStringLiteral("m%1:1:%2").arg(i).arg(i % 20));
    }
    expected.append(QStringLiteral("Residual space:50:-1"));
    return expected;
}

// A unit is a hundredth of the disk, 100'000 / 100 = 1000 MB, in whole numbers. 30'000 gives 30
// units, while 200 gives 0 and is raised to 1, as is a negative use. The free space isn't raised:
// 500 stays at 0. A disk of 99 has a unit of 0, so nothing is cut, and without members there is no
// free segment either. A member found by phone or email comes first, with the others merged
// behind; one who matches no entry sees them all, as an administrator does.
INSTANTIATE_TEST_SUITE_P(Segments, StorageSegmentsTest,
    ::testing::Values(
        SegmentRow {"administratorSmallMemberGetsAUnit", {member("big", 30'000), member("small", 200)}, 100'000, 60'000,
            true, "", "", {"big:30:0", "small:1:1", "Residual space:60:-1"}},
        SegmentRow {"memberMatchedByPhone", {member("me", 20'000, "138"), member("you", 10'000)}, 100'000, 60'000, false,
            "138", "", {"me:20:0", "Other User:10:1", "Residual space:60:-1"}},
        SegmentRow {"memberMatchedByEmail", {member("you", 10'000), member("me", 20'000, "", "a@b")}, 100'000, 60'000, false,
            "", "a@b", {"me:20:0", "Other User:10:1", "Residual space:60:-1"}},
        SegmentRow {"memberMatchingNoneSeesAll", {member("a", 10'000), member("b", 20'000)}, 100'000, 60'000, false, "x",
            "", {"a:10:0", "b:20:1", "Residual space:60:-1"}},
        SegmentRow {"halfAPercentFreeHasNoWidth", {member("a", 99'000)}, 100'000, 500, true, "", "",
            {"a:99:0", "Residual space:0:-1"}},
        SegmentRow {"twentyFirstMemberWrapsTheColours", members(21), 100'000, 50'000, true, "", "", twentyOne()},
        SegmentRow {"unitNought", {member("a", 10)}, 99, 50, true, "", "", {}},
        SegmentRow {"noMembers", {}, 100'000, 50'000, true, "", "", {}},
        SegmentRow {"negativeUseAndFree", {member("a", -500)}, 100'000, -3, true, "", "", {"a:1:0", "Residual space:0:-1"}}),
    [](const ::testing::TestParamInfo<SegmentRow>& row) { return row.param.name; });

TEST(StorageSegments, DisplayNamesFallBackInOrderAndOtherUsersNeverGoNegative)
{
    // The remark wins over the phone, the email serves when neither is there, and no field at all
    // gives an empty name.
    EXPECT_EQ(displayName(SdkUserMemberInfo(Json {{"memo_name", "Remark"}, {"phone_name", "138"}})), QStringLiteral("Remark"));
    EXPECT_EQ(displayName(SdkUserMemberInfo(Json {{"email", "a@b"}})), QStringLiteral("a@b"));
    EXPECT_EQ(displayName(SdkUserMemberInfo(Json::object())), QString());
    Input input;
    // The user's own 90'000 is more than the 50'000 that size less free leaves, yet the others'
    // share must be 0, not negative.
    input.members = {SdkUserMemberInfo(member("me", 90'000, "138"))};
    SdkUserInfo user;
    user.disksizeMbytes = 100'000;
    user.diskfreeMbytes = 50'000;
    user.phoneName = QStringLiteral("138");
    input.user = user;
    const Segments made = segmentsFor(input, QColor(0xECECEC));
    ASSERT_EQ(made.segments.size(), 3);
    // Index 1 is the merged other users, between the own entry and the free space; unlike a
    // member, it isn't raised to one unit.
    EXPECT_EQ(made.segments.at(1).bytes, 0);
    EXPECT_EQ(made.segments.at(1).units, 0);
}

// ---- disk sleep -------------------------------------------------------------------------------

TEST(DiskSleepTexts, ShowTheHeldMinutesNeverOrDashes)
{
    const auto& texts = english();
    // 255 is the held value for never. 45 isn't on the menu but is still shown as minutes, and -1
    // gives dashes.
    for (const auto& [held, text] : std::vector<std::pair<qint64, QString>> {{10, "10 minutes"}, {30, "30 minutes"},
             {60, "60 minutes"}, {255, "Never sleep"}, {45, "45 minutes"}, {-1, "--"}}) {
        EXPECT_EQ(disk_sleep::sleepText(held, texts), text) << held;
    }
}

TEST(DiskSleepItems, SendTheirMinutesAndAnyOtherIdNever)
{
    const auto& texts = english();
    QStringList titles;
    QList<qint64> values;
    for (const disk_sleep::Item& item : disk_sleep::items()) {
        titles.append(disk_sleep::menuTitle(item.id, texts));
        values.append(disk_sleep::itemValue(item.id));
    }
    EXPECT_EQ(titles, (QStringList {"10 minutes", "30 minutes", "60 minutes", "Never sleep"}));
    EXPECT_EQ(values, (QList<qint64> {10, 30, 60, 255}));
    // An id that isn't on the menu gives 255, so an unknown choice means never sleep.
    EXPECT_EQ(disk_sleep::itemValue(QStringLiteral("5分钟")), 255);
}

} // namespace

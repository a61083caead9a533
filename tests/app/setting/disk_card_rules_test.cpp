// What the disk cards show, as tables over the records.
#include "app/pages/setting/disk/disk_card_rules.h"

#include "nas_core/style/nas_palette.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Pins the text and colours of the disk cards by feeding small JSON records to the disk_card
// functions, with no page or device involved. The partition usage is a table of rows run through
// one parameterized test; the plain tests cover kind, health colour, capacity and external disks.
// Records with missing fields appear throughout, because they must end in dashes or a default.
struct UsageRow {
    std::string name;
    Json partition;
    QString usage;
};

class PartitionUsageTest : public ::testing::TestWithParam<UsageRow> {};

TEST_P(PartitionUsageTest, ShowsUsedOverTotalOrDashes)
{
    EXPECT_EQ(disk_card::partitionUsage(SdkFileUsbPart(GetParam().partition)), GetParam().usage);
}

// Used is size minus fsavail, in decimal units: 2,000,000,000 - 500,000,000 gives 1.50 GB. A size
// of zero, a negative or missing free figure, or more free than size gives dashes. The row's name
// becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Partitions, PartitionUsageTest,
    ::testing::Values(UsageRow {"quarterFree", Json {{"size", 2'000'000'000}, {"fsavail", 500'000'000}}, "1.50 GB/2.00 GB"},
        UsageRow {"allFree", Json {{"size", 1000}, {"fsavail", 1000}}, "0 B/1.00 KB"},
        UsageRow {"sizeZero", Json {{"size", 0}, {"fsavail", 0}}, "--"},
        UsageRow {"freeUnknown", Json {{"size", 1000}, {"fsavail", -1}}, "--"},
        UsageRow {"freeAboveSize", Json {{"size", 1000}, {"fsavail", 2000}}, "--"},
        UsageRow {"nothingGiven", Json::object(), "--"},
        UsageRow {"exa", Json {{"size", 1'000'000'000'000'000'000}, {"fsavail", 0}}, "1.00 EB/1.00 EB"}),
    [](const ::testing::TestParamInfo<UsageRow>& row) { return row.param.name; });

TEST(DiskCardRules, KindHealthColourAndCapacity)
{
    EXPECT_EQ(disk_card::kindOf(SdkDiskInfo(Json {{"rotation", 7200}})), QStringLiteral("HDD"));
    EXPECT_EQ(disk_card::kindOf(SdkDiskInfo(Json {{"rotation", 0}})), QStringLiteral("SSD"));
    // A missing rotation is not read as 0, which would make the disk an SSD.
    EXPECT_EQ(disk_card::kindOf(SdkDiskInfo(Json::object())), QStringLiteral("HDD"));
    const NasPalette& palette = NasPalette::current();
    EXPECT_EQ(disk_card::healthColour(0), palette.success);
    EXPECT_EQ(disk_card::healthColour(3), palette.warning);
    EXPECT_EQ(disk_card::healthColour(5), palette.danger);
    // Code 2 keeps the success colour, so not every code above 0 is a warning.
    EXPECT_EQ(disk_card::healthColour(2), palette.success);
    EXPECT_EQ(disk_card::capacityOf(SdkDiskInfo(Json {{"size", 4'000'787'030'016}})), QStringLiteral("4.00 TB"));
    EXPECT_EQ(disk_card::capacityOf(SdkDiskInfo(Json::object())), QStringLiteral("--"));
}

TEST(DiskCardRules, AnExternalDiskIsUsbByItsFirstPartitionAndDashesWithoutOne)
{
    const auto usb = disk_card::externalFacts(SdkFileUsbChildInfo(
        Json {{"part", Json::array({Json {{"absolute_path", "/usb/sdb1"}, {"disk_type", "hdd"}}})}}));
    EXPECT_TRUE(usb.usb);
    EXPECT_EQ(usb.kind, QStringLiteral("USB"));
    EXPECT_EQ(usb.interfaceName, QStringLiteral("-"));
    // This record differs from the one above only in its path, so the path decides between USB and
    // SATA, not disk_type, which is "hdd" in both.
    const auto sata = disk_card::externalFacts(SdkFileUsbChildInfo(
        Json {{"part", Json::array({Json {{"absolute_path", "/external/sdc1"}, {"disk_type", "hdd"}}})}}));
    EXPECT_FALSE(sata.usb);
    EXPECT_EQ(sata.kind, QStringLiteral("hdd"));
    EXPECT_EQ(sata.interfaceName, QStringLiteral("SATA"));
    const auto bare = disk_card::externalFacts(SdkFileUsbChildInfo(Json::object()));
    EXPECT_FALSE(bare.usb);
    EXPECT_EQ(bare.kind, QStringLiteral("--"));
    EXPECT_EQ(bare.interfaceName, QStringLiteral("--"));
}

} // namespace

// The disk size formatters and the port and hardware rules of the device controller, as tables.
#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/disk/disk_size_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
using setting::diskFormatBytes;
using setting::getSizeUnitFromBytes;
using setting::toGBString;

// Runs the size, port and hardware text rules as plain functions, with no fake device behind them.
// Each row structure pairs an input with the expected results, its fixture hands the row to one
// parameterized test, and the row's name becomes the test's suffix. The port rows share a few
// ready-made port objects, and the hardware lines are checked by one ordinary test at the end.
struct SizeRow {
    std::string name;
    qint64 bytes;
    QString formatted;
    QString number;
    QString unit;
};

class DiskSizeFormatTest : public ::testing::TestWithParam<SizeRow> {};

TEST_P(DiskSizeFormatTest, GivesTheNumberAndTheUnitInPowersOf1000)
{
    const SizeRow& row = GetParam();
    // The three functions have to agree: the formatted text is the number, a space and the unit.
    // Zero and negative sizes differ, giving "0 B" beside the number "0.00".
    EXPECT_EQ(diskFormatBytes(row.bytes), row.formatted);
    EXPECT_EQ(toGBString(row.bytes), row.number);
    EXPECT_EQ(getSizeUnitFromBytes(row.bytes), row.unit);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DiskSizeFormatTest,
    ::testing::Values(SizeRow {"zero", 0, "0 B", "0.00", "B"},
        SizeRow {"negative", -5, "0 B", "0.00", "B"},
        SizeRow {"int64Min", std::numeric_limits<qint64>::min(), "0 B", "0.00", "B"},
        SizeRow {"oneByte", 1, "1.00 B", "1.00", "B"},
        SizeRow {"below1000", 999, "999.00 B", "999.00", "B"},
        SizeRow {"exactly1000", 1000, "1.00 KB", "1.00", "KB"},
        SizeRow {"kilo1536", 1536, "1.54 KB", "1.54", "KB"},
        SizeRow {"justBelowGiga", 999'999'999, "1000.00 MB", "1000.00", "MB"},
        SizeRow {"exactlyMega", 1'000'000, "1.00 MB", "1.00", "MB"},
        SizeRow {"exactlyGiga", 1'000'000'000, "1.00 GB", "1.00", "GB"},
        SizeRow {"giga101", 1'010'000'000, "1.01 GB", "1.01", "GB"},
        SizeRow {"fourTera", 4'000'787'030'016, "4.00 TB", "4.00", "TB"},
        SizeRow {"peta", 1'000'000'000'000'000, "1.00 PB", "1.00", "PB"},
        SizeRow {"exa", 1'000'000'000'000'000'000, "1.00 EB", "1.00", "EB"},
        SizeRow {"int64Max", std::numeric_limits<qint64>::max(), "9.22 EB", "9.22", "EB"}),
    [](const ::testing::TestParamInfo<SizeRow>& row) { return row.param.name; });

Json port(const std::string& name, const std::string& address)
{
    return Json {{"name", name}, {"ipv4_addr", address}};
}

// One case for portsFor: the network answer, whether the model has two ports, whether an eth0 from
// before is passed in, and the port names expected in order.
struct PortRow {
    std::string name;
    Json config;
    bool dualPort;
    bool eth0Kept;
    QStringList shown;
};

class DevicePortsTest : public ::testing::TestWithParam<PortRow> {};

TEST_P(DevicePortsTest, OffersThePortsOfTheAnswer)
{
    const PortRow& row = GetParam();
    std::optional<SdkNetworkWlan0> kept;
    // Left empty otherwise, which stands for a device whose eth0 has not been seen yet.
    if (row.eth0Kept) {
        kept = SdkNetworkWlan0(port("eth0", "10.0.0.2"));
    }
    const DevicePorts ports = DeviceSdk::portsFor(SdkNetworkConfig2(row.config), row.dualPort, kept);
    QStringList names;
    for (const SdkNetworkWlan0& shown : ports.shown) {
        names.append(shown.name());
    }
    EXPECT_EQ(names, row.shown);
}

const Json eth0 = port("eth0", "10.0.0.2");
const Json eth1 = port("eth1", "10.0.0.3");
const Json bond0 = port("bond0", "10.0.0.4");
const Json wlan0 = port("wlan0", "10.0.0.5");
// A wlan0 entry with an empty address is not offered as a port, as the row "single" shows.
const Json noWifi = port("wlan0", "");

// A bond replaces both wired ports, and Wi-Fi on a dual-port model drops eth1 but keeps eth0. When
// the answer has bond0 and wlan0 but no eth0, the result depends on the kept port: without it
// bond0 is shown alone, with it eth0 and wlan0 are shown and the bond is not.
INSTANTIATE_TEST_SUITE_P(Ports, DevicePortsTest,
    ::testing::Values(PortRow {"bondedDual", Json {{"eth0", eth0}, {"eth1", eth1}, {"bond0", bond0}}, true, false, {"bond0"}},
        PortRow {"single", Json {{"eth0", eth0}, {"wlan0", noWifi}}, false, false, {"eth0"}},
        PortRow {"dual", Json {{"eth0", eth0}, {"eth1", eth1}}, true, false, {"eth0", "eth1"}},
        PortRow {"singleWithWifi", Json {{"eth0", eth0}, {"wlan0", wlan0}}, false, false, {"eth0", "wlan0"}},
        PortRow {"dualWithWifi", Json {{"eth0", eth0}, {"eth1", eth1}, {"wlan0", wlan0}}, true, false, {"eth0", "wlan0"}},
        PortRow {"bondedWithWifiBeforeAnyEth0", Json {{"bond0", bond0}, {"wlan0", wlan0}}, false, false, {"bond0"}},
        PortRow {"bondedWithWifiAfterEth0", Json {{"bond0", bond0}, {"wlan0", wlan0}}, false, true, {"eth0", "wlan0"}}),
    [](const ::testing::TestParamInfo<PortRow>& row) { return row.param.name; });

TEST(DeviceHardwareLines, ReadTheProcessorByCountryAndJoinBothMemoryLines)
{
    // Labels come in two languages, and the last two entries are malformed: an array with one
    // element and a bare string. Neither may disturb the lines built from the valid pairs.
    const SdkHardwareInfo both(Json {{"list",
        Json::array({Json::array({"CPU", "Arm"}), Json::array({"处理器", "安谋"}), Json::array({"内存", "8 GB"}),
            Json::array({"Memory", "8GB"}), Json::array({"odd"}), "not a pair"})}});
    EXPECT_EQ(DeviceSdk::cpuLine(both, QStringLiteral("EN")), QStringLiteral("Arm"));
    EXPECT_EQ(DeviceSdk::cpuLine(both, QStringLiteral("ZH")), QStringLiteral("安谋"));
    // Both memory entries match whatever the country, and their values are joined by a space in
    // list order: "8 GB", then "8GB".
    EXPECT_EQ(DeviceSdk::memoryLine(both), QStringLiteral("8 GB 8GB"));

    // An answer without a list gives empty text for both lines.
    const SdkHardwareInfo none(Json::object());
    EXPECT_EQ(DeviceSdk::cpuLine(none, QStringLiteral("EN")), QString());
    EXPECT_EQ(DeviceSdk::memoryLine(none), QString());
}

} // namespace

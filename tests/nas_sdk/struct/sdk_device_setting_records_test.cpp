/*
 * Checks the records behind the device settings: network ports, file sharing, fan speed,
 * performance figures, light and installed apps. The tests feed JSON with missing, mistyped or odd
 * values to a record and compare the typed or display value it derives. Integers and flags are
 * mostly read leniently and fall back to a default, whereas the real-number getters throw on a
 * text or boolean. List readers here make a record of an element even when it is not an object.
 */
#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/struct/sdk_format_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

TEST(SdkDeviceSettingRecordsTest, AbsentPortsReadAsEmptyPorts)
{
    // bond0 is a text instead of an object, while eth1 and wlan0 are missing; all three must read
    // alike.
    const SdkNetworkConfig2 config(Json::parse(
        R"({"eth0": {"carrier": "1", "index": 1, "ipv4_addr": "192.168.1.5", "dnsL": ["1.1.1.1", 8, null]},
            "bond0": "off"})"));
    const SdkNetworkWlan0 eth0 = config.eth0();
    EXPECT_EQ(eth0.carrier(), 1);
    EXPECT_TRUE(eth0.isConnected());
    EXPECT_EQ(eth0.speed(), -1);
    // Elements of the address list are turned into text one for one, so null stays as an empty
    // entry and the count remains three. The outer parentheses keep the macro from splitting its
    // argument at the commas inside the braces.
    EXPECT_EQ(eth0.dnsL(), (QStringList{QStringLiteral("1.1.1.1"), QStringLiteral("8"), QString()}));

    for (const SdkNetworkWlan0& absent : {config.eth1(), config.bond0(), config.wlan0()}) {
        EXPECT_EQ(absent.ipv4_addr(), QString());
        EXPECT_EQ(absent.carrier(), -1);
        EXPECT_FALSE(absent.isConnected());
        EXPECT_EQ(absent.index(), -1);
        EXPECT_TRUE(absent.dnsL().isEmpty());
    }
}

TEST(SdkDeviceSettingRecordsTest, RateTextScalesBitsToByteUnits)
{
    // Input is in bits and output in bytes with steps of 1024, so 8192 bits make 1 KB. For
    // example, 8272 bits are 1034 bytes, or 1.0098 KB, shown as 1.01, while trailing zeros are
    // dropped. Less than one byte, and any negative rate listed, gives "0 B" without the "/S". TB
    // is the last unit: the largest qint64 is about 2^60 bytes, which gives 1048576 TB.
    constexpr qint64 kilo = 8 * 1024;
    const struct {
        qint64 bitsPerSecond;
        const char* expected;
    } cases[] = {
        {kilo, "1 KB/S"},
        {8, "1 B/S"},
        {0, "0 B"},
        {-1, "0 B"},
        {4, "0 B"},
        {12, "1.5 B/S"},
        {8 * 1000, "1000 B/S"},
        {8 * 1023, "1023 B/S"},
        {kilo + kilo / 2, "1.5 KB/S"},
        {kilo + 80, "1.01 KB/S"},
        {kilo * 1024, "1 MB/S"},
        {kilo * 1024 * 1024 * 3, "3 GB/S"},
        {kilo * 1024 * 1024 * 1024, "1 TB/S"},
        {kilo * 1024 * 1024 * 1024 * 2048, "2048 TB/S"},
        {std::numeric_limits<qint64>::max(), "1048576 TB/S"},
        {std::numeric_limits<qint64>::min(), "0 B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitsPerSecond);
        EXPECT_EQ(SdkNetworkWlan0::rateText(c.bitsPerSecond), QString::fromLatin1(c.expected));
    }
    // The speed may arrive as a text or a number, and a record without one shows "0 B".
    const SdkNetworkWlan0 port(Json::parse(R"({"tx_speed": "8192", "rx_speed": 8})"));
    EXPECT_EQ(port.txSpeedText(), QStringLiteral("1 KB/S"));
    EXPECT_EQ(port.rxSpeedText(), QStringLiteral("1 B/S"));
    EXPECT_EQ(SdkNetworkWlan0().txSpeedText(), QStringLiteral("0 B"));
}

TEST(SdkDeviceSettingRecordsTest, ListReadersMakeARecordOfEveryElement)
{
    // A single object is not taken as a list of one; it gives an empty list.
    EXPECT_TRUE(SdkSambaDetail::getSambaList(Json::parse(R"({"service_start": true})")).isEmpty());
    EXPECT_TRUE(SdkSambaDetail::getSambaList(Json()).isEmpty());
    const QList<SdkSambaDetail> services = SdkSambaDetail::getSambaList(Json::parse(R"([{"service_start": true}, 3])"));
    ASSERT_EQ(services.size(), 2);
    EXPECT_TRUE(services[0].service_start());
    // The 3 became an empty record, whose flag reads false.
    EXPECT_FALSE(services[1].service_start());

    const SdkDlna dlna(Json::parse(R"({"enable": "true", "dirs": [{"uname": "U1000", "paths": ["/a"]}, "x"]})"));
    EXPECT_TRUE(dlna.isDlnaEnable());
    const QList<SdkDlnaItem> dirs = dlna.dirs();
    ASSERT_EQ(dirs.size(), 2);
    EXPECT_EQ(dirs[0].uname(), QStringLiteral("U1000"));
    EXPECT_EQ(dirs[0].getList("paths").size(), 1U);
    EXPECT_EQ(dirs[1].uname(), QString());
    // A record without a dirs key has an empty list, not an error.
    EXPECT_TRUE(SdkDlna().dirs().isEmpty());
}

TEST(SdkDeviceSettingRecordsTest, SambaAddressInUrlForm)
{
    // Backslashes become slashes and "smb:" goes in front. The two slashes after the colon come
    // from the address itself, so an empty address gives just "smb:".
    const struct {
        const char* sambaUrl;
        const char* expected;
    } cases[] = {
        {R"(\\192.168.1.5\share)", "smb://192.168.1.5/share"},
        {R"(\\nas\U1000\Photos)", "smb://nas/U1000/Photos"},
        {"", "smb:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sambaUrl);
        const SdkSambaDetail samba(Json{{"samba_url", c.sambaUrl}});
        EXPECT_EQ(samba.smbUrl(), QString::fromLatin1(c.expected));
    }
}

TEST(SdkDeviceSettingRecordsTest, FanSpeedOutsideTheFourSettingsIsAutomatic)
{
    // The value must match a setting exactly: 70 is not rounded to a neighbour, and the real
    // number 60.0 does not count as 60. The text "80" is accepted.
    const struct {
        const char* data;
        FanSpeedLevel expected;
    } cases[] = {
        {R"({"speed": 0})", FanSpeedLevel::automatic},
        {R"({"speed": 60})", FanSpeedLevel::silent},
        {R"({"speed": "80"})", FanSpeedLevel::standard},
        {R"({"speed": 100})", FanSpeedLevel::full},
        {R"({"speed": 70})", FanSpeedLevel::automatic},
        {R"({"speed": 60.0})", FanSpeedLevel::automatic},
        {R"({})", FanSpeedLevel::automatic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(SdkFanSpeedData(Json::parse(c.data)).level(), c.expected);
    }
    // Turning a level into its value and back must give the same level, so the two conversions
    // have to be changed together.
    for (const FanSpeedLevel level :
         {FanSpeedLevel::automatic, FanSpeedLevel::silent, FanSpeedLevel::standard, FanSpeedLevel::full}) {
        SCOPED_TRACE(toString(level).toStdString());
        EXPECT_EQ(fanSpeedLevelFrom(fanSpeedValue(level)), level);
    }
    EXPECT_EQ(toString(FanSpeedLevel::standard), QStringLiteral("standard"));
}

TEST(SdkDeviceSettingRecordsTest, RealGettersRejectTextsButNotAbsence)
{
    const std::function<double(const Json&)> readers[] = {
        [](const Json& json) { return SdkPerformanceParameters(json).cpu_temperature(); },
        [](const Json& json) { return SdkPerformanceParameters(json).disk_percent_util(); },
        [](const Json& json) { return SdkDownloadProgress(json).progress(); },
    };
    const char* keys[] = {"cpu_temperature", "disk_percent_util", "progress"};
    // Readers and keys are paired by index, so a new getter needs an entry at the same place in
    // both arrays.
    for (std::size_t i = 0; i < std::size(readers); ++i) {
        SCOPED_TRACE(keys[i]);
        // A numeric text is an error here, unlike for the integer getters above. An absent key and
        // a null both read as 0.0.
        EXPECT_THROW(readers[i](Json{{keys[i], "45"}}), SdkFormatError);
        EXPECT_THROW(readers[i](Json{{keys[i], true}}), SdkFormatError);
        EXPECT_DOUBLE_EQ(readers[i](Json::object()), 0.0);
        EXPECT_DOUBLE_EQ(readers[i](Json{{keys[i], nullptr}}), 0.0);
        EXPECT_DOUBLE_EQ(readers[i](Json{{keys[i], 45}}), 45.0);
        EXPECT_DOUBLE_EQ(readers[i](Json{{keys[i], 12.5}}), 12.5);
    }
}

TEST(SdkDeviceSettingRecordsTest, LightIsOnOnlyForTheInteger1)
{
    // The text "1" is read as the number and turns the light on. A boolean true is not converted:
    // it gives -1, as an absent key does, and the light counts as off.
    const struct {
        const char* data;
        qint64 light;
        bool on;
    } cases[] = {
        {R"({"light": 1})", 1, true},
        {R"({"light": "1"})", 1, true},
        {R"({"light": 0})", 0, false},
        {R"({"light": true})", -1, false},
        {R"({})", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const SdkDevInfoList unit(Json::parse(c.data));
        EXPECT_EQ(unit.light(), c.light);
        EXPECT_EQ(unit.isLightOn(), c.on);
    }
}

TEST(SdkDeviceSettingRecordsTest, AppIsInstalledWithStatusImageAndContainer)
{
    // Both image and container must be true, given as a boolean or as text in any case; the number
    // 1 does not count. The status rules an app out when it is "none", but a stopped app or one
    // without a status is still installed.
    const struct {
        const char* app;
        bool installed;
    } cases[] = {
        {R"({"app_status": "running", "img_ok": true, "container_ok": true})", true},
        {R"({"app_status": "stopped", "img_ok": "true", "container_ok": "True"})", true},
        {R"({"img_ok": true, "container_ok": true})", true},
        {R"({"app_status": "none", "img_ok": true, "container_ok": true})", false},
        {R"({"app_status": "running", "img_ok": false, "container_ok": true})", false},
        {R"({"app_status": "running", "img_ok": true})", false},
        {R"({"app_status": "running", "img_ok": 1, "container_ok": 1})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        EXPECT_EQ(SdkAppItem(Json::parse(c.app)).isInstalled(), c.installed);
    }
}

} // namespace

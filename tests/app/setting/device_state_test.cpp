// The fake device's own state behind its status and settings answers, through the client's calls.
#include "tests/app/app_fixture.h"

#include "tests/support/fake_device/device_state_endpoints.h"

#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/api/setting/nas_network.h"
#include "nas_sdk/model/disk_repository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <optional>

namespace {

using namespace app_test;
using namespace std::chrono_literals;

// Checks the client's status, load, power, fan, unit, hardware and network calls against a fake
// device that keeps its own state and running time. The fixture adds the state endpoints, takes
// over the device's clock and signs in. A test then changes something through a client call, a
// typed command or the clock, and reads it back through the client or straight from the state.
// Time moves by advance(), so running times compare as exact seconds.
class DeviceStateTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A fatal assertion in the base SetUp() only leaves that function, so this has to stop
        // before a device that did not come up is used.
        if (HasFatalFailure()) {
            return;
        }
        endpoints.emplace(device, "Dravik 1 PRO");
        device.storage().clock().takeOver();
        signInAsDeviceUser();
    }

    void TearDown() override
    {
        endpoints->state().powerOn();
        // A test may end in the middle of a restart; passing the whole restart time brings the
        // device back to answering.
        device.storage().clock().advance(DeviceState::restartTime);
        AppFixture::TearDown();
    }

    // The status's running time; none when the device gave no answer.
    std::optional<qint64> uptime()
    {
        // A device that is away may show up as a failed answer or as an exception. Both become
        // nullopt, so a test can ask for silence without knowing which one came.
        try {
            const auto answer = await(NasMisc::getSystemStatus());
            if (!answer.status) {
                return std::nullopt;
            }
            return answer.data.uptimeTotalSeconds;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    std::optional<DeviceStateEndpoints> endpoints;
};

TEST_F(DeviceStateTest, TheStatusNamesTheModelAndRunsOnTheDevicesClock)
{
    const auto answer = await(NasMisc::getSystemStatus());
    ASSERT_TRUE(answer.status);
    EXPECT_EQ(answer.data.nasModel, QStringLiteral("Dravik 1 PRO"));
    EXPECT_EQ(answer.data.uptimeTotalSeconds, DeviceState::firstUptimeSeconds);
    device.storage().clock().advance(90s);
    // No running time is negative, so -99 makes a missing answer fail the comparison.
    EXPECT_EQ(uptime().value_or(-99), DeviceState::firstUptimeSeconds + 90);
}

TEST_F(DeviceStateTest, TheLoadFiguresDriftWithTheClock)
{
    const auto first = await(NasMisc::getPerformanceParameters());
    device.storage().clock().advance(7s);
    const auto later = await(NasMisc::getPerformanceParameters());
    ASSERT_TRUE(first.status && later.status);
    EXPECT_NE(first.data.cpu_percent_idle(), later.data.cpu_percent_idle());
    EXPECT_GT(later.data.cpu_temperature(), 0.0);
}

TEST_F(DeviceStateTest, ARestartIsAwayAWhileAndBackFromNought)
{
    // The restart call itself is still answered; the silence begins after it.
    ASSERT_TRUE(await(NasMisc::nasReboot()).status);
    EXPECT_FALSE(uptime().has_value());
    // Exactly restartTime is already enough, and the running time counts from the return: 0, not
    // the seconds spent away.
    device.storage().clock().advance(DeviceState::restartTime);
    EXPECT_EQ(uptime().value_or(-99), 0);
}

TEST_F(DeviceStateTest, AShutdownIsSilentUntilPoweredOn)
{
    ASSERT_TRUE(await(NasMisc::shutdown()).status);
    // Ten restart times pass to show that waiting does not end a shutdown, unlike a restart.
    device.storage().clock().advance(10 * DeviceState::restartTime);
    EXPECT_FALSE(uptime().has_value());
    EXPECT_EQ(endpoints->state().command("power on"), "device powered on (running time 0)");
    EXPECT_EQ(uptime().value_or(-99), 0);
}

TEST_F(DeviceStateTest, MembersMayNotChangePowerFanOrUnits)
{
    endpoints->setAdministrator(false);
    for (const auto& answer : {await(NasMisc::nasReboot()).msg, await(NasMisc::shutdown()).msg,
             await(NasMisc::setFanSpeed(60)).msg, await(NasMisc::setUnitStatus(0)).msg}) {
        EXPECT_EQ(answer, QStringLiteral("MSG_PERMISSION_ERR"));
    }
    // The refused calls must leave no trace: the device is still there and the fan speed is 0, not
    // 60.
    EXPECT_FALSE(endpoints->state().isAway());
    EXPECT_EQ(await(NasMisc::getFanSpeed()).data.speed(), 0);
}

TEST_F(DeviceStateTest, TheAdministratorsChangesAreReadBack)
{
    ASSERT_EQ(await(NasMisc::setFanSpeed(80)).data.speed(), 80);
    EXPECT_EQ(await(NasMisc::getFanSpeed()).data.speed(), 80);
    // The first argument is the light; nullopt leaves it alone, so it still reads 1 below while
    // the disk sleep becomes 60.
    ASSERT_TRUE(await(NasMisc::setUnitStatus(std::nullopt, 60)).status);
    const auto units = await(NasMisc::getUnitStatus());
    EXPECT_EQ(units.data.diskSleep(), 60);
    EXPECT_EQ(units.data.light(), 1);
}

TEST_F(DeviceStateTest, TheDiskListCarriesHealthAndATypedStatus)
{
    EXPECT_EQ(endpoints->state().command("disk 2 status 5"), "disk 2 status 5");
    const auto disks = endpoints->state().diskList()["validDiskL"];
    ASSERT_EQ(disks.size(), 3U);
    // Slots count from 1 and the array from 0, so slot 2 is disks[1].
    EXPECT_EQ(disks[1]["status"], 5);
    EXPECT_EQ(disks[1]["rotation"], 0);
    EXPECT_EQ(disks[2]["datatype"], "external");
    EXPECT_EQ(endpoints->state().command("disk 9 status 5"), "disk: no disk in slot 9 (or not a code)");
}

TEST_F(DeviceStateTest, TheHardwareNamesBothLanguagesAndThePortsFollowTheirSwitches)
{
    const auto hardware = await(NasMisc::getHardwareInfo(QStringLiteral("1.0")));
    QStringList names;
    for (const SdkHardwareLine& line : hardware.data.info()) {
        names.append(line.name);
    }
    EXPECT_EQ(names, (QStringList {"CPU", "处理器", "Memory", "内存"}));
    // The switch gives wlan0 an address, while bond0, which was not switched on, stays without
    // one.
    endpoints->state().command("network wifi on");
    const auto ports = await(NasNetwork::getNetworkConfig2());
    ASSERT_TRUE(ports.status);
    EXPECT_EQ(ports.data.eth0().index(), 1);
    EXPECT_FALSE(ports.data.wlan0().ipv4_addr().isEmpty());
    EXPECT_TRUE(ports.data.bond0().ipv4_addr().isEmpty());
}

} // namespace

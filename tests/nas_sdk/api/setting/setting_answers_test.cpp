// How the settings calls read the device's answers: records of non-object data, the SMB list
// reader, and failures as values.
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/setting/nas_disk.h"
#include "nas_sdk/api/setting/nas_file_svr.h"
#include "nas_sdk/api/setting/nas_network.h"

namespace {

using namespace network_test;

// Feeds prepared envelopes to the disk, file service and network settings calls and checks the
// records they produce. A test registers its reply with answer, awaits the call, and then compares
// the status, the error and the data. The cases cover lists with odd elements, data of the wrong
// JSON type, well-formed records and failures. In the failed ones the data is still read, because
// callers get an empty record or list alongside the error.
class SettingAnswersTest : public NetworkTest {
protected:
    // The device answers `path` (below "/orvanas") with this envelope, for GET and POST.
    void answer(const std::string& path, DeviceAnswer deviceAnswer)
    {
        // Holds the envelope by value and is handed to both routes below, so GET and POST get the
        // same reply.
        const RouteHandler handler = [deviceAnswer](const DeviceRequest&) { return deviceAnswer; };
        // Registering both methods keeps these tests independent of which one a call uses; the
        // request table for the settings calls checks that.
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath(path)), handler, RouteOptions {RouteAccess::open});
        device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath(path)), handler, RouteOptions {RouteAccess::open});
    }
};

TEST_F(SettingAnswersTest, SambaListKeepsEveryElementInOrder)
{
    // Adding an account is answered with a list, here one object and the bare number 7.
    answer("/filesvr/addSambaAccount",
        DeviceEnvelope::success(Json::array({Json {{"service_start", true}, {"account_start", true}}, 7})));

    const auto response = await(NasFileSvr::addSambaAccount(QStringLiteral("pw")));

    EXPECT_TRUE(response.status);
    // The 7 counts as an element, so the size is 2 and the positions match those in the answer.
    ASSERT_EQ(response.data.size(), 2);
    EXPECT_TRUE(response.data[0].account_start());
    EXPECT_FALSE(response.data[1].service_start()) << "a non-object element is an empty record";
}

TEST_F(SettingAnswersTest, SambaListOfAnObjectIsEmpty)
{
    // The object has a field that a record could hold, yet it must not be treated as a list of
    // one.
    answer("/filesvr/updateSambaPassword", DeviceEnvelope::success(Json {{"service_start", true}}));

    const auto response = await(NasFileSvr::updateSambaPassword(QStringLiteral("pw")));

    EXPECT_TRUE(response.status);
    EXPECT_TRUE(response.data.isEmpty());
}

TEST_F(SettingAnswersTest, RecordOfNonObjectDataIsEmpty)
{
    // The array wraps an object with "enable" set to true. Since the data itself is no object, the
    // record must not look inside, and the service reads as disabled below.
    answer("/dlna/start", DeviceEnvelope::success(Json::array({Json {{"enable", true}}})));
    answer("/network/getNetworkConfig2", DeviceEnvelope::success("eth0"));

    const auto dlna = await(NasFileSvr::startDlnaService());
    const auto network = await(NasNetwork::getNetworkConfig2());

    EXPECT_TRUE(dlna.status);
    EXPECT_FALSE(dlna.data.isDlnaEnable());
    EXPECT_TRUE(dlna.data.dirs().isEmpty());
    EXPECT_TRUE(network.status);
    // Nested records can be reached even though the data was the text "eth0": a missing string
    // reads as empty and a missing number as -1.
    EXPECT_EQ(network.data.bond0().ipv4_addr(), QString());
    EXPECT_EQ(network.data.eth1().carrier(), -1);
}

TEST_F(SettingAnswersTest, RecordsReadTheirData)
{
    // The second disk has slot -1 and the datatype "external", and it must stay in the list beside
    // the one in slot 1.
    answer("/disk/getDiskList",
        DeviceEnvelope::success(Json {{"validDiskL", Json::array({Json {{"slot", 1}}, Json {{"slot", -1}, {"datatype", "external"}}})},
            {"raidType", "RAID1"}, {"disksize_mbytes", 2048}}));
    // The size arrives here as the number 500, although setOperation sends it as text.
    answer("/timemachine/getOperation",
        DeviceEnvelope::success(Json {{"isTimeMachineEnable", true}, {"size", 500}, {"sizeUnit", "GB"}, {"storageType", 2}}));

    const auto disks = await(NasDisk::getDiskList());
    const auto timeMachine = await(NasFileSvr::getTimeMachine());

    ASSERT_EQ(disks.data.validDiskL().size(), 2);
    EXPECT_EQ(disks.data.validDiskL()[1].datatype(), QStringLiteral("external"));
    EXPECT_EQ(disks.data.raidType(), QStringLiteral("RAID1"));
    EXPECT_EQ(disks.data.disksizeMbytes(), 2048);
    EXPECT_TRUE(timeMachine.data.isTimeMachineEnable());
    EXPECT_EQ(timeMachine.data.size(), 500);
    EXPECT_EQ(timeMachine.data.storageType(), 2);
}

TEST_F(SettingAnswersTest, DeviceFailureIsAFailedEnvelope)
{
    answer("/dlna/addPaths", DeviceEnvelope::failure("MSG_SERVICE_CLOSED"));
    answer("/network/enableBondMode6", DeviceEnvelope::failure("MSG_PERMISSION_ERR", 500));

    const auto dlna = await(NasFileSvr::addDlnaPaths({QStringLiteral("/a")}));
    const auto bond = await(NasNetwork::enableBondMode6());

    EXPECT_FALSE(dlna.status);
    // The error value is derived from the envelope's message, so MSG_SERVICE_CLOSED becomes
    // serviceClosedError. The second failure also passes 500, and its message still decides the
    // error.
    EXPECT_EQ(dlna.err(), NasError::serviceClosedError);
    EXPECT_FALSE(dlna.data.isDlnaEnable());
    EXPECT_FALSE(bond.status);
    EXPECT_EQ(bond.err(), NasError::permissionError);
}

TEST_F(SettingAnswersTest, SambaListOfAFailedCallIsEmpty)
{
    // The device returns an HTML page in place of an envelope. The path is written out in full
    // because it does not pass through answer, which would add the API base.
    device.misbehave(PathPattern::exact("/orvanas/filesvr/addSambaAccount"), Misbehaviour::htmlPage());

    const auto response = await(NasFileSvr::addSambaAccount(QStringLiteral("pw")));

    EXPECT_FALSE(response.status);
    EXPECT_TRUE(response.data.isEmpty());
}

} // namespace

// The device controller and the disk information controller against the fake device.
#include "tests/app/app_fixture.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/disk/disk_information_sdk.h"
#include "nas_core/state/controller_registry.h"
#include "nas_sdk/model/disk_repository.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using Json = nlohmann::ordered_json;

// Checks the device controller and the disk information controller through real requests to a fake
// device whose answers the tests can change. The route handlers answer from mutex-guarded members,
// so a test sets the model, the disks or the refusal first and then awaits the controller call
// that fetches them. Posted unit changes are read back from the device's request log. Controllers
// live either in a local pointer or in the registry, and TearDown waits for the registered ones to
// become idle before it empties the registry. The parameterized health test reuses the same
// fixture with a table of disk lists.
class SettingControllersTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // routes and the sign-in would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getSystemStatus")),
            [this](const DeviceRequest&) {
                const std::lock_guard lock(mutex_);
                return DeviceEnvelope::success(Json {{"nas_sn", "SN-SET"}, {"nas_model", model_}});
            });
        // The answer is fixed, whatever was posted before: a reread after any change gives light 1
        // and disk sleep 30 again.
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getUnitStatus")),
            [](const DeviceRequest&) { return DeviceEnvelope::success(Json {{"light", 1}, {"disk_sleep", 30}}); });
        device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/misc/setUnitStatus")),
            [this](const DeviceRequest&) {
                const std::lock_guard lock(mutex_);
                return refuseUnits_ ? DeviceEnvelope::failure("MSG_PERMISSION_ERR") : DeviceEnvelope::success(Json::object());
            });
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/disk/getDiskList")),
            [this](const DeviceRequest&) {
                const std::lock_guard lock(mutex_);
                return DeviceEnvelope::success(Json {{"validDiskL", disks_}});
            });
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/usb/getUSBInfo")),
            [](const DeviceRequest&) {
                return DeviceEnvelope::success(Json {{"usbInfo",
                    Json {{"sdb", Json {{"deviceInfo", Json {{"model", "Stick"}}}, {"part", Json::array()}}}}}});
            });
        signInAsDeviceUser();
    }

    void TearDown() override
    {
        // The wait comes first, while the registry still owns the controllers and the routes still
        // answer; only then are they dropped and the base torn down.
        EXPECT_TRUE(waitUntil([this] { return idle(); }));
        registry.clear();
        AppFixture::TearDown();
    }

    // A controller that was never registered counts as idle, so TearDown also suits tests that
    // leave the registry empty. A controller held only in a local variable is not seen here; such
    // a test has to wait on it itself.
    bool idle() const
    {
        const auto sdk = registry.find<DeviceSdk>();
        const auto disks = registry.find<DiskInformationSdk>();
        return (sdk == nullptr || sdk->isIdle()) && (disks == nullptr || disks->isIdle());
    }

    void setModel(std::string model)
    {
        const std::lock_guard lock(mutex_);
        model_ = std::move(model);
    }
    void setDisks(Json disks)
    {
        const std::lock_guard lock(mutex_);
        disks_ = std::move(disks);
    }
    void refuseUnits()
    {
        const std::lock_guard lock(mutex_);
        refuseUnits_ = true;
    }

    // Bodies come in the order the device logged the requests, from the start of the test. A
    // request without a readable JSON body adds a null entry instead of vanishing, so a comparison
    // of the whole list still notices it.
    std::vector<Json> unitBodies() const
    {
        std::vector<Json> bodies;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == FakeDevice::apiPath("/misc/setUnitStatus")) {
                bodies.push_back(request.jsonBody().value_or(Json()));
            }
        }
        return bodies;
    }

    ControllerRegistry registry;

private:
    // Guards the three answers below, which the setters write and the route handlers read.
    std::mutex mutex_;
    std::string model_ = "Dravik 1 PRO";
    Json disks_ = Json::array();
    bool refuseUnits_ = false;
};

TEST_F(SettingControllersTest, TheStatusSetsTheModelFlagsOnlyOnceItArrived)
{
    const auto sdk = std::make_shared<DeviceSdk>();
    EXPECT_FALSE(sdk->isSupportDocker());
    EXPECT_FALSE(sdk->isDualPortModel.value());
    await(sdk->getSystemStatus());
    EXPECT_TRUE(sdk->isDualPortModel.value());
    // "Dravik 1 PRO" begins with "Dravik 1", so this shows that the shorter model name is not
    // matched as a prefix.
    EXPECT_FALSE(sdk->isDravik1Model.value());
    EXPECT_FALSE(sdk->isSupportDocker());

    setModel("TQ8-mini");
    await(sdk->getSystemStatus());
    EXPECT_TRUE(sdk->isQ8Model.value());
    // A second status replaces the flags of the first instead of adding to them.
    EXPECT_FALSE(sdk->isDualPortModel.value());
}

TEST_F(SettingControllersTest, TheLightWithoutAnyStatusIsSwitchedOnThenReread)
{
    const auto sdk = std::make_shared<DeviceSdk>();
    // -1 marks a value that was not read yet. The light change treats it like "off" and so posts
    // 1.
    ASSERT_EQ(sdk->devInfo.value().light(), -1);
    const DeviceChangeOutcome outcome = await(sdk->changedLight());
    EXPECT_TRUE(outcome.ok);
    // The reread after the change has to end before the units are checked; the 1 expected below
    // comes from the fixed answer of getUnitStatus.
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    EXPECT_EQ(unitBodies(), std::vector<Json> {Json({{"light", 1}})});
    EXPECT_EQ(sdk->devInfo.value().light(), 1);

    // Now on: the next change switches it off; a sleep change sends only its own key.
    EXPECT_TRUE(await(sdk->changedLight()).ok);
    EXPECT_TRUE(await(sdk->changedDiskSleep(60)).ok);
    ASSERT_TRUE(waitUntil([&] { return sdk->isIdle(); }));
    // The log still holds the first post, so all three are listed: -1 led to 1, the reread 1 led
    // to 0, and the sleep change carries no light key.
    EXPECT_EQ(unitBodies(), (std::vector<Json> {Json({{"light", 1}}), Json({{"light", 0}}), Json({{"disk_sleep", 60}})}));
}

TEST_F(SettingControllersTest, ARefusedUnitChangeGivesTheErrorTextAndKeepsTheUnits)
{
    refuseUnits();
    const auto sdk = std::make_shared<DeviceSdk>();
    const DeviceChangeOutcome outcome = await(sdk->changedDiskSleep(10));
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.errorText.isEmpty());
    // Still -1, so the refused value 10 was not stored, nor was the device's 30 read.
    EXPECT_EQ(sdk->devInfo.value().diskSleep(), -1);
}

TEST_F(SettingControllersTest, RegisteringTwiceMakesOneDiskListAndOneController)
{
    const auto first = DeviceSdk::registerIn(registry);
    // The test puts no DiskRepository into the registry itself, so the one found here came from
    // registerIn.
    const auto diskList = registry.find<DiskRepository>();
    ASSERT_NE(diskList, nullptr);
    EXPECT_EQ(DeviceSdk::registerIn(registry), first);
    EXPECT_EQ(registry.find<DiskRepository>(), diskList);
    EXPECT_TRUE(waitUntil([this] { return idle(); }));
}

// One health case. The name becomes the suffix of the test name, so it must be unique in the table
// and hold only letters, digits and underscores.
struct HealthRow {
    std::string name;
    Json disks;
    QString text;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DiskHealthTest : public SettingControllersTest, public ::testing::WithParamInterface<HealthRow> {};

TEST_P(DiskHealthTest, TheWorstInternalDiskNamesTheHealth)
{
    setDisks(GetParam().disks);
    // The UsbModel is in the registry before registerIn is called on it, and the disks are set
    // before the reload that fetches them.
    registry.put(std::make_shared<UsbModel>());
    const auto sdk = DiskInformationSdk::registerIn(registry);
    await(sdk->reload());
    EXPECT_EQ(sdk->diskStatus(), GetParam().text);
}

// With std::nullopt the status key is left out altogether, which is a different input from a key
// holding null.
Json disk(int slot, std::optional<int> status, const std::string& datatype = "internal")
{
    Json made {{"slot", slot}, {"datatype", datatype}};
    if (status.has_value()) {
        made["status"] = *status;
    }
    return made;
}

// Status 3 reads as Warning and 5 as Critical. In criticalWins both occur and 5 outranks the 3
// listed before it. Code 2 and a missing status leave Normal, and so does a 5 on an external disk.
INSTANTIATE_TEST_SUITE_P(Codes, DiskHealthTest,
    ::testing::Values(HealthRow {"none", Json::array(), "Normal"},
        HealthRow {"oneWarning", Json::array({disk(1, 0), disk(2, 3), disk(3, 0)}), "Warning"},
        HealthRow {"criticalWins", Json::array({disk(1, 3), disk(2, 5)}), "Critical"},
        HealthRow {"unknownCode", Json::array({disk(1, 0), disk(2, 2)}), "Normal"},
        HealthRow {"noStatusField", Json::array({disk(1, std::nullopt)}), "Normal"},
        HealthRow {"externalIgnored", Json::array({disk(1, 0), disk(2, 5, "external")}), "Normal"}),
    [](const ::testing::TestParamInfo<HealthRow>& row) { return row.param.name; });

TEST_F(SettingControllersTest, TheCountsFollowTheReloadedLists)
{
    setDisks(Json::array({disk(1, 0), disk(2, 0), disk(3, 0, "external")}));
    registry.put(std::make_shared<UsbModel>());
    const auto sdk = DiskInformationSdk::registerIn(registry);
    // Registering alone gives no counts; they are filled by the awaited reload, here 2 internal
    // and 1 external, so 3 in total.
    EXPECT_EQ(sdk->totalCount.value(), 0);
    await(sdk->reload());
    EXPECT_EQ(sdk->internalCount.value(), 2);
    EXPECT_EQ(sdk->externalCount.value(), 1);
    EXPECT_EQ(sdk->totalCount.value(), 3);
}

} // namespace

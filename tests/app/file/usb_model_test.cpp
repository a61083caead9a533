// The USB disks of the device: partitions disk by disk with their disk's figures, unmounted
// partitions left out, a failed answer empties the lists, an older load never overwrites a
// newer one; and a folder listing shows USB rows under their partitions' labels.
#include "tests/app/file/file_test_support.h"

#include "app/pages/file/file_sdk.h"
#include "app/pages/file/file_state.h"
#include "app/pages/file/usb_model.h"

#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>

namespace {

using namespace file_test;

// An empty mountpoint is what marks a partition as unmounted. Its disk_type is "USB" while disk()
// says "USB3", so a test can tell which of the two ends up in the model.
Json partition(const std::string& name, const std::string& label, bool mounted)
{
    return Json {{"name", name}, {"absolute_path", "/" + name}, {"label", label}, {"fstype", "exfat"}, {"fsavail", 1},
        {"size", 2}, {"mountpoint", mounted ? "/mnt/" + name : ""}, {"disk_type", "USB"}};
}

// One entry of the usbInfo object, whose key is the disk's name. Model and serial are built from
// that name, so a figure taken from the wrong disk shows.
Json disk(const std::string& name, int slot, Json parts)
{
    return Json {{"deviceInfo", {{"name", name}, {"model", "Model " + name}, {"slot", slot}, {"disk_type", "USB3"},
                                    {"serial", "S" + name}, {"capacity", 9}}},
        {"part", std::move(parts)}};
}

class UsbModelTest : public FileTest {
protected:
    // Sets the answer for the loads that follow; a later call for the same path takes the place of
    // the earlier one. The handler keeps its own copy of the envelope, because it runs after this
    // function has returned.
    void answerWith(Json envelope)
    {
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/usb/getUSBInfo"),
            [envelope](const DeviceRequest&) {
                DeviceAnswer answer;
                answer.body = envelope.dump();
                return answer;
            });
    }
    void load()
    {
        await(model.loadData());
    }

    UsbModel model;
};

TEST_F(UsbModelTest, PartitionsDiskByDiskCarryTheirDisksFigures)
{
    answerWith(DeviceEnvelope::make(true, "",
        {{"usbInfo", {{"sdb", disk("sdb", 1, Json::array({partition("sdb1", "One", true), partition("sdb2", "Two", true)}))},
                         {"sdc", disk("sdc", 2, Json::array({partition("sdc1", "Three", true), partition("sdc2", "Four", true)}))}}}}));
    // The model counts as loading from its creation, before the first request is made.
    EXPECT_TRUE(model.isLoading.value());
    load();
    EXPECT_FALSE(model.isLoading.value());
    ASSERT_EQ(model.usbPartList.size(), 4);
    EXPECT_EQ(model.externalChildList.size(), 2);
    const QStringList labels {model.usbPartList.at(0).label(), model.usbPartList.at(1).label(),
        model.usbPartList.at(2).label(), model.usbPartList.at(3).label()};
    EXPECT_EQ(labels, (QStringList {"One", "Two", "Three", "Four"}));
    // Index 2 is the first partition of the second disk: sdb gives 0 and 1, sdc gives 2 and 3. It
    // must therefore carry the figures of sdc.
    const SdkFileUsbPart& third = model.usbPartList.at(2);
    EXPECT_EQ(third.getString("model"), QStringLiteral("Model sdc"));
    EXPECT_EQ(third.getInt("slot"), 2);
    // The disk's "USB3" has replaced the partition's own "USB".
    EXPECT_EQ(third.getString("disk_type"), QStringLiteral("USB3"));
    EXPECT_TRUE(third.isUsbFile());
}

TEST_F(UsbModelTest, ADiskWithoutMountedPartitionsIsListedButGivesNone)
{
    answerWith(DeviceEnvelope::make(true, "",
        {{"usbInfo", {{"sdb", disk("sdb", 1, Json::array({partition("sdb1", "Off", false)}))},
                         {"sdc", disk("sdc", 2, Json::array({partition("sdc1", "On", true)}))}}}}));
    load();
    // The two lists count different things: both disks stay in externalChildList, while the
    // unmounted sdb1 is missing from usbPartList.
    EXPECT_EQ(model.externalChildList.size(), 2);
    ASSERT_EQ(model.usbPartList.size(), 1);
    EXPECT_EQ(model.usbPartList.at(0).label(), QStringLiteral("On"));
}

TEST_F(UsbModelTest, AFailedAnswerEmptiesBothLists)
{
    answerWith(DeviceEnvelope::make(true, "",
        {{"usbInfo", {{"sdb", disk("sdb", 1, Json::array({partition("sdb1", "One", true)}))}}}}));
    load();
    // Makes sure there is something to lose; without it the empty lists below would prove nothing
    // about the failed answer.
    ASSERT_EQ(model.usbPartList.size(), 1);
    answerWith(DeviceEnvelope::make(false, "MSG_SERVER_ERROR", Json::object()));
    load();
    EXPECT_TRUE(model.usbPartList.isEmpty());
    EXPECT_TRUE(model.externalChildList.isEmpty());
    EXPECT_FALSE(model.isLoading.value());
}

TEST_F(UsbModelTest, AnOlderLoadThatAnswersLastChangesNothing)
{
    std::mutex mutex;
    std::condition_variable opened;
    bool release = false;
    int asked = 0;
    // The handler uses the test's locals by reference, and the mutex guards asked and release,
    // which both the handler and the test touch.
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/usb/getUSBInfo"), [&](const DeviceRequest&) {
        std::unique_lock lock(mutex);
        const int call = ++asked;
        // Only the first request is held. Waiting gives the mutex up, so the second request can
        // pass meanwhile, and the 10 seconds keep a failed test from hanging.
        if (call == 1) {
            opened.wait_for(lock, 10s, [&] { return release; });
        }
        return DeviceEnvelope::success({{"usbInfo",
            {{"sdb", disk("sdb", 1, Json::array({partition("sdb1", call == 1 ? "Stale" : "Fresh", true)}))}}}});
    });
    // The task runs up to its first suspension without being awaited, so the request of the older
    // load is on its way while the test carries on.
    auto older = model.loadData();
    // The older load must have reached the handler first, or the newer one could become call 1 and
    // be given the "Stale" label.
    ASSERT_TRUE(waitUntil([&] {
        const std::lock_guard lock(mutex);
        return asked == 1;
    }));
    await(model.loadData());
    ASSERT_EQ(model.usbPartList.size(), 1);
    EXPECT_EQ(model.usbPartList.at(0).label(), QStringLiteral("Fresh"));
    {
        // Set under the mutex, so the waiting handler can't miss the change between its check and
        // its sleep.
        const std::lock_guard lock(mutex);
        release = true;
    }
    opened.notify_all();
    // Finishes the older load while the locals its handler uses still exist, and gives its late
    // "Stale" answer the chance to overwrite the list.
    await(std::move(older));
    ASSERT_EQ(model.usbPartList.size(), 1);
    EXPECT_EQ(model.usbPartList.at(0).label(), QStringLiteral("Fresh"));
}

class UsbRowsTest : public FileTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stick.isValid());
        // The stick is plugged in before the base SetUp runs, so the fixture starts with the disk
        // already there.
        device.storage().addUsbDisk(QStringLiteral("Holiday Stick"), stick.path());
        FileTest::SetUp();
    }
    QTemporaryDir stick;
};

TEST_F(UsbRowsTest, AFolderListingShowsUsbRowsUnderTheirLabels)
{
    makeFolder(QStringLiteral("/Photos"));
    FileSdk::Services services;
    services.usbModel = std::make_shared<UsbModel>();
    // Declared before the state, which holds a pointer to it, and so destroyed after it.
    FileSdk sdk(services);
    FileState::Services listing;
    listing.sdk = &sdk;
    listing.clock = &clock;
    listing.switches = [] { return FileEntryRules::Switches {}; };
    FileState state(QStringLiteral("/"), 30, listing);
    await(state.reload(0));
    QStringList names;
    for (const SdkFileItem& item : state.items) {
        names.append(item.fileName());
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Holiday Stick")));
    EXPECT_TRUE(names.contains(QStringLiteral("Photos")));
    // The raw partition name must be gone, not merely joined by the label.
    EXPECT_FALSE(names.contains(QStringLiteral("sdb1")));
    // One reload asks for the USB disks once, however many rows it has to label.
    EXPECT_EQ(requestsTo("/usb/getUSBInfo"), 1U);
}

} // namespace

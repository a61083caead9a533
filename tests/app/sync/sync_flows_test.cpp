// Sending and receiving sync folders, and the devices dialog's controller, against the fake
// device: what goes to the device, what the user is told, that the loading box closes on every
// way out, and that no key reaches the log.
#include "tests/app/sync/sync_test_support.h"

#include "app/pages/sync/sync_creation.h"
#include "app/pages/sync/sync_devices_sdk.h"
#include "app/pages/sync/sync_refresh_event.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <gtest/gtest.h>

namespace {

using namespace sync_test;
using Outcome = SyncCreation::Outcome;

// Fixture for the two creation flows. It adds to SyncTest a counter of refresh events and a
// factory whose flows talk to the scripted prompts.
class SyncFlowsTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        refreshes = NasEventBus::on<SyncRefreshEvent>([this](const SyncRefreshEvent&) { ++refreshEvents; });
    }
    void TearDown() override
    {
        // The handler captures this, so the subscription is cancelled while the fixture is still
        // whole.
        refreshes.cancel();
        SyncTest::TearDown();
    }

    std::unique_ptr<SyncCreation> creation(int disks = 1)
    {
        // The status is read from the member at each call, so a test can change it after the flow
        // was built. The number of disks is fixed when the flow is made.
        return std::make_unique<SyncCreation>(SyncCreation::Services {prompts, [this] { return status; },
            [disks] { return disks; }});
    }

    const nas_file_manager::Translations& texts() const { return nas_file_manager::t(); }

    QString status;
    int refreshEvents = 0;
    NasEventSubscription refreshes;
};

TEST_F(SyncFlowsTest, SendingMakesOneFolderOnOneDiskAndTwoOnTwo)
{
    const auto sending = creation(1);
    prompts->folders = {QStringLiteral("/Photos")};
    EXPECT_EQ(await(sending->fileSyncSend()), Outcome::created);
    ASSERT_EQ(device.sync().folders().size(), 1u);
    EXPECT_EQ(device.sync().folders()[0].path, device.sync().devicePathOf("/Photos", 0));
    EXPECT_EQ(refreshEvents, 1);
    // Shown once and no longer open: the two checks together prove that the box was closed, and
    // not merely that it never appeared.
    EXPECT_EQ(prompts->loadingShown, 1);
    EXPECT_FALSE(prompts->loadingOpen);
    EXPECT_EQ(prompts->chooserTitles, QStringList {QStringLiteral("mine.createNewSync")});

    // Forgets the first send's requests, so the counts below belong to the two-disk send alone.
    device.clearRequests();
    const auto twoDisks = creation(2);
    prompts->folders = {QStringLiteral("/Inbox")};
    EXPECT_EQ(await(twoDisks->fileSyncSend()), Outcome::created);
    EXPECT_EQ(requestsTo("/secret"), 2u);
    EXPECT_EQ(requestsTo("/config/folders", "PUT"), 1u) << "both in one request";
    const auto folders = device.sync().folders();
    // One folder from the first send and two from this one, so the new ones are at 1 and 2. They
    // share the path the user chose but must have ids of their own.
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_NE(folders[1].id, folders[2].id);
    // The last recorded request has to be the PUT, so the flow may send nothing after it without
    // changing this test.
    const auto put = device.requests().back();
    ASSERT_TRUE(put.jsonBody().has_value());
    EXPECT_EQ((*put.jsonBody())[0]["path"], "/Inbox");
    EXPECT_EQ((*put.jsonBody())[1]["path"], "/Inbox");
    EXPECT_EQ(put.queryValue("fromto"), "from");
}

TEST_F(SyncFlowsTest, SendingRefusesTheTopFolderAStoppedServiceAndAFullDisk)
{
    const auto sending = creation();
    prompts->folders = {QStringLiteral("/")};
    EXPECT_EQ(await(sending->fileSyncSend()), Outcome::refused);
    EXPECT_EQ(prompts->toasts, QStringList {texts().mine().selectFoldersToSync()});

    // An empty optional stands for a chooser closed without a choice, which counts as cancelled
    // and not as refused.
    prompts->folders = {std::nullopt};
    EXPECT_EQ(await(sending->fileSyncSend()), Outcome::cancelled);

    status = QStringLiteral("stop");
    prompts->folders = {QStringLiteral("/Photos")};
    EXPECT_EQ(await(sending->fileSyncSend()), Outcome::refused);
    EXPECT_EQ(prompts->notices, QStringList {texts().smart().warning() + QStringLiteral(": ") + texts().file().insufficientSpace()});
    // Neither the top folder, the closed chooser nor the stopped service got as far as asking for
    // a secret or showing the loading box.
    EXPECT_EQ(requestsTo("/secret"), 0u);
    EXPECT_EQ(prompts->loadingShown, 0);

    // The service is usable again, so the next failure can only come from the refused write.
    status.clear();
    device.sync().setWritesRefused(true);
    prompts->notices.clear();
    prompts->folders = {QStringLiteral("/Photos")};
    EXPECT_EQ(await(sending->fileSyncSend()), Outcome::failed);
    EXPECT_EQ(prompts->notices,
        QStringList {texts().common().warning() + QStringLiteral(": ") + texts().common().diskIsFullReplaceDisk()});
    EXPECT_FALSE(prompts->loadingOpen);

    // A refused creation after the secret came: the loading box closes too.
    device.sync().setWritesRefused(false);
    // The answer has HTTP status 200 and reports its failure in the body, so the flow has to read
    // the body's status to notice it. times(1) limits this to one request.
    device.misbehave(PathPattern::exact(localApi + "/config/folders"),
        Misbehaviour::statusAnswer(200, R"({"status":false,"msg":"MSG_NAS_INTERNAL_ERROR","data":{}})").times(1));
    prompts->folders = {QStringLiteral("/Photos")};
    EXPECT_EQ(await(sending->fileSyncSend()), Outcome::failed);
    EXPECT_FALSE(prompts->loadingOpen);
    // The two failed creations each showed the box once; the three attempts before them did not
    // show it.
    EXPECT_EQ(prompts->loadingShown, 2);
    // Refresh events are for success only: after five attempts without a new folder the count is
    // still 0.
    EXPECT_EQ(refreshEvents, 0);
    EXPECT_TRUE(device.sync().folders().empty());
}

struct ReceiveCase {
    const char* name;
    std::string key;
    // Makes the fake device hand back the read-write key even when it was asked about the
    // read-only one.
    bool readWriteForReadOnly;
    // The read-write secret the created folder must hold; it stays empty when the user's key gave
    // read access only.
    std::string sentReadWrite;
};

// The rights follow from the key the user typed, not from what the device returns for it. In the
// second case the device offers the read-write key for a read-only one, and the folder must still
// be created without it.
TEST_F(SyncFlowsTest, ReceivingGainsNoMoreRightsThanTheKeyGave)
{
    const std::vector<ReceiveCase> cases {
        {"readOnly", FakeSyncService::remoteReadOnlyKey, false, ""},
        {"readOnlyWithTheDeviceReturningTheReadWriteKey", FakeSyncService::remoteReadOnlyKey, true, ""},
        {"readWrite", FakeSyncService::remoteReadWriteKey, false, FakeSyncService::remoteReadWriteKey},
        {"readWriteWithBlanks", "  " + FakeSyncService::remoteReadWriteKey + "\n", true, FakeSyncService::remoteReadWriteKey},
    };
    for (const ReceiveCase& tested : cases) {
        SCOPED_TRACE(tested.name);
        device.clearRequests();
        device.sync().setReadWriteForReadOnly(tested.readWriteForReadOnly);
        const auto receiving = creation();
        prompts->folders = {QStringLiteral("/Inbox")};
        prompts->toasts.clear();
        EXPECT_EQ(await(receiving->checkSecretKey(QString::fromStdString(tested.key))), Outcome::created);
        const auto received = device.sync().folder(FakeSyncService::remoteFolderId);
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(received->readWriteSecret, tested.sentReadWrite);
        EXPECT_EQ(received->readOnlySecret, FakeSyncService::remoteReadOnlyKey);
        EXPECT_EQ(device.requests().back().queryValue("fromto"), "to");
        EXPECT_EQ(prompts->toasts, QStringList {texts().mine().createdSuccessfully()});
        EXPECT_FALSE(prompts->loadingOpen);
        // Each case receives the same remote folder id, so a folder left behind would make the
        // next case fail as already listed.
        device.sync().removeFolder(FakeSyncService::remoteFolderId);
    }
    // The counter is not reset inside the loop, so four successful cases must have closed the
    // paste box four times.
    EXPECT_EQ(prompts->pasteClosed, static_cast<int>(cases.size()));
}

TEST_F(SyncFlowsTest, ReceivingTellsEachRefusalApart)
{
    const auto receiving = creation();
    const QString remoteKey = QString::fromStdString(FakeSyncService::remoteReadOnlyKey);

    EXPECT_EQ(await(receiving->checkSecretKey(QStringLiteral("   "))), Outcome::refused);
    // takeLast removes the message it checks, so a later check cannot pass on an old toast.
    EXPECT_EQ(prompts->toasts.takeLast(), texts().mine().inputKey());
    EXPECT_EQ(await(receiving->checkSecretKey(QStringLiteral("WRONG"))), Outcome::failed);
    EXPECT_EQ(prompts->toasts.takeLast(), texts().mine().incorrectKey());
    // 1024 * 1024 is 1048576 characters. The outcome is refused rather than failed, though the
    // user reads the same text as for a wrong key.
    EXPECT_EQ(await(receiving->checkSecretKey(QString(1024 * 1024, 'k'))), Outcome::refused);
    EXPECT_EQ(prompts->toasts.takeLast(), texts().mine().incorrectKey());
    EXPECT_EQ(requestsTo("/secret/check"), 1u) << "a 1 MB paste is not sent";

    // Already listed.
    prompts->folders = {QStringLiteral("/Inbox"), QStringLiteral("/Photos")};
    EXPECT_EQ(await(receiving->checkSecretKey(remoteKey)), Outcome::created);
    EXPECT_EQ(await(receiving->checkSecretKey(remoteKey)), Outcome::failed);
    EXPECT_EQ(prompts->toasts.takeLast(), texts().mine().passwordAlreadyExistsInTheList());
    EXPECT_FALSE(prompts->loadingOpen);

    device.sync().setWritesRefused(true);
    EXPECT_EQ(await(receiving->checkSecretKey(remoteKey)), Outcome::failed);
    EXPECT_EQ(prompts->notices.takeLast(),
        texts().common().warning() + QStringLiteral(": ") + texts().common().diskIsFullReplaceDisk());

    // Writes are allowed again, so the refusal below can only come from the stopped service.
    device.sync().setWritesRefused(false);
    device.clearRequests();
    status = QStringLiteral("stop");
    EXPECT_EQ(await(receiving->checkSecretKey(remoteKey)), Outcome::refused);
    EXPECT_EQ(requestsTo("/secret/check"), 0u) << "refused before the key goes out";
    EXPECT_EQ(prompts->pasteClosed, 2) << "closed by each valid check";
}

// Choosing the top folder is refused when sending but only questioned when receiving: "no" cancels
// before anything is written, and "yes" creates the folder at the top.
TEST_F(SyncFlowsTest, ReceivingIntoTheTopFolderAsksFirst)
{
    const auto receiving = creation();
    const QString remoteKey = QString::fromStdString(FakeSyncService::remoteReadOnlyKey);
    prompts->folders = {QStringLiteral("/")};
    prompts->answers = {false};
    EXPECT_EQ(await(receiving->checkSecretKey(remoteKey)), Outcome::cancelled);
    EXPECT_EQ(prompts->questions, QStringList {texts().mine().receiveIntoRootWarning()});
    EXPECT_EQ(requestsTo("/config/folders", "PUT"), 0u);

    prompts->folders = {QStringLiteral("/")};
    prompts->answers = {true};
    EXPECT_EQ(await(receiving->checkSecretKey(remoteKey)), Outcome::created);
    EXPECT_EQ(device.sync().folder(FakeSyncService::remoteFolderId)->path, device.sync().devicePathOf("/", 0));
}

// Sends, receives and reads the list once, then searches the whole log for the keys that were in
// use, both the remote folder's and those of the folders now on the device.
TEST_F(SyncFlowsTest, NoKeyReachesTheLog)
{
    const auto flows = creation();
    prompts->folders = {QStringLiteral("/Photos"), QStringLiteral("/Inbox")};
    ASSERT_EQ(await(flows->fileSyncSend()), Outcome::created);
    ASSERT_EQ(await(flows->checkSecretKey(QString::fromStdString(FakeSyncService::remoteReadWriteKey))), Outcome::created);
    auto sdk = makeSdk();
    await(sdk->getVerySync());
    std::vector<std::string> keys {FakeSyncService::remoteReadOnlyKey, FakeSyncService::remoteReadWriteKey};
    for (const FakeSyncService::Folder& folder : device.sync().folders()) {
        keys.push_back(folder.readOnlySecret);
        keys.push_back(folder.readWriteSecret);
    }
    // The sdk and the users go first and the worker is ended last, so the log is read only after
    // the objects that could still write to it are gone.
    sdk.reset();
    users.reset();
    endWorker();
    const QString logged = loggedText();
    // In an empty log no key could be found, and the checks below would pass without proving
    // anything.
    ASSERT_FALSE(logged.isEmpty());
    for (const std::string& key : keys) {
        EXPECT_FALSE(logged.contains(QString::fromStdString(key))) << key;
    }
}

// ---- the devices dialog's controller -------------------------------------------------------------

class SyncDevicesTest : public SyncTest {
protected:
    // A folder shared with the home NAS (connected, growing totals) and the office PC (off).
    void SetUp() override
    {
        SyncTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The two peers are added in the order the tests rely on: index 0 is the home NAS, index 1
        // the office PC.
        FakeSyncService::Folder shared = folderOf("shared", "/Photos");
        shared.peers.push_back({FakeSyncService::remoteNasId, "Home-NAS", true});
        shared.peers.push_back({FakeSyncService::officePcId, "Office-PC", false});
        device.sync().addFolder(shared);
        const std::int64_t now = device.storage().clock().nowMs();
        FakeSyncService::Remote nas;
        nas.deviceId = FakeSyncService::remoteNasId;
        nas.connected = true;
        nas.type = "tcp-client";
        nas.crypto = "TLS1.3-TLS_AES_128_GCM_SHA256";
        // The total at the given time, its growth in bytes per second, and that time. Nine seconds
        // later the total is 1000 + 9 * 1024 = 10216.
        nas.inBytes = {1000, 1024, now};
        nas.outBytes = {0, 2048, now};
        device.sync().setRemote(nas);
        FakeSyncService::Remote office;
        office.deviceId = FakeSyncService::officePcId;
        device.sync().setRemote(office);
        sdk = makeSdk();
        // Fills the rows and connections. The tests dereference row("shared") at once, so this
        // read must have ended first.
        await(sdk->getVerySync());
    }
    void TearDown() override
    {
        sdk.reset();
        SyncTest::TearDown();
    }

    std::unique_ptr<SyncSdk> sdk;
};

// Opening joins three sources for each device: the folder's peers give the name, the connections
// give the totals and the type, and the completion request decides whether the opening succeeds at
// all.
TEST_F(SyncDevicesTest, OpeningPairsEachDeviceWithItsConnectionAndPeer)
{
    const auto opening = await(SyncDevicesSdk::handleSyncDevices(*sdk->row("shared"), sdk->connections()));
    ASSERT_TRUE(opening.ok);
    ASSERT_EQ(opening.devices.size(), 2);
    const SdkVerySyncOtherCompletionData& nas = opening.devices[0];
    EXPECT_EQ(nas.id(), QString::fromStdString(FakeSyncService::remoteNasId));
    EXPECT_EQ(nas.name(), QStringLiteral("Home-NAS"));
    EXPECT_TRUE(nas.connected());
    EXPECT_EQ(nas.getInt("inBytesTotal"), 1000);
    EXPECT_EQ(nas.getString("type"), QStringLiteral("tcp-client"));
    EXPECT_FALSE(opening.devices[1].connected());

    // A device without a connection entry is left out.
    QList<SdkVerySyncConnectionsSubData> onlyNas;
    for (const SdkVerySyncConnectionsSubData& connection : sdk->connections()) {
        if (connection.id() == QString::fromStdString(FakeSyncService::remoteNasId)) {
            onlyNas.append(connection);
        }
    }
    EXPECT_EQ(await(SyncDevicesSdk::handleSyncDevices(*sdk->row("shared"), onlyNas)).devices.size(), 1);

    device.misbehave(PathPattern::exact(localApi + "/folder/completion"),
        Misbehaviour::statusAnswer(200, R"({"status":false,"msg":"MSG_NAS_INTERNAL_ERROR","data":{}})").times(1));
    const auto failed = await(SyncDevicesSdk::handleSyncDevices(*sdk->row("shared"), sdk->connections()));
    EXPECT_FALSE(failed.ok);
    // The device's own message code is passed on unchanged, for the caller to show.
    EXPECT_EQ(failed.msg, QStringLiteral("MSG_NAS_INTERNAL_ERROR"));
}

// Follows one dialog through its rounds on the test clock: the first at once, the second after
// nine seconds, the third failing and ending the series. A second dialog then shows that
// destroying it stops the rounds too.
TEST_F(SyncDevicesTest, RoundsRunNineSecondsApartWithRatesAndEndAtTheFirstFailure)
{
    const auto opening = await(SyncDevicesSdk::handleSyncDevices(*sdk->row("shared"), sdk->connections()));
    ASSERT_TRUE(opening.ok);
    auto dialog = std::make_unique<SyncDevicesSdk>(*sdk->row("shared"), opening.devices, &clock);
    // The spy is attached before start, so the first round cannot slip past it.
    QSignalSpy rounds(dialog.get(), &SyncDevicesSdk::roundEnded);
    dialog->start();
    ASSERT_TRUE(waitUntil([&] { return rounds.count() == 1; }));
    EXPECT_EQ(dialog->devices.at(0).getInt("inBytes"), -1) << "no time has passed: no rate yet";

    // 8 s is just short of the interval and must bring no round; the further 1 s completes the
    // nine.
    tick(8s);
    drainEvents();
    EXPECT_EQ(rounds.count(), 1);
    tick(1s);
    ASSERT_TRUE(waitUntil([&] { return rounds.count() == 2; }));
    const SdkVerySyncOtherCompletionData nas = dialog->devices.at(0);
    // The rate is the growth of the total over the time between two rounds: (10216 - 1000) / 9 =
    // 1024 bytes a second.
    EXPECT_EQ(nas.getInt("inBytes"), 1024);
    EXPECT_EQ(nas.getInt("outBytes"), 2048);
    EXPECT_EQ(dialog->devices.at(1).getInt("inBytes"), -1) << "an unconnected device has no rates";

    // Without times() the fault lasts until behave() is called. It hits the connections request,
    // which each round needs besides the completion.
    device.misbehave(PathPattern::exact(localApi + "/system/connections"),
        Misbehaviour::statusAnswer(200, R"({"status":false,"msg":"MSG_NAS_INTERNAL_ERROR","data":{}})"));
    tick(9s);
    // A failed round reports its end as well, so the count still rises to 3.
    ASSERT_TRUE(waitUntil([&] { return rounds.count() == 3; }));
    EXPECT_FALSE(dialog->roundsRunning());
    EXPECT_EQ(dialog->devices.size(), 2) << "the last good round stays";
    device.behave();
    // Two whole intervals with a healthy device: had the rounds only paused, they would show up
    // here.
    tick(18s);
    drainEvents();
    EXPECT_EQ(rounds.count(), 3);

    // Gone with its dialog: no round after.
    auto again = std::make_unique<SyncDevicesSdk>(*sdk->row("shared"), opening.devices, &clock);
    QSignalSpy later(again.get(), &SyncDevicesSdk::roundEnded);
    again->start();
    ASSERT_TRUE(waitUntil([&] { return later.count() == 1; }));
    // The spy's sender is about to be destroyed, so a further round could only be seen in the
    // requests that reach the device.
    const std::size_t asked = requestsTo("/folder/completion");
    again.reset();
    tick(9s);
    drainEvents();
    EXPECT_EQ(requestsTo("/folder/completion"), asked);
}

TEST_F(SyncDevicesTest, AFolderWithoutDevicesHasNoRounds)
{
    FakeSyncService::Folder alone = folderOf("alone", "/Inbox");
    device.sync().addFolder(alone);
    // Reads the list again, because the sdk has no row for the new folder until then.
    await(sdk->getVerySync());
    const auto opening = await(SyncDevicesSdk::handleSyncDevices(*sdk->row("alone"), sdk->connections()));
    ASSERT_TRUE(opening.ok);
    EXPECT_TRUE(opening.devices.isEmpty());
    SyncDevicesSdk dialog(*sdk->row("alone"), opening.devices, &clock);
    const std::size_t asked = requestsTo("/folder/completion");
    dialog.start();
    tick(9s);
    drainEvents();
    // With no device to ask about, start leaves the rounds off, and nine seconds later no
    // completion request has been added.
    EXPECT_FALSE(dialog.roundsRunning());
    EXPECT_EQ(requestsTo("/folder/completion"), asked);
}

} // namespace

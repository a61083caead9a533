// The sync controller against the fake device: a refresh's merge, the poll on the manual clock,
// an owed refresh, the stopped service, rates from the device's growing totals, pausing, and
// clearing every folder.
#include "tests/app/sync/sync_test_support.h"

#include "app/pages/sync/sync_folder_actions.h"
#include "app/pages/sync/sync_sdk.h"

#include <gtest/gtest.h>

namespace {

using namespace sync_test;

// Runs the sync controller and the folder actions against the fake device and checks both the
// published rows and the requests the device recorded. Folders and faults are set on the device
// first, since they must be in place before the request they are meant for; then the controller is
// built and refreshed directly or through its poll. A tick just sets a poll refresh going, so a
// test waits for refreshEnded before it looks at the rows. Where a test shows that nothing
// happened, it drains the events first, so that a stray request would have been sent by then.
class SyncSdkTest : public SyncTest {};

TEST_F(SyncSdkTest, ARefreshMergesTheFiveAnswersAndKeepsAFolderMissingFromTheSummary)
{
    FakeSyncService::Folder shared = folderOf("shared", "/Photos");
    // Both remotes are stored as disconnected, so a true in the merged row can come only from the
    // live connections. folderOf() has already put this device at index 0, which makes these two
    // index 1 and 2.
    shared.peers.push_back({FakeSyncService::remoteNasId, "Home-NAS", false});
    shared.peers.push_back({FakeSyncService::officePcId, "Office-PC", false});
    device.sync().addFolder(shared);
    // The syncing state belongs to the summary, which is hidden for this folder on the next line.
    // The row must therefore end up with no state rather than this one.
    device.sync().addFolder(folderOf("hidden", "/Inbox", Json {{"state", "syncing"}}));
    device.sync().hideFromSummary("hidden");
    FakeSyncService::Remote nas;
    nas.deviceId = FakeSyncService::remoteNasId;
    nas.connected = true;
    device.sync().setRemote(nas);

    const auto sdk = makeSdk();
    QSignalSpy ended(sdk.get(), &SyncSdk::refreshEnded);
    await(sdk->getVerySync());
    ASSERT_EQ(ended.count(), 1);
    ASSERT_EQ(sdk->rows.size(), 2);
    const SdkVerySyncListItem first = sdk->rows.at(0);
    EXPECT_EQ(first.id(), QStringLiteral("shared"));
    EXPECT_EQ(first.getString("state"), QStringLiteral("idle"));
    EXPECT_EQ(first.localBytes(), 10);
    const Json peers = first.getList("peers");
    ASSERT_EQ(peers.size(), 3u);
    EXPECT_TRUE(peers[1]["connected"].get<bool>()) << "the live connection";
    EXPECT_FALSE(peers[2]["connected"].get<bool>());
    const SdkVerySyncListItem hidden = sdk->rows.at(1);
    EXPECT_EQ(hidden.id(), QStringLiteral("hidden"));
    EXPECT_EQ(hidden.getString("state"), QString()) << "no summary figures, the row stays";
    EXPECT_FALSE(sdk->connections().isEmpty());
}

TEST_F(SyncSdkTest, BadAnswersAreBoundedAndSendNothingUnasked)
{
    Json peers = Json::array();
    for (int index = 0; index < 10'000; ++index) {
        peers.push_back(Json {{"deviceID", "D" + std::to_string(index)}, {"name", "\u202Egpj.exe"}, {"connected", true}});
    }
    // The string is dropped and the second "many" loses to the first, so two rows remain of four
    // entries.
    const Json folders = Json::array({
        Json("no object"),
        Json {{"id", "many"}, {"path", "nopath"}, {"peers", peers}},
        Json {{"id", "odd"}, {"path", "/mnt/disk0/U1000/odd"}, {"peers", "no list"}},
        Json {{"id", "many"}, {"path", "/again"}},
    });
    // The totals sit at the edges of a signed 64-bit number: one negative, one at its maximum, and
    // one at 2^63, just past it. The stamps are an unreadable text and a number.
    const Json stats {{"many", {{"sending", 1}, {"totalOutgoing", -5}, {"totalIncoming", 9223372036854775807LL}, {"at", "bad"}}},
        {"odd", {{"sending", 1}, {"totalOutgoing", 9223372036854775808ULL}, {"at", 17}}}};
    // The envelope is a proper success, so the bad data gets past the status check and reaches the
    // merges.
    const auto answer = [](const Json& data) {
        return Misbehaviour::statusAnswer(200, Json {{"status", true}, {"msg", ""}, {"data", data}}.dump());
    };
    device.misbehave(PathPattern::exact(localApi + "/config/folders"), answer(folders));
    device.misbehave(PathPattern::exact(localApi + "/stats/folder"), answer(stats));
    device.misbehave(PathPattern::exact(localApi + "/events"), answer(Json::array({Json(1), Json {{"type", 5}}})));
    device.misbehave(PathPattern::exact(localApi + "/system/connections"), answer(Json {{"connections", Json::array()}}));
    const auto sdk = makeSdk();
    // A rate needs an earlier sample, so after one round -1 would be normal for good totals too.
    // The second round, 4 s later, makes the checks below meaningful.
    for (int round = 0; round < 2; ++round) {
        await(sdk->getVerySync());
        tick(4s);
    }
    ASSERT_EQ(sdk->rows.size(), 2);
    EXPECT_EQ(sdk->rows.at(0).id(), QStringLiteral("many"));
    EXPECT_EQ(sdk->rows.at(0).getList("peers").size(), 10'000u);
    EXPECT_EQ(sdk->rows.at(0).getInt("totalOutgoing"), -1) << "no rate from a negative total";
    EXPECT_EQ(sdk->rows.at(1).getInt("totalOutgoing"), -1) << "no rate from a total beyond 2^63";
    // Refreshing only reads, so whatever the answers contain, the device must not have received a
    // write.
    for (const RecordedRequest& request : device.requests()) {
        EXPECT_EQ(request.method, "GET") << request.path;
    }
}

TEST_F(SyncSdkTest, ThePollRefreshesEveryFourSecondsAndDropsATickDuringARefresh)
{
    device.sync().addFolder(folderOf("a", "/Photos"));
    const auto sdk = makeSdk();
    QSignalSpy ended(sdk.get(), &SyncSdk::refreshEnded);
    // resume() refreshes at once as well as starting the poll, which is why one request is already
    // counted before time moves.
    await(sdk->resume());
    ASSERT_TRUE(sdk->isPolling());
    ASSERT_EQ(requestsTo("/config/folders"), 1u);

    // One second short of the period, so nothing may be sent yet; the next tick completes the 4 s.
    tick(3s);
    drainEvents();
    EXPECT_EQ(requestsTo("/config/folders"), 1u);
    tick(1s);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
    EXPECT_EQ(requestsTo("/config/folders"), 2u);

    // A slow folder list: the next tick finds the refresh still running.
    device.misbehave(PathPattern::exact(localApi + "/config/folders"), Misbehaviour::answerAfter(400ms).times(1));
    tick(4s);
    ASSERT_TRUE(sdk->isFetching());
    tick(4s);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 3; }));
    // Gives a refresh queued by the dropped tick the chance to show itself before the counts are
    // compared.
    drainEvents();
    EXPECT_EQ(requestsTo("/config/folders"), 3u) << "the tick during the refresh was dropped";
    EXPECT_EQ(ended.count(), 3);

    sdk->stopPolling();
    // Two full periods pass, so a poll that was still alive would have refreshed.
    tick(8s);
    drainEvents();
    EXPECT_EQ(ended.count(), 3);
}

TEST_F(SyncSdkTest, ARefreshAskedForDuringOneRunsOnceRightAfterIt)
{
    device.sync().addFolder(folderOf("a", "/Photos"));
    const auto sdk = makeSdk();
    QSignalSpy ended(sdk.get(), &SyncSdk::refreshEnded);
    device.misbehave(PathPattern::exact(localApi + "/config/folders"), Misbehaviour::answerAfter(300ms).times(1));
    // Held and not awaited, so the refresh is still under way, kept open by the delayed folder
    // list, while the next calls are made.
    auto running = sdk->getVerySync();
    ASSERT_TRUE(sdk->isFetching());
    // While a refresh runs, refreshSoon() returns without waiting for it and just notes that one
    // more is owed. Asking twice still owes one.
    await(sdk->refreshSoon());
    await(sdk->refreshSoon());
    EXPECT_TRUE(sdk->refreshPending());
    // The first task does not finish until the owed refresh is done as well. Hence two requests
    // and two publications, but a single refreshEnded for the whole run.
    await(std::move(running));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(sdk->publishedCount(), 2);
    EXPECT_EQ(requestsTo("/config/folders"), 2u);
    EXPECT_FALSE(sdk->refreshPending());
    EXPECT_FALSE(sdk->isFetching());
}

TEST_F(SyncSdkTest, AStoppedServicePublishesItsRowsAndStopsThePoll)
{
    device.sync().addFolder(folderOf("a", "/Photos"));
    const auto sdk = makeSdk();
    await(sdk->resume());
    ASSERT_TRUE(sdk->isPolling());
    setSyncStatus(QStringLiteral("stop"));
    // Added after the first refresh, so two rows prove that the refresh which finds the service
    // stopped still publishes what it read.
    device.sync().addFolder(folderOf("b", "/Inbox"));
    QSignalSpy ended(sdk.get(), &SyncSdk::refreshEnded);
    tick(4s);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(sdk->rows.size(), 2);
    EXPECT_FALSE(sdk->isPolling());
    await(sdk->resume());
    EXPECT_FALSE(sdk->isPolling()) << "a stopped service is not polled again";
}

TEST_F(SyncSdkTest, RatesComeFromTheGrowthOfEachFoldersTotalsOnTheDevicesClock)
{
    // The totals grow on the device's clock, so their starting time must be taken from it too.
    const std::int64_t now = device.storage().clock().nowMs();
    FakeSyncService::Folder sending = folderOf("out", "/Photos");
    // Start total, growth per second and start time: 4 s later the total is 4 MiB, and the rate
    // comes out as 1 MiB/s.
    sending.outgoing = {0, 1024 * 1024, now};
    sending.sending = 1;
    // A receive rate is written for a syncing folder, so the state has to be set here; the other
    // folder needs its sending count instead.
    FakeSyncService::Folder receiving = folderOf("in", "/Inbox", Json {{"state", "syncing"}, {"globalBytes", 100}});
    // The start of 5000 bytes cancels out, because just the growth between two refreshes counts.
    receiving.incoming = {5000, 2 * 1024 * 1024, now};
    device.sync().addFolder(sending);
    device.sync().addFolder(receiving);

    const auto sdk = makeSdk();
    await(sdk->getVerySync());
    EXPECT_EQ(sdk->row("out")->getInt("totalOutgoing"), -1) << "first sample";
    EXPECT_EQ(sdk->row("in")->getInt("totalIncoming"), -1);
    tick(4s);
    await(sdk->getVerySync());
    EXPECT_EQ(sdk->row("out")->getInt("totalOutgoing"), 1024 * 1024);
    EXPECT_EQ(sdk->row("in")->getInt("totalIncoming"), 2 * 1024 * 1024) << "each folder against its own total";
}

TEST_F(SyncSdkTest, ARefusedPauseGivesTheRowItsOldValueBack)
{
    device.sync().addFolder(folderOf("a", "/Photos"));
    const auto sdk = makeSdk();
    await(sdk->getVerySync());
    SyncFolderActions actions(SyncFolderActions::Services {sdk.get(), prompts});

    EXPECT_TRUE(await(actions.stopOrStartSync(QStringLiteral("a"))));
    EXPECT_TRUE(sdk->row("a")->paused());
    EXPECT_TRUE(device.sync().folder("a")->paused);

    // Covers the first request at or below this path and is then used up, so the refused call has
    // to come directly after it.
    device.misbehave(PathPattern::under(localApi + "/config/folders"),
        Misbehaviour::statusAnswer(200, R"({"status":false,"msg":"MSG_NAS_INTERNAL_ERROR","data":{}})").times(1));
    // The folder is paused by now, so this call tries to start it again. The refusal puts the row
    // back to paused.
    EXPECT_FALSE(await(actions.stopOrStartSync(QStringLiteral("a"))));
    EXPECT_TRUE(sdk->row("a")->paused()) << "the old value is back";
    // The accepted pause showed no toast; this one belongs to the refusal.
    EXPECT_EQ(prompts->toasts.size(), 1);
}

TEST_F(SyncSdkTest, ClearAllRemovesTheListedFoldersAndStopsAtTheFirstRefusal)
{
    for (const char* id : {"a", "b", "c"}) {
        device.sync().addFolder(folderOf(id, "/Photos"));
    }
    device.sync().refuseDeleteOf("b");
    const auto sdk = makeSdk();
    await(sdk->resume());
    SyncFolderActions actions(SyncFolderActions::Services {sdk.get(), prompts});

    // The answers are taken one per question, so each run of clearAll() needs its own.
    prompts->answers = {false};
    EXPECT_EQ(await(actions.clearAll()), SyncFolderActions::ClearOutcome::cancelled);
    EXPECT_EQ(device.sync().folders().size(), 3u);

    prompts->answers = {true};
    EXPECT_EQ(await(actions.clearAll()), SyncFolderActions::ClearOutcome::stopped);
    // The folders are deleted one after another in list order: a goes, b is refused, and c is
    // never asked for.
    EXPECT_EQ(requestsTo("/config/folders/a", "DELETE"), 1u);
    EXPECT_EQ(requestsTo("/config/folders/b", "DELETE"), 1u) << "the refused folder is not asked again";
    EXPECT_EQ(requestsTo("/config/folders/c", "DELETE"), 0u);
    EXPECT_EQ(prompts->toasts, QStringList {nas_file_manager::t().mine().deletionFailure()});
    // The loading box has to close on the failure path too, or it would stay over the page.
    EXPECT_FALSE(prompts->loadingOpen);
    // The folder already deleted has left the rows, even though the run stopped early.
    ASSERT_EQ(sdk->rows.size(), 2);
    EXPECT_EQ(sdk->rows.at(0).id(), QStringLiteral("b"));
    EXPECT_TRUE(sdk->isPolling()) << "the poll goes on";

}

TEST_F(SyncSdkTest, ClearAllWithNoFoldersSaysSo)
{
    const auto sdk = makeSdk();
    await(sdk->getVerySync());
    SyncFolderActions actions(SyncFolderActions::Services {sdk.get(), prompts});
    EXPECT_EQ(await(actions.clearAll()), SyncFolderActions::ClearOutcome::nothingToClear);
    EXPECT_EQ(prompts->toasts, QStringList {nas_file_manager::t().mine().noFilesAvailableForDeletion()});
    // The empty list is noticed before the question is put, so the user is not asked to confirm
    // nothing.
    EXPECT_TRUE(prompts->questions.isEmpty());
}

} // namespace

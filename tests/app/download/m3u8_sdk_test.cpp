// The m3u8 side of DownloadSdk against the fake merge service: the one chain of refreshes 2 s
// apart, what ends it, the tabs' spinners, the commands, the deletions with the file and the
// one-click clear; and the fake service joining an HLS list on 127.0.0.1.
#include "tests/app/download/download_test_support.h"

#include "app/pages/download/delete_dialogs.h"
#include "app/pages/download/list_tab_sessions.h"

#include <QFile>
#include <QSignalSpy>

#include <httplib.h>

namespace {

using namespace download_test;
using Outcome = DownloadSdk::DeleteOutcome;

// Each test starts with the seeded tasks on the service and an sdk that has not asked for them, so
// the lists are filled only once a test awaits getM3u8List().
class M3u8SdkTest : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m3u8->seedEveryStatus();
        makeSdk();
    }

    // Counts the bodies whose action is "all", so commands such as "stop" or "close" do not
    // disturb the count.
    std::size_t listRequests() const { return m3u8->countOf("all"); }

    // One step of the clock, and the answer it set off.
    void step(std::chrono::milliseconds by)
    {
        // The first settle() lets a due timer send its request; without it isM3u8Requesting()
        // could still be false and the wait would end too early. The second one delivers what
        // follows the answer.
        clock.advance(by);
        settle();
        ASSERT_TRUE(waitUntil([this] { return !sdk->isM3u8Requesting(); }));
        settle();
    }

    // Gives the statuses in row order. They can stand for the tasks because no two seeded tasks
    // share a status.
    std::vector<QString> names(const M3u8TaskModel& model) const
    {
        std::vector<QString> out;
        for (const M3u8Task& task : model.rows()) {
            out.push_back(task.status);
        }
        return out;
    }

    M3u8Task taskIn(const M3u8TaskModel& model, const QString& status) const
    {
        for (const M3u8Task& task : model.rows()) {
            if (task.status == status) {
                return task;
            }
        }
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // the caller goes on with an empty task.
        ADD_FAILURE() << "no task " << status.toStdString();
        return {};
    }

    // Requests of the merge service in a minute of the clock, 2 s at a time.
    std::size_t requestsInAMinute()
    {
        // 30 steps of 2 s make the minute. One chain sends 30 requests in it; a second chain
        // beside it would raise the number. Taking the difference leaves out what was sent
        // earlier.
        const std::size_t before = listRequests();
        for (int i = 0; i < 30; ++i) {
            step(2s);
        }
        return listRequests() - before;
    }
};

// The status decides the list: "error" and "done" go to the completed one, the other four to the
// active one. The body is compared whole, so an additional field would fail the test.
TEST_F(M3u8SdkTest, AnAnswerFillsBothListsLastFirst)
{
    await(sdk->getM3u8List());
    EXPECT_EQ(names(sdk->m3u8ActiveList), (std::vector<QString> {"complete", "pending", "stop", "start"}));
    EXPECT_EQ(names(sdk->m3u8CompletedList), (std::vector<QString> {"error", "done"}));
    const auto sent = m3u8->bodies();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent.front(), nlohmann::ordered_json({{"action", "all"}}));
}

TEST_F(M3u8SdkTest, TheChainAsksTwoSecondsAfterEachAnswerWhilePolling)
{
    sdk->setM3u8Polling(true);
    await(sdk->getM3u8List());
    // Pausing is the state between an answer and the next request of the chain.
    EXPECT_TRUE(sdk->isM3u8Pausing());
    // 1999 ms are one short of the interval and bring nothing; the 1 ms of the next step completes
    // the 2000 and brings the second request. Once polling is off, 10 s, enough for five
    // refreshes, add none.
    clock.advance(1999ms);
    settle();
    EXPECT_EQ(listRequests(), 1U);
    step(1ms);
    EXPECT_EQ(listRequests(), 2U);
    sdk->setM3u8Polling(false);
    step(10s);
    EXPECT_EQ(listRequests(), 2U);
}

TEST_F(M3u8SdkTest, OneChainAfterTenTabSwitches)
{
    sdk->setM3u8Polling(true);
    await(sdk->getM3u8List());
    const std::size_t onOpening = requestsInAMinute();
    for (int i = 0; i < 10; ++i) {
        // Even numbers open the in-progress tab and odd ones the finished tab. Each is destroyed
        // after its load, as a switch would do, and what it requests falls before the second count
        // begins. If a load started a chain of its own, the second minute would show more than 30.
        auto tab = std::make_unique<M3u8TabSession>(sdk, i % 2 == 1);
        await(tab->loadData());
        tab.reset();
    }
    const std::size_t afterSwitches = requestsInAMinute();
    EXPECT_EQ(onOpening, 30U);
    EXPECT_EQ(afterSwitches, onOpening);
}

TEST_F(M3u8SdkTest, AFailedAnswerKeepsTheListsAndEndsTheChain)
{
    sdk->setM3u8Polling(true);
    await(sdk->getM3u8List());
    // The spy is set after the first answer, so the one signal it counts belongs to the failed
    // refresh; its first argument is false for a failure.
    QSignalSpy refreshed(sdk.get(), &DownloadSdk::m3u8Refreshed);
    m3u8->setFailure("fail");
    step(2s);
    ASSERT_EQ(refreshed.count(), 1);
    EXPECT_FALSE(refreshed.front().front().toBool());
    EXPECT_EQ(sdk->m3u8ActiveList.rowCount(), 4);
    // The 2 are the opening request and the failed one. Polling is still on, so only the failure
    // can have kept the next 10 s quiet.
    step(10s);
    EXPECT_EQ(listRequests(), 2U);
}

TEST_F(M3u8SdkTest, AResultThatIsNoMapKeepsTheLists)
{
    await(sdk->getM3u8List());
    // The status says success, but the second result is the number 5. The whole answer is dropped
    // with it, even the well-formed task in front, so the 4 and 2 rows of the first answer stay
    // and no further refresh is planned.
    m3u8->setListAnswer(nlohmann::ordered_json {{"status", "success"},
        {"results", nlohmann::ordered_json::array({nlohmann::ordered_json {{"source", "a"}, {"dest", "Download/a"}, {"status", "start"}}, 5})}});
    sdk->setM3u8Polling(true);
    await(sdk->getM3u8List());
    EXPECT_EQ(sdk->m3u8ActiveList.rowCount(), 4);
    EXPECT_EQ(sdk->m3u8CompletedList.rowCount(), 2);
    EXPECT_FALSE(sdk->isM3u8Pausing());
}

TEST_F(M3u8SdkTest, HostileValuesAreBounded)
{
    const std::string longName(10'000, 'n');
    // The first task has a negative duration, 900 parts of 3 and a bitrate that is a list; the
    // second has a duration of 2^40, too large for 32 bits, and a right-to-left override in its
    // name. Both must still become rows.
    m3u8->setListAnswer(nlohmann::ordered_json {{"status", "success"},
        {"results",
            nlohmann::ordered_json::array({nlohmann::ordered_json {{"source", "a"}, {"dest", "Download/" + longName}, {"status", "start"},
                                               {"duration", -5}, {"hadcount", 900}, {"totalcount", 3}, {"bitrate", {"fast"}}},
                nlohmann::ordered_json {{"source", "b"}, {"dest", "Download/\u202Egpj.mp4"}, {"status", "done"}, {"duration", 1099511627776LL}}})}});
    await(sdk->getM3u8List());
    ASSERT_EQ(sdk->m3u8ActiveList.rowCount(), 1);
    const M3u8Task& task = sdk->m3u8ActiveList.at(0);
    // The name has 10,000 letters, and the tooltip is held to 503 characters.
    EXPECT_EQ(sdk->m3u8ActiveList.data(sdk->m3u8ActiveList.index(0), Qt::ToolTipRole).toString().size(), 503);
    EXPECT_EQ(task.bitrate, std::nullopt);
    // Obeyed, the control would make "gpj.mp4" read as "4pm.jpg"; written out as text it cannot
    // reorder what follows it.
    EXPECT_EQ(sdk->m3u8CompletedList.data(sdk->m3u8CompletedList.index(0), Qt::DisplayRole).toString(), QStringLiteral("<U+202E>gpj.mp4"));
}

TEST_F(M3u8SdkTest, AFullDiskShowsTheNoticeAndAsksNothing)
{
    SdkUserInfo full = administrator();
    full.bWriteDiskDisable = true;
    signIn(full);
    // signIn() waits only for the login, which holds already from SetUp(), so the new flag needs a
    // wait of its own before the refresh is tried.
    ASSERT_TRUE(waitUntil([this] { return repository->isDiskFull(); }));
    sdk->setM3u8Polling(true);
    await(sdk->getM3u8List());
    EXPECT_EQ(listRequests(), 0U);
    ASSERT_EQ(notices.size(), 1U);
}

TEST_F(M3u8SdkTest, ASilentServiceEndsTheRefreshAndTheSpinner)
{
    device.misbehave(PathPattern::exact(std::string(M3u8Endpoints::path)), Misbehaviour::hangUntilStopped());
    auto finished = std::make_unique<M3u8TabSession>(sdk, true);
    // Started but not awaited: the service never answers, and the time-out depends on a clock that
    // only this test moves, so awaiting here would not end.
    QCoro::Task<> loading = finished->loadData();
    EXPECT_TRUE(finished->loading.value());
    // The request has to be under way before the clock jumps, or the jump would not count towards
    // its time-out.
    ASSERT_TRUE(waitUntil([this] { return device.requestCount() >= 1; }));
    clock.advance(NasEndpointsSettings::defaultReceiveTimeout);
    ASSERT_TRUE(waitUntil([this] { return !sdk->isM3u8Requesting(); }));
    await(std::move(loading));
    // The finished tab keeps its spinner for spinnerTail after the refresh has ended, so it is
    // still on here and goes off only with the next advance.
    EXPECT_TRUE(finished->loading.value());
    clock.advance(M3u8TabSession::spinnerTail);
    EXPECT_FALSE(finished->loading.value());
    device.behave();
}

TEST_F(M3u8SdkTest, TheInProgressTabsSpinnerEndsAfterASecondWithoutWaiting)
{
    // The service fails, yet the spinner still runs for its second and then goes off by the clock
    // alone.
    m3u8->setFailure("fail");
    auto active = std::make_unique<M3u8TabSession>(sdk, false);
    await(active->loadData());
    EXPECT_TRUE(active->loading.value());
    clock.advance(1s);
    EXPECT_FALSE(active->loading.value());
}

TEST_F(M3u8SdkTest, CommandsNameTheTaskByItsSourceAndDest)
{
    await(sdk->getM3u8List());
    const M3u8Task running = taskIn(sdk->m3u8ActiveList, QStringLiteral("start"));
    EXPECT_TRUE(await(sdk->setM3u8Status(QStringLiteral("stop"), running)));
    const auto sent = m3u8->bodies().back();
    // The command carries no id; source and dest together tell the service which task is meant.
    EXPECT_EQ(sent, nlohmann::ordered_json({{"action", "stop"}, {"source", running.source.toStdString()}, {"dest", running.dest.toStdString()}}));
    await(sdk->getM3u8List());
    // rowOf() is negative for a key that is not in the list. The empty text then fails the
    // comparison, and at() is not called with a bad row.
    EXPECT_EQ(sdk->m3u8ActiveList.rowOf(running.key()) >= 0 ? sdk->m3u8ActiveList.at(sdk->m3u8ActiveList.rowOf(running.key())).status : QString(),
        QStringLiteral("stop"));
}

TEST_F(M3u8SdkTest, AFinishedTaskIsDeletedWithItsFileOnlyInsideTheDownloadFolder)
{
    await(sdk->getM3u8List());
    const M3u8Task done = taskIn(sdk->m3u8CompletedList, QStringLiteral("done"));
    // Deleting with the file takes two requests: a "close" for the task and a removal for the
    // file, whose path gets a leading slash.
    EXPECT_EQ(await(sdk->deleteM3u8Task(done, true)), Outcome::deleted);
    ASSERT_EQ(requestsOf("/orvanas/fs/rm").size(), 1U);
    EXPECT_EQ((*requestsOf("/orvanas/fs/rm").front().jsonBody())["pathL"], nlohmann::ordered_json::array({"/Download/My Clip.mp4"}));
    EXPECT_TRUE(toasted(texts().lately().successfullyDeleted()));
    EXPECT_EQ(m3u8->countOf("close"), 1U);

    toasts.clear();
    M3u8Task escaping = taskIn(sdk->m3u8CompletedList, QStringLiteral("error"));
    M3u8Endpoints::Task hostile;
    hostile.source = "https://v.example/x";
    // %2F is an escaped slash. Decoded, the dest reads "Download/../x", which is x beside the
    // Download folder and not inside it.
    hostile.dest = "Download%2F..%2Fx";
    hostile.status = "done";
    m3u8->addTask(hostile);
    await(sdk->getM3u8List());
    // The seeded "done" task was closed above, so the only one left with this status is the one
    // just added; the assertion on its dest confirms it.
    escaping = taskIn(sdk->m3u8CompletedList, QStringLiteral("done"));
    ASSERT_EQ(escaping.dest, QStringLiteral("Download%2F..%2Fx"));
    EXPECT_EQ(await(sdk->deleteM3u8Task(escaping, true)), Outcome::filesKept);
    // Still the one removal of the first deletion: this time the task goes but no file is touched,
    // and the toast says so.
    EXPECT_EQ(requestsOf("/orvanas/fs/rm").size(), 1U);
    EXPECT_EQ(toastTexts(), std::vector<QString> {texts().onlineDownload().filesKeptOutsideDownload()});
}

TEST_F(M3u8SdkTest, AFailedCloseRemovesNoFileAndSaysSo)
{
    await(sdk->getM3u8List());
    const M3u8Task done = taskIn(sdk->m3u8CompletedList, QStringLiteral("done"));
    m3u8->setFailure("fail");
    // The close comes before the removal. When the service refuses it, no removal is sent, so a
    // task that stays in the list keeps its file.
    EXPECT_EQ(await(sdk->deleteM3u8Task(done, true)), Outcome::refused);
    EXPECT_EQ(requestsTo("/orvanas/fs/rm"), 0U);
    EXPECT_EQ(toastTexts(), std::vector<QString> {texts().onlineDownload().deleteIncomplete()});
    EXPECT_FALSE(await(sdk->closeM3u8Task(taskIn(sdk->m3u8ActiveList, QStringLiteral("start")))));
}

TEST_F(M3u8SdkTest, TheOneClickClearAsksThenClearsEachState)
{
    await(sdk->getM3u8List());
    answers = {false};
    // The argument picks the list: 1 is the completed one and 0 the active one. Answering no
    // leaves the service unasked.
    EXPECT_FALSE(await(sdk->clearM3u8(1)));
    EXPECT_EQ(m3u8->countOf("clear"), 0U);
    answers = {true};
    EXPECT_TRUE(await(sdk->clearM3u8(1)));
    std::vector<std::string> cleared;
    for (const auto& body : m3u8->bodies()) {
        if (body.value("action", "") == "clear") {
            cleared.push_back(body.value("status", ""));
        }
    }
    // The service clears by status, so one click on the completed list sends a request for each of
    // its two statuses.
    EXPECT_EQ(cleared, (std::vector<std::string> {"done", "error"}));
    EXPECT_EQ(sdk->m3u8CompletedList.rowCount(), 0);
    // Only the confirmed clear shows the loading box; the declined one left no entry.
    EXPECT_EQ(loadings, (std::vector<QString> {texts().mine().deleting(), QStringLiteral("-")}));
    EXPECT_TRUE(toasted(texts().lately().successfullyDeleted()));

    answers = {true};
    m3u8->setFailure("fail");
    EXPECT_FALSE(await(sdk->clearM3u8(0)));
    // 2 requests from the clear that worked plus 4 for the statuses of the active list. The
    // failure of one does not keep the others from being sent.
    EXPECT_EQ(m3u8->countOf("clear"), 6U);
    EXPECT_EQ(sdk->m3u8ActiveList.rowCount(), 4);
    EXPECT_EQ(toastTexts().back(), texts().onlineDownload().deleteIncomplete());
}

TEST_F(M3u8SdkTest, TheCommonDialogOpensClearAndTheInProgressOneHasNoBox)
{
    openWindow().show();
    // The stored choice is set to true first, to show that the dialog does not open with the box
    // ticked because of it.
    delete_dialogs::deleteNas().set(true);
    QCoro::Task<std::optional<bool>> first = delete_dialogs::showCommonDialog(dialogs, true);
    auto* dialog = qobject_cast<DeleteTaskDialog*>(dialogs->content(DeleteTaskDialog::tag));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->box(), nullptr);
    EXPECT_FALSE(dialog->box()->isChecked());
    dialog->box()->click();
    dialogs->close(DeleteTaskDialog::tag, DialogResult(QVariant(true)));
    // The result has three values: true for confirmed with the box ticked, false for confirmed
    // without a tick, and nullopt for not confirmed.
    EXPECT_EQ(await(std::move(first)), true);

    QCoro::Task<std::optional<bool>> second = delete_dialogs::showCommonDialog(dialogs, false);
    dialog = qobject_cast<DeleteTaskDialog*>(dialogs->content(DeleteTaskDialog::tag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->box(), nullptr);
    dialogs->close(DeleteTaskDialog::tag, DialogResult(QVariant(true)));
    // Without a box there is nothing to tick, so a confirmation gives false although the last
    // dialog ended with true.
    EXPECT_EQ(await(std::move(second)), false);

    QCoro::Task<std::optional<bool>> third = delete_dialogs::showCommonDialog(dialogs, true);
    dialog = qobject_cast<DeleteTaskDialog*>(dialogs->content(DeleteTaskDialog::tag));
    ASSERT_NE(dialog, nullptr);
    // The tick given in the first dialog is not carried over either.
    EXPECT_FALSE(dialog->box()->isChecked());
    dialogs->close(DeleteTaskDialog::tag, DialogResult(QVariant(false)));
    EXPECT_EQ(await(std::move(third)), std::nullopt);
}

TEST_F(M3u8SdkTest, TheFakeServiceJoinsAnHlsListFromLoopbackOnItsClock)
{
    m3u8->serveHls("clip/index.m3u8", "#EXTM3U\n#EXTINF:2.0,\nseg0.ts\n#EXTINF:2.5,\nseg1.ts\n#EXT-X-ENDLIST\n");
    m3u8->serveHls("clip/seg0.ts", "first-");
    m3u8->serveHls("clip/seg1.ts", "second");
    std::string error;
    ASSERT_TRUE(m3u8->add(device.baseUrl().toStdString() + "/hls/clip/index.m3u8", "clip.mp4", &error)) << error;
    // This list is itself on loopback, so add() accepts it; only its segment points to another
    // host, which comes to light when the task runs. A list on another host is refused by add() at
    // once.
    m3u8->serveHls("far/index.m3u8", "#EXTM3U\n#EXTINF:2.0,\nhttps://cdn.example/seg0.ts\n");
    ASSERT_TRUE(m3u8->add(device.baseUrl().toStdString() + "/hls/far/index.m3u8", "far.mp4", &error)) << error;
    EXPECT_FALSE(m3u8->add("https://cdn.example/index.m3u8", "x.mp4"));
    for (int second = 0; second < 5; ++second) {
        // This moves the service's own clock, not the `clock` that the sdk's timers follow.
        m3u8->advance(1s);
    }
    await(sdk->getM3u8List());
    const M3u8Task clip = taskIn(sdk->m3u8CompletedList, QStringLiteral("done"));
    EXPECT_EQ(clip.dest, QStringLiteral("Download/clip.mp4"));
    // The segments last 2.0 and 2.5 s, 4.5 together, and the fraction is dropped.
    EXPECT_EQ(clip.duration, 4);
    EXPECT_EQ(clip.hadcount, 2);
    QFile merged(device.rootPath() + QStringLiteral("/Download/clip.mp4"));
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
    EXPECT_EQ(merged.readAll(), QByteArrayLiteral("first-second"));
    bool farFailedUnread = false;
    for (const M3u8Endpoints::Task& task : m3u8->tasks()) {
        if (task.name == "far.mp4") {
            // An error with a hadcount of 0 shows that the task ended before it had any segment.
            farFailedUnread = task.status == "error" && task.hadcount == 0;
        }
    }
    EXPECT_TRUE(farFailedUnread);
}

TEST_F(M3u8SdkTest, TheServiceAnswersOnlyTheDevicesSession)
{
    // A plain HTTP client is used in place of the sdk, so that the query can be left out or given
    // wrong values.
    httplib::Client client("127.0.0.1", device.port());
    const std::string body = R"({"action":"all"})";
    const auto without = client.Post("/hlsvod/merge", body, "application/json");
    // The result is false when no answer came at all, so it has to be tested before its status is
    // read.
    ASSERT_TRUE(without);
    EXPECT_EQ(without->status, 403);
    // The serial is right and only the sid is wrong, which shows that the serial alone is not
    // enough.
    const auto wrong = client.Post("/hlsvod/merge?sid=other&nas=" + device.options().serial.toStdString(), body, "application/json");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 403);
    const auto right = client.Post(("/hlsvod/merge?sid=" + device.options().sessionId + "&nas=" + device.options().serial).toStdString(),
        body, "application/json");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 200);
    EXPECT_EQ(nlohmann::ordered_json::parse(right->body)["status"], "success");
    // Not under the device API's prefix.
    const auto prefixed = client.Post(("/orvanas/hlsvod/merge?sid=" + device.options().sessionId + "&nas=" + device.options().serial).toStdString(),
        body, "application/json");
    ASSERT_TRUE(prefixed);
    EXPECT_NE(prefixed->status, 200);
}

} // namespace

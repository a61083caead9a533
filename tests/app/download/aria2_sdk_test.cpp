// The aria2 side of DownloadSdk against the fake device on loopback, time on the manual clock:
// the lists, the one poll and each of its stops, the tabs' delayed start, adding links,
// magnets and torrents, and the deletions with and without the files.
#include "tests/app/download/download_test_support.h"

#include "app/pages/download/delete_dialogs.h"
#include "app/pages/download/list_tab_sessions.h"
#include "tests/support/fake_device/torrent_maker.h"

#include <QSignalSpy>

#include <httplib.h>

namespace {

using namespace download_test;
using Outcome = DownloadSdk::DeleteOutcome;
using Submit = DownloadSdk::SubmitOutcome;

// Works with two clocks: `clock` drives the client's timers through step(), while
// `aria2->advance()` moves the downloads on the device. The device starts with seeded tasks, but
// the SDK's lists stay empty until the first getAri2List().
class Aria2SdkTest : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        aria2->seedEveryStatus();
        makeSdk();
    }

    // Advances the client's clock and lets the answers that it set off come in.
    void step(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }

    std::vector<std::string> gids(const Aria2TaskModel& model) const
    {
        std::vector<std::string> out;
        for (const Aria2Task& task : model.rows()) {
            out.push_back(task.gid.toStdString());
        }
        return out;
    }

    // Looks in the downloading and completed lists but not in the waiting one, and takes the first
    // row whose torrent name is equal or whose first path ends with the text. The result is a
    // copy, so it stays good after the row is gone. Without a match the test fails and an empty
    // task comes back.
    Aria2Task taskNamed(const QString& torrent) const
    {
        for (const Aria2TaskModel* model : {&sdk->downloadingList, &sdk->completedList}) {
            for (const Aria2Task& task : model->rows()) {
                if (task.torrentName == torrent || task.firstPath.endsWith(torrent)) {
                    return task;
                }
            }
        }
        ADD_FAILURE() << "no task " << torrent.toStdString();
        return {};
    }

    std::vector<std::string> paths(const std::vector<RecordedRequest>& requests, std::size_t index) const
    {
        std::vector<std::string> out;
        const auto body = requests.at(index).jsonBody();
        for (const auto& path : (*body)["pathL"]) {
            out.push_back(path.get<std::string>());
        }
        return out;
    }
};

TEST_F(Aria2SdkTest, AnAnswerFillsTheThreeListsAndTheCounters)
{
    QSignalSpy refreshed(sdk.get(), &DownloadSdk::aria2Refreshed);
    await(sdk->getAri2List());

    ASSERT_EQ(refreshed.count(), 1);
    EXPECT_TRUE(refreshed.front().front().toBool());
    EXPECT_EQ(sdk->downloadingList.rowCount(), 4);
    EXPECT_EQ(sdk->waitingList.rowCount(), 2);
    EXPECT_EQ(sdk->completedList.rowCount(), 4);
    // The last finished task of the answer comes first.
    EXPECT_EQ(sdk->completedList.at(0).status, QStringLiteral("removed"));
    // The counters are separate from the row counts: the downloading list has four rows while two
    // tasks count as active.
    EXPECT_EQ(sdk->activeCount.value(), 2);
    EXPECT_EQ(sdk->waitingCount.value(), 2);
    EXPECT_EQ(sdk->stoppedCount.value(), 4);
    const auto sent = requestsOf("/orvanas/aria2/getList");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent.front().queryValue("type"), "active");
    EXPECT_EQ(sent.front().queryValue("size"), "9999");
}

TEST_F(Aria2SdkTest, ANewAnswerChangesRowsInPlace)
{
    await(sdk->getAri2List());
    const int rows = sdk->downloadingList.rowCount();
    // Only the device's progress moves. With the same tasks the model has to report changed rows
    // and nothing inserted or removed, so a view can keep its selection and scroll position.
    aria2->advance(2s);
    await(sdk->getAri2List());
    EXPECT_EQ(sdk->downloadingList.rowCount(), rows);
    EXPECT_EQ(sdk->downloadingList.lastUpdate().inserted, 0);
    EXPECT_EQ(sdk->downloadingList.lastUpdate().removed, 0);
    EXPECT_GT(sdk->downloadingList.lastUpdate().changed, 0);
    await(sdk->getAri2List());
    // The device stood still between the last two requests, and equal values must not count as
    // changes.
    EXPECT_EQ(sdk->downloadingList.lastUpdate().changed, 0);
}

TEST_F(Aria2SdkTest, HostileAnswersAreBoundedAndReadAsTheyCan)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Lengths below zero, an entry that is no object and a gid used twice: both active rows stay,
    // in the order of the answer, and the second z does not replace the first.
    list.push_back(nlohmann::ordered_json {{"gid", "z"}, {"status", "active"}, {"totalLength", "0"}, {"completedLength", "-7"}});
    list.push_back(nlohmann::ordered_json {{"gid", "y"}, {"status", "active"}, {"totalLength", "-3"}, {"completedLength", "99"}});
    list.push_back("not a task");
    list.push_back(nlohmann::ordered_json {{"gid", "z"}, {"status", "complete"}});
    // 100,000 finished tasks meet the cap of listLimit rows, while the counter still shows the
    // total that the device states.
    for (int i = 0; i < 100'000; ++i) {
        list.push_back(nlohmann::ordered_json {{"gid", "t" + std::to_string(i)}, {"status", "complete"}});
    }
    aria2->setListData(nlohmann::ordered_json {{"list", std::move(list)}, {"result", nlohmann::ordered_json {{"numStoppedTotal", 100000}}}});
    await(sdk->getAri2List());
    EXPECT_EQ(gids(sdk->downloadingList), (std::vector<std::string> {"z", "y"}));
    EXPECT_EQ(sdk->completedList.rowCount(), static_cast<int>(DownloadSdk::listLimit));
    EXPECT_EQ(sdk->stoppedCount.value(), 100000);
    EXPECT_TRUE(aria2->removals().empty());
}

TEST_F(Aria2SdkTest, ThePollAsksEveryThreeSecondsAndSkipsATickWhileAnAnswerIsHeld)
{
    // Starting the poll sends nothing yet: the first request goes out with the first tick, at 3000
    // ms and not at 2999.
    sdk->loopAria2List();
    EXPECT_TRUE(sdk->isPolling());
    step(2999ms);
    EXPECT_EQ(requestsTo("/orvanas/aria2/getList"), 0U);
    aria2->holdLists(true);
    step(1ms);
    ASSERT_TRUE(waitUntil([this] { return aria2->heldLists() == 1; }));
    EXPECT_EQ(sdk->listRequestsRunning(), 1);
    // The device has not answered yet: no second request.
    step(3s);
    // The ticks at 6 and 9 seconds pass without a request, because the one from 3 seconds is still
    // open. After its answer the tick at 12 seconds asks again.
    step(3s);
    EXPECT_EQ(requestsTo("/orvanas/aria2/getList"), 1U);
    aria2->holdLists(false);
    ASSERT_TRUE(waitUntil([this] { return sdk->listRequestsRunning() == 0; }));
    step(3s);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/orvanas/aria2/getList") == 2U; }));
}

TEST_F(Aria2SdkTest, OnePollForTheWholeProgram)
{
    // A second SDK on the same services shares the poll, so starting it again must not double the
    // ticks: one request after three seconds, not two.
    const auto other = std::make_shared<DownloadSdk>(services());
    sdk->loopAria2List();
    other->loopAria2List();
    step(3s);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/orvanas/aria2/getList") == 1U; }));
    // Either one stops it.
    sdk->stopTimer();
    EXPECT_FALSE(other->isPolling());
    // Three more tick lengths; this would also show a late second request that the wait above
    // could have missed.
    step(9s);
    EXPECT_EQ(requestsTo("/orvanas/aria2/getList"), 1U);
}

// The order is shared with the name table in pollStopName(), which looks names up by value, so
// change both together.
enum class PollStop { stopTimer, closeHook, controllerGone, listRefused, diskFullAnswer, downloadingTabClosed, waitingTabClosed };

class PollStops : public Aria2SdkTest, public ::testing::WithParamInterface<PollStop> {
protected:
    // listRefused and diskFullAnswer only prepare the device's next answer, so there the poll ends
    // one request later than in the other cases.
    void stop(PollStop how)
    {
        switch (how) {
        case PollStop::stopTimer:
            sdk->stopTimer();
            break;
        case PollStop::closeHook:
            sdk->onClose();
            break;
        case PollStop::controllerGone:
            sdk.reset();
            break;
        case PollStop::listRefused:
            aria2->refuseNext("/aria2/getList", "MSG_INTERNAL_ERR");
            break;
        case PollStop::diskFullAnswer:
            aria2->setDiskFull(true);
            break;
        case PollStop::downloadingTabClosed:
        case PollStop::waitingTabClosed:
            // A session made and destroyed on the spot: closing the tab ends the poll even though
            // this session neither loaded anything nor started it.
            std::make_unique<Aria2TabSession>(sdk, how == PollStop::waitingTabClosed ? Aria2ListKind::waiting : Aria2ListKind::downloading)
                .reset();
            break;
        }
    }
};

std::string pollStopName(const ::testing::TestParamInfo<PollStop>& stop)
{
    static const std::vector<std::string> names {"stop_timer", "close_hook", "controller_gone", "list_refused",
        "disk_full_answer", "downloading_tab_closed", "waiting_tab_closed"};
    // at() throws for a value past the table, so an enumerator added without a name does not pass
    // unnoticed.
    return names.at(static_cast<std::size_t>(stop.param));
}

TEST_P(PollStops, EachStopEndsThePoll)
{
    sdk->loopAria2List();
    step(3s);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/orvanas/aria2/getList") == 1U; }));
    stop(GetParam());
    step(3s);
    step(3s);
    settle();
    // `sdk` is null after controllerGone, so it is checked before it is asked.
    EXPECT_FALSE(sdk != nullptr && sdk->isPolling());
    // Two at most: the request before the stop and, where an answer brings the stop, the one that
    // fetches it. Thirty seconds later, ten tick lengths, the count must still be within that.
    EXPECT_LE(requestsTo("/orvanas/aria2/getList"), 2U);
    step(30s);
    EXPECT_LE(requestsTo("/orvanas/aria2/getList"), 2U);
}

INSTANTIATE_TEST_SUITE_P(Stops, PollStops,
    ::testing::Values(PollStop::stopTimer, PollStop::closeHook, PollStop::controllerGone, PollStop::listRefused,
        PollStop::diskFullAnswer, PollStop::downloadingTabClosed, PollStop::waitingTabClosed),
    &pollStopName);

TEST_F(Aria2SdkTest, ARefusedListStopsThePollAndSaysWhy)
{
    // An unknown code falls back to the general text that the device cannot be connected, shown as
    // a toast. A full disk comes as a notice with title and text instead.
    aria2->refuseNext("/aria2/getList", "MSG_NOT_A_CODE_WE_KNOW");
    await(sdk->getAri2List());
    EXPECT_TRUE(toasted(texts().common().deviceCannotBeConnected()));
    aria2->setDiskFull(true);
    await(sdk->getAri2List());
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_EQ(notices.front(), texts().common().warning() + "|" + texts().common().diskIsFullReplaceDisk());
    // The lists keep what they had.
    EXPECT_EQ(sdk->downloadingList.rowCount(), 0);
}

TEST_F(Aria2SdkTest, AFullDiskStopsTheTickWithoutAWord)
{
    // Here the user's record already says that the disk is full, so the tick stops before sending
    // and stays silent. In the test above the device's answer says so, and that does show a
    // notice.
    SdkUserInfo full = administrator();
    full.bWriteDiskDisable = true;
    signIn(full);
    ASSERT_TRUE(waitUntil([this] { return repository->isDiskFull(); }));
    sdk->loopAria2List();
    step(3s);
    EXPECT_FALSE(sdk->isPolling());
    EXPECT_EQ(requestsTo("/orvanas/aria2/getList"), 0U);
    EXPECT_TRUE(notices.empty() && toasts.empty());
}

// The tick checks the sign-in before it asks, so without a user the poll ends and the device sees
// no request.
TEST_F(Aria2SdkTest, NobodySignedInStopsThePoll)
{
    EXPECT_TRUE(await(database().userDao().logout()).ok());
    ASSERT_TRUE(waitUntil([this] { return !repository->isLogin(); }));
    sdk->loopAria2List();
    step(3s);
    EXPECT_FALSE(sdk->isPolling());
    EXPECT_EQ(requestsTo("/orvanas/aria2/getList"), 0U);
}

TEST_F(Aria2SdkTest, ATabStartsThePollTwoSecondsAfterItsAnswer)
{
    auto tab = std::make_unique<Aria2TabSession>(sdk, Aria2ListKind::waiting);
    await(tab->loadData());
    EXPECT_FALSE(tab->loading.value());
    EXPECT_EQ(sdk->listType, QStringLiteral("waiting"));
    EXPECT_TRUE(tab->isPollStartPending());
    // Counted from the tab's answer: nothing at 1999 ms, the poll starts at 2000 ms, and its first
    // tick three seconds later makes the second request. The first was loadData().
    step(1999ms);
    EXPECT_FALSE(sdk->isPolling());
    step(1ms);
    EXPECT_TRUE(sdk->isPolling());
    step(3s);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/orvanas/aria2/getList") == 2U; }));
}

TEST_F(Aria2SdkTest, ATabClosedWithinTwoSecondsStartsNoPoll)
{
    auto completed = std::make_unique<Aria2TabSession>(sdk, Aria2ListKind::completed);
    await(completed->loadData());
    step(1s);
    // Closed with a second of the delay left; the pending start goes with the session. The single
    // request counted below is that of loadData().
    completed.reset();
    step(10s);
    EXPECT_FALSE(sdk->isPolling());
    EXPECT_EQ(requestsTo("/orvanas/aria2/getList"), 1U);
}

TEST_F(Aria2SdkTest, TheSpinnerEndsAlsoWhenTheListFails)
{
    aria2->refuseNext("/aria2/getList", "MSG_INTERNAL_ERR");
    auto tab = std::make_unique<Aria2TabSession>(sdk, Aria2ListKind::downloading);
    await(tab->loadData());
    // A refused list must end the loading state too, or the tab would go on spinning.
    EXPECT_FALSE(tab->loading.value());
}

// ---- adding ------------------------------------------------------------------------------------

TEST_F(Aria2SdkTest, EveryValidLineIsSentAndTheOthersAreNot)
{
    const QString magnet = QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Album");
    // Of five lines, three links go out together in one createTasks, the magnet goes by itself to
    // createPikPakTasks, and the loopback address is held back, which makes the outcome `partly`.
    // A line may end in CRLF. The word magnet inside a path does not turn a link into a magnet.
    const Submit outcome = await(sdk->submitLink(QStringLiteral("https://a.example/1.iso\r\nhttp://127.0.0.1/x\n")
        + magnet + QStringLiteral("\nftp://b.example/2.zip\nhttps://example.org/magnet/3.iso")));
    EXPECT_EQ(outcome, Submit::partly);
    const auto created = requestsOf("/orvanas/aria2/createTasks");
    ASSERT_EQ(created.size(), 1U);
    EXPECT_EQ((*created.front().jsonBody())["uris"],
        nlohmann::ordered_json::array({"https://a.example/1.iso", "ftp://b.example/2.zip", "https://example.org/magnet/3.iso"}));
    EXPECT_EQ((*created.front().jsonBody())["uname"], "U1000");
    const auto pikpak = requestsOf("/orvanas/aria2/createPikPakTasks");
    ASSERT_EQ(pikpak.size(), 1U);
    EXPECT_EQ((*pikpak.front().jsonBody())["dlink"], magnet.toStdString());
    EXPECT_EQ((*pikpak.front().jsonBody())["force"], false);
    EXPECT_TRUE(toasted(texts().mine().addCorrectDownloadLink()));
    EXPECT_TRUE(toasted(texts().mine().createTaskSuccessDownloadAutoAfterCacheComplete()));
    EXPECT_EQ(toasts.back().time, DownloadSdk::createdToastTime);
}

TEST_F(Aria2SdkTest, AnEmptyOrRefusedFieldSendsNothing)
{
    // In turn: empty, blank lines, a scheme other than web or FTP, an IPv6 loopback address, a
    // private IPv4 address, and a magnet whose hash has three characters instead of 40 hexadecimal
    // or 32 base32 ones.
    for (const QString& text : {QString(), QStringLiteral("\n \n"), QStringLiteral("file:///etc/passwd"),
             QStringLiteral("http://[::1]/a"), QStringLiteral("http://192.168.1.20/a"), QStringLiteral("magnet:?xt=urn:btih:abc")}) {
        EXPECT_EQ(await(sdk->submitLink(text)), Submit::nothing) << text.toStdString();
    }
    EXPECT_EQ(requestsTo("/orvanas/aria2/createTasks"), 0U);
    EXPECT_EQ(requestsTo("/orvanas/aria2/createPikPakTasks"), 0U);
}

TEST_F(Aria2SdkTest, APerLinkErrorShowsItsText)
{
    // The address passes the client's own check and is turned down by the device, hence `refused`
    // and not `nothing`.
    EXPECT_EQ(await(sdk->submitLink(QStringLiteral("https://a.example/notfound/x.iso"))), Submit::refused);
    EXPECT_EQ(toastTexts(), std::vector<QString> {texts().mine().addCorrectDownloadLink()});
}

TEST_F(Aria2SdkTest, AMagnetTheDeviceHasIsRepeatedOnlyWhenConfirmed)
{
    // A hash of 32 base32 characters, where the magnet further up had 40 hexadecimal ones; both
    // forms are accepted.
    const QString magnet = QStringLiteral("magnet:?xt=urn:btih:ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
    EXPECT_EQ(await(sdk->submitLink(magnet)), Submit::sent);
    answers = {false};
    EXPECT_EQ(await(sdk->submitLink(magnet)), Submit::declined);
    ASSERT_EQ(questions.size(), 1U);
    EXPECT_EQ(questions.front(), texts().mine().reminder() + "|" + texts().mine().task_already_exit());
    answers = {true};
    EXPECT_EQ(await(sdk->submitLink(magnet)), Submit::sent);
    const auto pikpak = requestsOf("/orvanas/aria2/createPikPakTasks");
    // One request for the first submission, one for the repeat that was declined, then two for the
    // confirmed repeat: a plain one and the forced one at index 3.
    ASSERT_EQ(pikpak.size(), 4U);
    EXPECT_EQ((*pikpak[3].jsonBody())["force"], true);
    // A refused forced request says why.
    answers = {true};
    // The 1 lets one request through first, so the plain one still leads to the question and the
    // refusal hits the forced one: four requests become six.
    aria2->refuseNext("/aria2/createPikPakTasks", "MSG_PERMISSION_ERR", 1);
    toasts.clear();
    EXPECT_EQ(await(sdk->submitLink(magnet)), Submit::refused);
    EXPECT_EQ(requestsTo("/orvanas/aria2/createPikPakTasks"), 6U);
    EXPECT_EQ(toastTexts(), std::vector<QString> {normalisedErrorText(QStringLiteral("MSG_PERMISSION_ERR"))});
}

TEST_F(Aria2SdkTest, ATorrentIsSentAsItsBytesAndAnUnreadableOneIsNot)
{
    const QString good = temporary.filePath(QStringLiteral("album.torrent"));
    const std::string bytes = TorrentMaker::multiFile("Album", {{"01.flac", 100}, {"02.flac", 200}});
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    EXPECT_EQ(await(sdk->submitTorrent(good)), Submit::sent);
    const auto pikpak = requestsOf("/orvanas/aria2/createPikPakTasks");
    ASSERT_EQ(pikpak.size(), 1U);
    // The decoded bytes equal the file's, so the torrent travels unchanged; a request that carries
    // a torrent has no `dlink`.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString((*pikpak.front().jsonBody())["torrents_base64"].get<std::string>())).toStdString(), bytes);
    EXPECT_FALSE(pikpak.front().jsonBody()->contains("dlink"));
    await(sdk->getAri2List());
    EXPECT_EQ(taskNamed(QStringLiteral("Album")).torrentMode, QStringLiteral("multi"));

    const QString bad = temporary.filePath(QStringLiteral("bad.torrent"));
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write("not bencode");
    badFile.close();
    EXPECT_EQ(await(sdk->submitTorrent(bad)), Submit::nothing);
    EXPECT_TRUE(toasted(texts().mine().selectCorrectDownloadTorrent()));
    EXPECT_EQ(requestsTo("/orvanas/aria2/createPikPakTasks"), 1U);
}

TEST_F(Aria2SdkTest, CommandsReachTheDeviceAndRefusalsAreShown)
{
    await(sdk->getAri2List());
    const Aria2Task active = sdk->downloadingList.at(0);
    EXPECT_TRUE(await(sdk->pause(active.gid)));
    EXPECT_EQ(aria2->commands("/aria2/pause"), std::vector<std::string> {active.gid.toStdString()});
    EXPECT_TRUE(await(sdk->unpause(active.gid)));
    EXPECT_TRUE(await(sdk->pauseAll()));
    EXPECT_TRUE(await(sdk->unpauseAll()));
    EXPECT_FALSE(await(sdk->pause(QStringLiteral("no-such-gid"))));
    EXPECT_TRUE(toasted(normalisedErrorText(QStringLiteral("MSG_NOTFOUND"))));
    const Aria2Task failed = taskNamed(QStringLiteral("broken.bin"));
    EXPECT_TRUE(await(sdk->retry(failed.gid)));
    EXPECT_TRUE(toasted(texts().onlineDownload().retrySuccessful()));
    EXPECT_EQ(requestsOf("/orvanas/aria2/retryDownloadTask").size(), 1U);
}

// ---- deleting ----------------------------------------------------------------------------------

TEST_F(Aria2SdkTest, DeletingKeepsTheFilesUnlessAskedAndRemovesOnlyBelowTheDownloadFolder)
{
    await(sdk->getAri2List());
    const Aria2Task album = taskNamed(QStringLiteral("Album"));
    ASSERT_EQ(aria2->writtenFiles().count("/Download/Album/01.flac"), 1U);

    // The last argument means keep the files: true takes away the task's entry alone, false also
    // asks the device to remove what was downloaded.
    EXPECT_EQ(await(sdk->deleteCompletedAria2Task(album.gid, album, true)), Outcome::deleted);
    EXPECT_TRUE(aria2->removals().empty());
    EXPECT_TRUE(toasted(texts().lately().successfullyDeleted()));
    EXPECT_EQ(aria2->writtenFiles().count("/Download/Album/01.flac"), 1U);

    const Aria2Task iso = taskNamed(QStringLiteral("a.iso"));
    EXPECT_EQ(await(sdk->deleteCompletedAria2Task(iso.gid, iso, false)), Outcome::deleted);
    ASSERT_EQ(aria2->removals().size(), 1U);
    // The path starts at the user's own root, and the Chinese download folder counts as well as
    // /Download.
    EXPECT_EQ(aria2->removals().front(), std::vector<std::string> {"/下载/a.iso"});
    EXPECT_EQ(aria2->writtenFiles().count("/下载/a.iso"), 0U);
    // True stands for keeping the files, so a deletion that removed them leaves the flag back at
    // keeping.
    EXPECT_TRUE(sdk->deleteNas.value());
}

TEST_F(Aria2SdkTest, ARunningTaskLeavesItsListAtOnce)
{
    await(sdk->getAri2List());
    const Aria2Task running = sdk->downloadingList.at(0);
    aria2->holdLists(false);
    // A QCoro task runs at once up to its first suspension, so the row can be checked before the
    // deletion is awaited. `running` is a copy and outlives its row.
    QCoro::Task<Outcome> deleting = sdk->deleteAria2Task(running.gid, running, true);
    EXPECT_EQ(sdk->downloadingList.rowOf(running.gid), -1);
    EXPECT_EQ(await(std::move(deleting)), Outcome::deleted);
    EXPECT_EQ(aria2->commands("/aria2/remove"), std::vector<std::string> {running.gid.toStdString()});
}

TEST_F(Aria2SdkTest, DeletingAllFinishedRemovesTheSafePathsInOneRequest)
{
    await(sdk->getAri2List());
    std::vector<Aria2Task> finished = sdk->completedList.rows();
    // A fifth task, copied from a real one and moved to Photos, outside the download folders. Its
    // path is left out of the removal, which turns the outcome into filesKept.
    Aria2Task outside = finished.front();
    outside.gid = QStringLiteral("outside");
    outside.dir = QStringLiteral("/data/U1000/Photos");
    outside.torrentName = QStringLiteral("Holiday");
    finished.push_back(outside);
    EXPECT_EQ(await(sdk->deleteCompletedAria2Tasks(finished, false)), Outcome::filesKept);
    ASSERT_EQ(aria2->removals().size(), 1U);
    // Four paths in the order of the list, sent as one request. The album gives its folder,
    // /Download/Album, instead of each file in it.
    EXPECT_EQ(aria2->removals().front(),
        (std::vector<std::string> {"/Download/cancelled.zip", "/Download/broken.bin", "/下载/a.iso", "/Download/Album"}));
    EXPECT_TRUE(toasted(texts().onlineDownload().filesKeptOutsideDownload()));
    EXPECT_FALSE(toasted(texts().lately().successfullyDeleted()));
    EXPECT_EQ(requestsTo("/orvanas/aria2/purgeDownloadResult"), 1U);
}

TEST_F(Aria2SdkTest, NothingToRemoveSendsNoRemoval)
{
    // With no torrent name and no file the task has no path of its own, and the download folder
    // itself must not be sent in its place.
    Aria2Task empty;
    empty.gid = QStringLiteral("e");
    empty.dir = QStringLiteral("/data/U1000/Download");
    EXPECT_EQ(await(sdk->deleteCompletedAria2Tasks({empty}, false)), Outcome::deleted);
    EXPECT_TRUE(aria2->removals().empty());
}

TEST_F(Aria2SdkTest, AFailedRemovalSaysTheFilesStayedAndARefusedDeleteRemovesNothing)
{
    await(sdk->getAri2List());
    const Aria2Task iso = taskNamed(QStringLiteral("a.iso"));
    // The task's entry is deleted first and its files after it. Here the second step fails, giving
    // filesNotRemoved; further down the first step fails, and no removal is sent.
    aria2->setRemoveRefusal("MSG_PERMISSION_ERR");
    EXPECT_EQ(await(sdk->deleteCompletedAria2Task(iso.gid, iso, false)), Outcome::filesNotRemoved);
    EXPECT_TRUE(toasted(texts().onlineDownload().filesNotRemoved()));
    EXPECT_FALSE(toasted(texts().lately().successfullyDeleted()));

    toasts.clear();
    const Aria2Task album = taskNamed(QStringLiteral("Album"));
    sdk->deleteNas.set(false);
    aria2->refuseNext("/aria2/removeDownloadResult", "MSG_PERMISSION_ERR");
    EXPECT_EQ(await(sdk->deleteCompletedAria2Task(album.gid, album, false)), Outcome::refused);
    // This one removal is the refused attempt for a.iso above, which the device records too; the
    // album adds none.
    EXPECT_EQ(aria2->removals().size(), 1U);
    EXPECT_EQ(toastTexts(), std::vector<QString> {errorText(QStringLiteral("MSG_PERMISSION_ERR"))});
}

// The dialog as the user sees it: the box clear each time it opens, ticked by a click.
TEST_F(Aria2SdkTest, TheDeleteDialogOpensWithTheBoxClearEveryTime)
{
    openWindow().show();
    await(sdk->getAri2List());
    const Aria2Task iso = taskNamed(QStringLiteral("a.iso"));
    const Aria2Task album = taskNamed(QStringLiteral("Album"));
    const auto ask = [this](Aria2Task task) {
        // `task` is held by value down to the inner lambda, because the dialog's callback runs
        // after ask() has returned.
        return delete_dialogs::showDeleteAria2TaskDialog(dialogs, sdk, [this, task](bool keep) {
            return sdk->deleteCompletedAria2Task(task.gid, task, keep);
        });
    };
    const auto box = [this] {
        auto* dialog = qobject_cast<DeleteTaskDialog*>(dialogs->content(DeleteTaskDialog::tag));
        return dialog != nullptr ? dialog->box() : nullptr;
    };

    // Ticked, then refused by the device: the next dialog still opens clear.
    QCoro::Task<std::optional<Outcome>> first = ask(album);
    ASSERT_NE(box(), nullptr);
    EXPECT_FALSE(box()->isChecked());
    box()->click();
    // Ticking the box means removing the files too, so it turns `deleteNas` off.
    EXPECT_FALSE(sdk->deleteNas.value());
    aria2->refuseNext("/aria2/removeDownloadResult", "MSG_INTERNAL_ERR");
    dialogs->close(DeleteTaskDialog::tag, DialogResult(QVariant(true)));
    EXPECT_EQ(await(std::move(first)), Outcome::refused);
    EXPECT_TRUE(aria2->removals().empty());

    QCoro::Task<std::optional<Outcome>> second = ask(album);
    ASSERT_NE(box(), nullptr);
    EXPECT_FALSE(box()->isChecked());
    // The flag is back at keeping the files, although the deletion before failed with the box
    // ticked.
    EXPECT_TRUE(sdk->deleteNas.value());
    box()->click();
    // Closing with false is a cancel: there is no outcome, and the flag goes back although the box
    // was ticked.
    dialogs->close(DeleteTaskDialog::tag, DialogResult(QVariant(false)));
    EXPECT_EQ(await(std::move(second)), std::nullopt);
    EXPECT_TRUE(sdk->deleteNas.value());

    QCoro::Task<std::optional<Outcome>> third = ask(iso);
    ASSERT_NE(box(), nullptr);
    EXPECT_FALSE(box()->isChecked());
    box()->click();
    dialogs->close(DeleteTaskDialog::tag, DialogResult(QVariant(true)));
    EXPECT_EQ(await(std::move(third)), Outcome::deleted);
    ASSERT_EQ(aria2->removals().size(), 1U);
    EXPECT_EQ(aria2->removals().front(), std::vector<std::string> {"/下载/a.iso"});
}

TEST_F(Aria2SdkTest, OpeningTheFolderOfAFailedTaskSaysItCannot)
{
    await(sdk->getAri2List());
    // A failed download gives no folder, just a toast, while the album opens its own folder and
    // not the one above it.
    EXPECT_EQ(sdk->folderToOpen(taskNamed(QStringLiteral("broken.bin"))), std::nullopt);
    EXPECT_TRUE(toasted(texts().onlineDownload().downloadFailedUnableOpen()));
    EXPECT_EQ(sdk->folderToOpen(taskNamed(QStringLiteral("Album"))), QStringLiteral("/Download/Album"));
}

TEST_F(Aria2SdkTest, ALinkToLoopbackIsFetchedByTheFakeDeviceOnly)
{
    // What the fake device does with the links it is given directly (the client sends none).
    device.addRoute(HttpMethod::get, PathPattern::exact("/served.bin"),
        [](const DeviceRequest&) { return DeviceAnswer {200, {}, "application/octet-stream", std::string(1000, 'x'), std::nullopt}; },
        RouteOptions {RouteAccess::open});
    httplib::Client client("127.0.0.1", device.port());
    // Posts to the device without the SDK, whose own check would hold back a loopback address.
    const auto created = client.Post(("/orvanas/aria2/createTasks?sid=" + device.options().sessionId.toStdString() + "&nas="
                                         + device.options().serial.toStdString())
                                         .c_str(),
        nlohmann::ordered_json {{"uname", "U1000"}, {"uris", {device.baseUrl().toStdString() + "/served.bin", "https://far.example/x"}}}.dump(),
        "application/json");
    ASSERT_TRUE(created);
    aria2->advance(1s);
    bool fetched = false;
    for (const auto& task : aria2->tasks()) {
        // Only the loopback link is judged; if no task has that file, `fetched` stays false and
        // the test fails.
        if (task.files.front().ends_with("/served.bin")) {
            fetched = task.status == "complete" && task.totalLength == 1000;
        }
    }
    EXPECT_TRUE(fetched);
    EXPECT_EQ(aria2->writtenFiles().count("/Download/served.bin"), 1U);
}

} // namespace

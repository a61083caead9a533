// The drive controller against the fake device's cloud-drive service, on the manual clock.
#include "nas_cloud_drive/cloud_binding_success_event.h"
#include "nas_cloud_drive/cloud_sdk.h"
#include "nas_cloud_drive/cloud_sign_in_hub.h"

#include "nas_core/util/sp_util.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/repository/user_repository.h"
#include "tests/support/event_drain.h"
#include "tests/support/fake_device/pan_endpoints.h"
#include "tests/support/network_test_support.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <chrono>

namespace {

using namespace network_test;
using namespace std::chrono_literals;

// Sets a real controller against the fake device over the network while time stands still. Two
// clocks are involved, the device's and the controller's, and only tick() moves them, so polls
// come due exactly when a test says so. Answers still take real time: a test ticks, then waits
// until loading is over, and only then checks.
class CloudSdkTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        // A fatal failure in the base only leaves the base's SetUp, so without this check the code
        // below would work on a device that was never set up.
        if (HasFatalFailure()) {
            return;
        }
        SpUtil::setFileForTesting(temporary.filePath(QStringLiteral("config/sp.conf")));
        ASSERT_NE(await(SpUtil::getInstance()), nullptr);
        login(userOf(device.options().sessionId, device.options().serial));
        // From here the device's own time moves only when a test advances it, so its tasks make no
        // progress by themselves.
        device.storage().clock().takeOver();
        users = std::make_shared<UserRepository>();
        await(users->init());
        pan.emplace(device);
    }

    void TearDown() override
    {
        // The controller goes first, since it holds the user repository and a pointer to the
        // clock. The events it leaves behind are run before the settings are unloaded and the base
        // takes down the rest.
        sdk.reset();
        users.reset();
        drainEvents();
        SpUtil::unloadForTesting();
        NetworkTest::TearDown();
    }

    // The ten seconds are real time, spent running the event loop; the manual clocks do not move
    // meanwhile.
    static bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

    void tick(std::chrono::milliseconds step)
    {
        // The device moves first, so a poll set off by the second advance reads tasks that have
        // already made their progress.
        device.storage().clock().advance(step);
        clock.advance(step);
    }

    // Replaces an earlier controller, so a reference returned before is no longer valid after a
    // second call.
    BaiduSdk& makeSdk(CloudSdk::RemoveLibrarySources removeSources = {})
    {
        sdk = std::make_unique<BaiduSdk>(CloudSdk::Services {users, &clock, std::move(removeSources)});
        return *sdk;
    }

    BaiduSdk& boundSdk()
    {
        // The account is set before the controller exists, so its first reading of the user
        // information already finds the drive bound.
        pan->setAccount("Baidu", PanAccount::bound);
        BaiduSdk& made = makeSdk();
        await(made.getUserInfo());
        EXPECT_TRUE(made.isBound.value());
        return made;
    }

    // Creates the tasks on the device directly and past the controller, which learns of them only
    // through its next poll, a tab change or startTask().
    void importInto(const QString& folder, const QStringList& ids)
    {
        QList<PathInfoL> entries;
        for (const QString& id : ids) {
            PathInfoL entry;
            entry.fsId = id;
            entries.append(entry);
        }
        ASSERT_TRUE(await(NasCloud::createDownloadTask(folder, QStringLiteral("Baidu"), entries)).status);
    }

    // Counts from the start of the test, so a check of one step has to compare the values before
    // and after it.
    std::size_t requestsTo(const std::string& path) const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == "/orvanas/pan/" + path ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<UserRepository> users;
    std::optional<PanEndpoints> pan;
    std::unique_ptr<BaiduSdk> sdk;
};

// One row of the table below: the tab to select, whether a task is in its list, and the pause
// expected before the next task poll. The name becomes part of the test's name.
struct IntervalCase {
    const char* name;
    int tab;
    bool withTasks;
    std::chrono::seconds interval;
};

class PollInterval : public CloudSdkTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(PollInterval, FollowsTheStatusAndTheList)
{
    const IntervalCase& c = GetParam();
    BaiduSdk& controller = boundSdk();
    if (c.withTasks) {
        importInto(QStringLiteral("/In"), {QStringLiteral("b-trip")});
        if (c.tab == 1) {
            // No ids are named, and the imported task is still stopped: it then belongs to tab 1,
            // and the list checked below has one row.
            ASSERT_TRUE(await(NasCloud::stopTasks(QStringLiteral("Baidu"), {}, PanStopTasksFlags {true})).status);
        }
    }
    controller.selectTab(c.tab);
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading.value(); }));
    EXPECT_EQ(controller.taskList.size(), c.withTasks ? 1 : 0);
    EXPECT_EQ(controller.interval(), c.interval);
    EXPECT_TRUE(controller.isTaskPollArmed());
}

// Only running tasks are worth a quick look: five seconds for the active tab with rows, sixty when
// it is empty or when the tab shows stopped tasks, with or without speed to report.
INSTANTIATE_TEST_SUITE_P(Cases, PollInterval,
    ::testing::Values(IntervalCase {"ActiveWithTasks", 0, true, 5s}, IntervalCase {"ActiveEmpty", 0, false, 60s},
        IntervalCase {"StoppedWithTasks", 1, true, 60s}),
    [](const ::testing::TestParamInfo<IntervalCase>& param) { return std::string(param.param.name); });

TEST_F(CloudSdkTest, AnImportBringsTheEmptyActivePollBackToFiveSeconds)
{
    BaiduSdk& controller = boundSdk();
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading.value(); }));
    EXPECT_EQ(controller.interval(), 60s);

    importInto(QStringLiteral("/In"), {QStringLiteral("b-readme")});
    // The clock is not ticked in this test, so the new row can only come from the reading
    // startTask() sets off, not from the poll that is due in 60 seconds.
    controller.startTask();

    ASSERT_TRUE(waitUntil([&] { return controller.taskList.size() == 1 && !controller.isLoading.value(); }));
    EXPECT_EQ(controller.interval(), 5s);
}

// The sum is one task list and twelve counter readings: the counters keep their five seconds while
// the empty list is read once in sixty.
TEST_F(CloudSdkTest, AnEmptyActiveListCostsThirteenReadsAMinute)
{
    BaiduSdk& controller = boundSdk();
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading.value(); }));
    const auto everyFiveSeconds = [&] {
        const std::size_t seen = requestsTo("getGlobalInfo");
        tick(5s);
        // The device counts a read when it arrives; the next one is armed once its answer is in.
        return waitUntil([&] {
            // Being armed is part of the condition, because a tick before the timer is set would
            // pass unused and the next round would miss a reading.
            return requestsTo("getGlobalInfo") == seen + 1 && !controller.isLoading.value() && controller.isGlobalPollArmed();
        });
    };
    // Past the first task step, which still re-armed at 5 s.
    ASSERT_TRUE(everyFiveSeconds());
    ASSERT_TRUE(everyFiveSeconds());
    ASSERT_EQ(controller.interval(), 60s);

    const std::size_t tasksBefore = requestsTo("getTaskList");
    const std::size_t countersBefore = requestsTo("getGlobalInfo");
    // Twelve steps of 5 s make the minute, and the device's request log tells how many readings of
    // both kinds it cost.
    for (int step = 0; step < 12; ++step) {
        ASSERT_TRUE(everyFiveSeconds()) << step;
    }
    EXPECT_EQ(requestsTo("getTaskList") - tasksBefore, 1U);
    EXPECT_EQ(requestsTo("getGlobalInfo") - countersBefore, 12U);
}

TEST_F(CloudSdkTest, LoadMoreEndsOnAShortPageAndPollsKeepEveryRowOnce)
{
    BaiduSdk& controller = boundSdk();
    importInto(QStringLiteral("/Big"), {QStringLiteral("b-big")});
    controller.selectTab(0);
    // The import holds 250 files and the first page shows 100 of them.
    ASSERT_TRUE(waitUntil([&] { return controller.taskList.size() == 100 && !controller.isLoading.value(); }));

    EXPECT_TRUE(await(controller.loadMore()));  // 100 more
    EXPECT_TRUE(await(controller.loadMore()));  // the last 50: one more load is offered
    // Only the empty page ends the loading, and it counts as a page: the number is now 3, so the
    // next poll makes four requests.
    EXPECT_FALSE(await(controller.loadMore())); // nothing
    EXPECT_EQ(controller.taskList.size(), 250);
    EXPECT_EQ(controller.page(), 3);

    // A poll step reads pages 0..3 again: rows change in place, none twice.
    const std::size_t before = requestsTo("getTaskList");
    tick(5s);
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading.value() && requestsTo("getTaskList") == before + 4; }));
    // Three at a time, a second each: 15 of them finished meanwhile and left the list.
    EXPECT_EQ(controller.taskList.size(), 235);
    // A set drops repeated ids, so 235 entries for 235 rows prove that no task is listed twice
    // after the pages have shifted.
    QSet<qint64> ids;
    for (const SdkPanTaskList& task : controller.taskList) {
        ids.insert(task.taskId());
        EXPECT_NE(task.status(), PanEndpoints::finishedCode);
    }
    EXPECT_EQ(ids.size(), 235);
}

TEST_F(CloudSdkTest, ALateAnswerForTheFormerTabIsDropped)
{
    BaiduSdk& controller = boundSdk();
    importInto(QStringLiteral("/In"), {QStringLiteral("b-readme"), QStringLiteral("b-trip")});
    tick(1s); // the text file is done, the film still runs
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading.value(); }));

    // The request for tab 0 is under way when the tab changes. If its answer were taken, the
    // running film would stand in the list of finished tasks.
    auto former = controller.loadData(0); // "Active", answered after the switch
    controller.selectTab(3);
    // Waits for the old request to end, so its answer has certainly arrived before the list is
    // checked.
    await(std::move(former));
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading.value(); }));

    EXPECT_EQ(controller.status(), QStringLiteral("Finished"));
    ASSERT_EQ(controller.taskList.size(), 1);
    EXPECT_EQ(controller.taskList.at(0).status(), PanEndpoints::finishedCode);
}

TEST_F(CloudSdkTest, CountersQueueAndAnUnboundDriveStopsOnlyTheTaskPoll)
{
    BaiduSdk& controller = boundSdk();
    importInto(QStringLiteral("/In"), {QStringLiteral("b-trip")});
    // With the slots lent, the task still counts as active but has to wait, and the controller
    // reports that as queued.
    pan->setSlotsLent(true);
    await(controller.getGlobalData());
    EXPECT_EQ(controller.activeNum.value(), 1);
    EXPECT_TRUE(controller.isQueued.value());
    // Four counts, the active one first: one task there and none in the other three.
    EXPECT_EQ(controller.childTasksTotal(), (QList<qint64> {1, 0, 0, 0}));

    pan->setAccount("Baidu", PanAccount::unbound);
    await(controller.getUserInfo());
    EXPECT_FALSE(controller.isBound.value());
    // Without the drive's object the counters read -1 and active -2.
    await(controller.getGlobalData());
    EXPECT_EQ(controller.activeNum.value(), -2);
    EXPECT_EQ(controller.stoppedNum.value(), -1);
    // Sixty seconds is the longest interval in the table above, so a task poll that was still
    // armed would come due here. It must not be armed again, while the counters go on being read.
    tick(60s);
    EXPECT_FALSE(controller.isTaskPollArmed());
    EXPECT_TRUE(waitUntil([&] { return controller.isGlobalPollArmed(); }));
}

// Goes the whole way: ask for the address, open the page, follow its link back into the hub and
// bind with the token from it.
TEST_F(CloudSdkTest, ABindingThroughTheSignInPageEndToEnd)
{
    BaiduSdk& controller = makeSdk();
    await(controller.getUserInfo());
    ASSERT_FALSE(controller.isBound.value());
    int bindings = 0;
    const NasEventSubscription subscription
        = NasEventBus::on<CloudBindingSuccessEvent>([&bindings](const CloudBindingSuccessEvent&) { ++bindings; });

    const SdkResponse<SdkLoginData> login = await(NasCloud::getLoginUrl(QStringLiteral("Baidu")));
    ASSERT_TRUE(login.status);
    const QUrl loginUrl(login.data.loginUrl());
    EXPECT_FALSE(CloudSignInHub::mayOpen(loginUrl, false)); // plain http on loopback
    ASSERT_TRUE(CloudSignInHub::mayOpen(loginUrl, true));
    CloudSignInHub hub(&clock);
    // The hub has to be told which sign-in is awaited before a link arrives; a link without one is
    // turned away, as the second delivery below shows.
    hub.expect(EnumCloudPlatform::baiduCloud, loginUrl);

    // The browser: the page's button leads to the link.
    QNetworkAccessManager browser;
    QNetworkReply* page = browser.get(QNetworkRequest(loginUrl));
    ASSERT_TRUE(waitUntil([page] { return page->isFinished(); }));
    const QString html = QString::fromUtf8(page->readAll());
    page->deleteLater();
    const QString link = QString::fromStdString(pan->latestCallbackLink());
    // The page holds the link in escaped form, where an & is written as &amp;, so the plain link
    // is escaped before it is searched for.
    ASSERT_TRUE(html.contains(link.toHtmlEscaped()));

    QSignalSpy returned(&hub, &CloudSignInHub::signInReturned);
    ASSERT_EQ(hub.deliver(QUrl(link)), CloudSignInHub::Verdict::accepted);
    // The signal is already there when deliver() returns, so no events have to be run. Its second
    // argument is the token.
    ASSERT_EQ(returned.size(), 1);
    const QString token = returned.at(0).at(1).toString();
    const SdkDummyResponse bound = await(controller.bind(PanInitCredentials {token, {}}));

    EXPECT_TRUE(bound.status);
    EXPECT_EQ(bindings, 1);
    // The event is checked at once, but the bound state is waited for, since it may follow the
    // answer to bind().
    ASSERT_TRUE(waitUntil([&] { return controller.isBound.value(); }));
    EXPECT_EQ(controller.userInfo().baiduName(), QString::fromLatin1(PanEndpoints::baiduAccountName));
    EXPECT_EQ(hub.deliver(QUrl(link)), CloudSignInHub::Verdict::nonePending);
    EXPECT_FALSE(await(controller.bind(PanInitCredentials {token, {}})).status); // used once

    endWorker();
    const QString logged = loggedText();
    // An empty log would pass the next check without proving anything, so it is first shown to
    // contain text.
    EXPECT_FALSE(logged.isEmpty());
    EXPECT_FALSE(logged.contains(token));
}

// Signing out comes first and the clearing follows only on success. Otherwise a refusal would
// leave a drive still bound but without its tasks and consent.
TEST_F(CloudSdkTest, ARefusedSignOutKeepsTasksSourcesAndConsent)
{
    int removals = 0;
    pan->setAccount("Baidu", PanAccount::bound);
    // The callback only counts its calls, so the test can tell whether library sources were to be
    // removed.
    sdk = std::make_unique<BaiduSdk>(CloudSdk::Services {users, &clock, [&removals](QString) -> QCoro::Task<bool> {
        ++removals;
        co_return true;
    }});
    await(sdk->getUserInfo());
    importInto(QStringLiteral("/In"), {QStringLiteral("b-trip")});
    SpUtil::putBool(QStringLiteral("isBaiduCheck"), true);
    SpUtil::putBool(QStringLiteral("isBaiduFirst"), true);
    pan->setRefusal("panLogout", "MSG_INTERNAL_ERR");

    EXPECT_EQ(await(sdk->unbind()), CloudSdk::UnbindOutcome::refused);
    EXPECT_EQ(requestsTo("clearTasks"), 0U);
    EXPECT_TRUE(SpUtil::getBool(QStringLiteral("isBaiduCheck")));
    EXPECT_EQ(pan->account("Baidu"), PanAccount::bound);

    // Lifts the refusal, so the same controller can try again.
    pan->setRefusal("panLogout", std::nullopt);
    EXPECT_EQ(await(sdk->unbind()), CloudSdk::UnbindOutcome::unbound);
    // The refused attempt sent no request of this kind, so the one counted here belongs to the
    // second.
    EXPECT_EQ(requestsTo("clearTasks"), 1U);
    EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isBaiduCheck")));
    EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isBaiduFirst")));
    EXPECT_EQ(removals, 0); // Baidu's library sources: none to remove
    ASSERT_TRUE(waitUntil([&] { return !sdk->isBound.value(); }));
}

} // namespace

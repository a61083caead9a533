// The one sign-out without a screen: a real push channel to a test portal, the fake device
// noting what it finds when the device's sign-out arrives (the stored rows, the channel), and an
// offline device.
#include "tests/app/app_fixture.h"
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/mine/sign_out_controller.h"
#include "app/util/app_center_util.h"
#include "nas_sdk/notification/web_socket_manager.h"
#include "tests/nas_sdk/notification/push_test_portal.h"

#include <QSignalSpy>

#include <atomic>

namespace {

using namespace app_test;
using Step = SignOutController::Step;

// Runs the sign-out controller without a window and checks the order of its effects across the
// push channel, the database and the device. SetUp brings up a signed-in user with a live push
// connection, and services() hands the controller the steps to run, with notes taken on the way.
// The key evidence is the logout witness: the fake device calls it when the sign-out request
// arrives, and it records the rows and the channel as they are at that moment.
class SignOutControllerTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        pushPortal.emplace(*authority);
        ASSERT_TRUE(pushPortal->listen());
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        // The portal's address is stored once it listens and before connect() below, so that the
        // channel goes to this portal.
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::portalHostKey, pushPortal->hostAndPort()));
        accounts.emplace(device, std::make_shared<SentCodes>());
        AppCenterUtil::instance().resetForTesting();
        signInAsDeviceUser();
        // Gives the sign-out something to clear; the later check for an empty name would otherwise
        // prove nothing.
        repository->setDisplayName(QStringLiteral("Shown name"));
        WebSocketManager::instance().connect(repository->sid(), repository->sn());
        // Without a connection that is really up, the checks for its closing would have nothing to
        // observe.
        ASSERT_TRUE(waitUntil([this] { return pushPortal->connectionCount() == 1; }));

        const QString databasePath = DatabaseWorker::path();
        // Written so that it can run off the test's thread: the path is copied in, the row count
        // uses a database connection of its own and the flag is atomic.
        accounts->setLogoutWitness([this, databasePath] {
            return "current=" + std::to_string(mine_test::currentRowsIn(databasePath))
                + (channelClosed ? " channel=closed" : " channel=open");
        });
    }

    // The channel is disconnected while its portal still exists, and the account endpoints go
    // before the base takes down the device they were built on.
    void TearDown() override
    {
        WebSocketManager::instance().disconnect();
        AppCenterUtil::instance().resetForTesting();
        accounts.reset();
        pushPortal.reset();
        AppFixture::TearDown();
    }

    // The program's own steps, each also noted.
    SignOutController::Services services()
    {
        SignOutController::Services made;
        made.users = repository;
        made.closePushChannel = [this] {
            WebSocketManager::instance().disconnect();
            // Taken from the manager's state after the disconnect, so a channel that stayed up is
            // witnessed as open.
            channelClosed = !WebSocketManager::instance().isConnected();
        };
        made.resetAppCentre = [] { AppCenterUtil::instance().dispose(); };
        // Only counts the call; the co_return makes the lambda a coroutine, as the controller
        // awaits this step.
        made.stopMusic = [this]() -> QCoro::Task<> {
            ++musicStops;
            co_return;
        };
        return made;
    }

    std::optional<PushTestPortal> pushPortal;
    std::optional<AccountEndpoints> accounts;
    std::atomic<bool> channelClosed {false};
    int musicStops = 0;
};

TEST_F(SignOutControllerTest, RunsItsStepsInOrderAndSignsTheRowsOutBeforeTheDevice)
{
    SignOutController controller(services());
    // The spies are attached before signOut() starts, or the first steps would be missed.
    QSignalSpy steps(&controller, &SignOutController::stepStarted);
    QSignalSpy finished(&controller, &SignOutController::finished);
    const SignOutOutcome outcome = await(controller.signOut());
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.route, QStringLiteral("/login"));
    ASSERT_EQ(finished.size(), 1);

    std::vector<Step> order;
    for (const QList<QVariant>& step : steps) {
        order.push_back(step.front().value<Step>());
    }
    EXPECT_EQ(order, (std::vector<Step> {Step::pushChannel, Step::appCentre, Step::music, Step::cookies, Step::signOut}));
    EXPECT_EQ(musicStops, 1);
    // One entry means one request reached the device. Had the rows been signed out after the
    // request, it would read "current=1" instead.
    EXPECT_EQ(accounts->logoutWitnesses(), (std::vector<std::string> {"current=0 channel=closed"}))
        << "the device hears of the sign-out after the channel closed and no row is current";
    EXPECT_TRUE(waitUntil([this] { return pushPortal->connection(0).closed; })) << "the portal saw the channel close";
    EXPECT_TRUE(waitUntil([this] { return !repository->isLogin(); }));
    EXPECT_EQ(repository->displayName(), QString());
    // Moves the manual clock to twice the longest reconnect delay, so a retry still scheduled
    // would come due now. The portal's count includes closed connections, so it stays at 1 only if
    // none was added.
    clock.advance(WebSocketManager::maxReconnectDelay * 2);
    drainEvents();
    EXPECT_EQ(pushPortal->connectionCount(), 1U) << "no reconnect after the sign-out";
}

TEST_F(SignOutControllerTest, AnOfflineDeviceStillEndsSignedOut)
{
    device.stop();
    SignOutController controller(services());
    const SignOutOutcome outcome = await(controller.signOut());
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.route, QStringLiteral("/login"));
    EXPECT_EQ(mine_test::currentRowsIn(DatabaseWorker::path()), 0);
    EXPECT_TRUE(waitUntil([this] { return !repository->isLogin(); }));
    // No witness ran, so the signed-out state above came about without the device's help.
    EXPECT_TRUE(accounts->logoutWitnesses().empty());
}

TEST_F(SignOutControllerTest, ASecondSignOutWhileOneRunsDoesNothing)
{
    // The late answer holds the first sign-out open while the second is tried.
    device.misbehave(PathPattern::exact("/orvanas/user/logout"), Misbehaviour::answerAfter(std::chrono::milliseconds(200)));
    SignOutController controller(services());
    // The task is kept and not awaited yet; the controller already counts as running when the call
    // returns.
    auto first = controller.signOut();
    EXPECT_TRUE(controller.isRunning());
    const SignOutOutcome second = await(controller.signOut());
    EXPECT_FALSE(second.done);
    // The task can only be moved, not copied. Awaiting it shows that the refused second call
    // didn't disturb the first.
    EXPECT_TRUE(await(std::move(first)).done);
    EXPECT_FALSE(controller.isRunning());
    EXPECT_EQ(musicStops, 1);
    EXPECT_EQ(accounts->logoutWitnesses().size(), 1U);
}

} // namespace

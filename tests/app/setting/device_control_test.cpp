// The device control and fan mode controllers, and the device controller's dropped late answers,
// against the fake device's own state.
#include "tests/app/app_fixture.h"

#include "tests/support/fake_device/device_state_endpoints.h"

#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/setting/device/device_control_controller.h"
#include "app/pages/setting/device/fan_mode_controller.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using namespace app_test;
using Json = nlohmann::ordered_json;

// Runs the controllers against a fake device whose state the tests set and read back through
// `endpoints`; `messages` and `signOuts` record what the controller asked of its services.
class DeviceControlTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the flag has to
        // be read here before the device is used.
        if (HasFatalFailure()) {
            return;
        }
        endpoints.emplace(device);
        signInAsDeviceUser();
    }

    void TearDown() override
    {
        // The power-off test leaves the device off, so it is switched on again before the base
        // fixture winds down.
        endpoints->state().powerOn();
        AppFixture::TearDown();
    }

    std::size_t sent(std::string_view path) const
    {
        // Counts by path alone: a refused request counts as well, since it was still sent.
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == FakeDevice::apiPath(path) ? 1 : 0;
        }
        return count;
    }

    // A controller whose confirmation gives `consent` and counts the sign-outs it starts.
    std::unique_ptr<DeviceControlController> controller(std::optional<bool> consent)
    {
        DeviceControlController::Services services;
        // `consent` is copied into the callback: true agrees, false declines and an empty optional
        // is a dialog closed without an answer.
        services.confirm = [this, consent](QString title, QString message) -> QCoro::Task<std::optional<bool>> {
            messages.append(title + QLatin1Char('|') + message);
            co_return consent;
        };
        services.signOut = [this] { ++signOuts; };
        return std::make_unique<DeviceControlController>(std::move(services));
    }

    std::optional<DeviceStateEndpoints> endpoints;
    QStringList messages;
    int signOuts = 0;
};

TEST_F(DeviceControlTest, AConfirmedPowerOffSaysItCannotStartRemotelyGoesOnceAndSignsOut)
{
    const auto control = controller(true);
    // Connected before the call, since a spy misses signals emitted earlier.
    QSignalSpy finished(control.get(), &DeviceControlController::finished);
    const DeviceControlOutcome outcome = await(control->powerOff());
    EXPECT_EQ(outcome.kind, DeviceControlOutcome::Kind::done);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(),
        QStringLiteral("Reminder|Confirm shutdown？\nWarring: Can't start remotely after off. Choose reboot for auto-restart"));
    EXPECT_EQ(sent("/misc/nasShutdown"), 1U);
    EXPECT_TRUE(endpoints->state().isOff());
    EXPECT_EQ(signOuts, 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<DeviceControlController::Action>(), DeviceControlController::Action::powerOff);
}

TEST_F(DeviceControlTest, ARefusedPowerOffStaysSignedInWithTheErrorText)
{
    // Consent is given below, so the refusal comes from the device and not from the dialog; the
    // session must survive it.
    endpoints->setAdministrator(false);
    const auto control = controller(true);
    const DeviceControlOutcome outcome = await(control->powerOff());
    EXPECT_EQ(outcome.kind, DeviceControlOutcome::Kind::refused);
    EXPECT_FALSE(outcome.errorText.isEmpty());
    EXPECT_EQ(signOuts, 0);
    EXPECT_FALSE(endpoints->state().isOff());
    EXPECT_TRUE(repository->isLogin());
}

TEST_F(DeviceControlTest, ACancelledOrClosedConfirmationSendsNothing)
{
    // Declining and closing must end alike, and for both actions.
    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        const auto control = controller(answer);
        EXPECT_EQ(await(control->powerOff()).kind, DeviceControlOutcome::Kind::cancelled);
        EXPECT_EQ(await(control->restart()).kind, DeviceControlOutcome::Kind::cancelled);
    }
    EXPECT_EQ(sent("/misc/nasShutdown") + sent("/misc/nasReboot"), 0U);
    EXPECT_EQ(signOuts, 0);
}

TEST_F(DeviceControlTest, TapsWhileOneRunsAreIgnored)
{
    DeviceControlController::Services services;
    // Holds the confirmation open: the callback waits on this promise's future until finish() is
    // called below.
    QPromise<std::optional<bool>> consent;
    consent.start();
    int askedTimes = 0;
    services.confirm = [&askedTimes, future = consent.future()](QString, QString) -> QCoro::Task<std::optional<bool>> {
        ++askedTimes;
        co_return co_await future;
    };
    DeviceControlController control(std::move(services));
    // The task runs up to the open confirmation before it returns, so the controller is busy at
    // once.
    auto first = control.restart();
    EXPECT_TRUE(control.isBusy());
    // These two end while the first is still waiting, which shows that they neither queue behind
    // it nor ask again.
    EXPECT_EQ(await(control.powerOff()).kind, DeviceControlOutcome::Kind::ignored);
    EXPECT_EQ(await(control.restart()).kind, DeviceControlOutcome::Kind::ignored);
    consent.addResult(true);
    consent.finish();
    EXPECT_EQ(await(std::move(first)).kind, DeviceControlOutcome::Kind::done);
    EXPECT_EQ(askedTimes, 1);
    EXPECT_EQ(sent("/misc/nasReboot"), 1U);
    EXPECT_EQ(sent("/misc/nasShutdown"), 0U);
    device.storage().clock().advance(DeviceState::restartTime);
}

TEST_F(DeviceControlTest, TheFanShowsAutoForAnUnofferedSpeed)
{
    // 70 matches no offered mode (60 is silent and 80 standard in the tests below), so the key
    // falls back to auto while the speed keeps the device's figure.
    endpoints->state().setFanSpeed(70);
    FanModeController fan;
    EXPECT_EQ(fan.currentKey.value(), QString());
    await(fan.load());
    EXPECT_EQ(fan.currentKey.value(), QStringLiteral("auto"));
    EXPECT_EQ(fan.currentSpeed.value(), 70);
}

TEST_F(DeviceControlTest, ARefusedFanChangePutsTheRadioBackAndSaysWhy)
{
    endpoints->state().setFanSpeed(80);
    endpoints->setAdministrator(false);
    FanModeController fan;
    await(fan.load());
    QSignalSpy refused(&fan, &FanModeController::refused);
    fan.choose(QStringLiteral("silent"));
    // The choice shows at once, before the device answers; the refusal then brings back standard,
    // the mode for the loaded 80.
    EXPECT_EQ(fan.currentKey.value(), QStringLiteral("silent"));
    ASSERT_TRUE(waitUntil([&] { return fan.isIdle(); }));
    EXPECT_EQ(fan.currentKey.value(), QStringLiteral("standard"));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_FALSE(refused.at(0).at(0).toString().isEmpty());
    // The shown mode again: nothing is sent.
    fan.choose(QStringLiteral("standard"));
    EXPECT_EQ(sent("/misc/setFanSpeed"), 1U);
}

TEST_F(DeviceControlTest, OneFanChangeAtATimeAndTheNewestChoiceWins)
{
    auto gate = std::make_shared<AnswerGate>();
    // Only the first change is held; the later one passes straight through.
    device.misbehave(PathPattern::exact(FakeDevice::apiPath("/misc/setFanSpeed")), Misbehaviour::holdUntilOpened(gate).times(1));
    FanModeController fan;
    await(fan.load());
    fan.choose(QStringLiteral("silent"));
    // The first request must have reached the device before the next choices, or they could
    // replace it unsent.
    ASSERT_TRUE(waitUntil([&] { return gate->held() == 1; }));
    fan.choose(QStringLiteral("fullspeed"));
    fan.choose(QStringLiteral("standard"));
    EXPECT_EQ(sent("/misc/setFanSpeed"), 1U);
    EXPECT_EQ(fan.currentKey.value(), QStringLiteral("standard"));
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return fan.isIdle(); }));
    EXPECT_EQ(fan.currentKey.value(), QStringLiteral("standard"));
    EXPECT_EQ(fan.currentSpeed.value(), 80);
    std::vector<Json> bodies;
    for (const RecordedRequest& request : device.requests()) {
        if (request.path == FakeDevice::apiPath("/misc/setFanSpeed")) {
            bodies.push_back(request.jsonBody().value_or(Json()));
        }
    }
    // silent (60) was already on its way, fullspeed was replaced by standard while waiting and
    // never sent, and standard (80) followed once the gate opened.
    EXPECT_EQ(bodies, (std::vector<Json> {Json {{"speed", 60}}, Json {{"speed", 80}}}));
}

TEST_F(DeviceControlTest, ALateStatusAnswerIsDropped)
{
    // The first status read is answered only after the second one was.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    int calls = 0;
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getSystemStatus")),
        [&](const DeviceRequest&) {
            std::unique_lock lock(mutex);
            const int call = ++calls;
            if (call == 1) {
                // Waiting gives up the mutex, so the second call can enter; the ten seconds keep a
                // failed run from hanging for good.
                released.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
            }
            // Uses the local `call`, because `calls` is already 2 when the first answer is made.
            return DeviceEnvelope::success(Json {{"nas_model", call == 1 ? "Old model" : "Dravik 1 PRO"}});
        });
    DeviceSdk sdk;
    auto first = sdk.getSystemStatus();
    // The first read has to take number 1 before the second is sent, or the answers would swap.
    ASSERT_TRUE(waitUntil([&] {
        const std::lock_guard lock(mutex);
        return calls == 1;
    }));
    await(sdk.getSystemStatus());
    EXPECT_TRUE(sdk.isDualPortModel.value());
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    await(std::move(first));
    ASSERT_TRUE(sdk.statusRecord.value().has_value());
    // The first answer, "Old model", has arrived by now and must not replace the newer record.
    EXPECT_EQ(sdk.statusRecord.value()->nasModel, QStringLiteral("Dravik 1 PRO"));
    EXPECT_TRUE(sdk.isDualPortModel.value());
}

} // namespace

// The local-network sign-in controller without a screen, against a fake device on loopback that
// checks the password as a device does: the checks before any request, a sign-in remembered with
// its password in the key store, and a wrong password said as one.
#include "tests/app/app_fixture.h"

#include "app/pages/login/login_sdk.h"
#include "app/pages/login_internal/lan_sign_in_controller.h"
#include "nas_core/error/error_extension.h"
#include "nas_sdk/api/discovery/device_discovery_settings.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/storage/lan_login_history.h"

#include <QFile>
#include <QSignalSpy>

#include <optional>

namespace {

using namespace app_test;
using Result = LanSignInOutcome::Result;

// Signs in to a fake device on loopback through the controller alone and checks the outcome, what
// is remembered afterwards and how many requests the device saw. The fixture starts that device
// with the MD5 of this password, stores its port in the settings and only then builds the
// controller from the shared repository, key store and strategy. Tests send a request that would
// succeed, or the same request with one value spoiled. A separate parameterized test covers the
// choice of the refusal text, which needs no device.
const QString kPassword = QStringLiteral("Zq9-lan-secret");

class LanSignInControllerTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the rest builds on it.
        if (HasFatalFailure()) {
            return;
        }
        startRepository();
        FakeDeviceOptions options;
        options.userName = QStringLiteral("tester");
        options.passwordMd5 = NasUser::md5sum(kPassword);
        lan.emplace(options);
        ASSERT_TRUE(lan->start());
        auto settings = SettingsStore::open(settingsPath());
        ASSERT_TRUE(settings.ok());
        // The request carries an address but no port, so the port the fake device was given at its
        // start is passed on through the settings.
        ASSERT_TRUE(settings.value()->writeText(DeviceDiscoverySettings::devicePortKey, QString::number(lan->port())));
        LoginSdk::Services services;
        services.users = repository;
        services.keyStore = keyStore;
        services.strategy = strategy;
        controller = std::make_unique<LanSignInController>(std::move(services));
    }

    // Taken down in the reverse order of use: the controller goes first, while the fixture's
    // services and the device it talks to still exist, and the device goes last.
    void TearDown() override
    {
        controller.reset();
        AppFixture::TearDown();
        lan.reset();
    }

    // A request that passes the checks, so a test that spoils one field knows that field is the
    // cause of the refusal.
    static LanSignInRequest userNameRequest(const QString& password)
    {
        LanSignInRequest request;
        request.address = QStringLiteral("127.0.0.1");
        request.password = password;
        request.kind = LoginInternalRules::AccountKind::userName;
        request.userName = QStringLiteral("tester");
        request.countryIsoCode = QStringLiteral("US");
        request.nasSn = QStringLiteral("SN-LAN");
        return request;
    }

    // Counts the sign-in calls that reached the device, whatever it answered, so a refused
    // password counts as well.
    std::size_t signInRequests() const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : lan->requests()) {
            count += request.path == "/orvanas/user/login" ? 1 : 0;
        }
        return count;
    }

    std::optional<FakeDevice> lan;
    // Shared with the controller's services, so a test sees here what a sign-in has read from the
    // device.
    std::shared_ptr<StrategyModel> strategy = std::make_shared<StrategyModel>();
    std::unique_ptr<LanSignInController> controller;
};

TEST_F(LanSignInControllerTest, ASignInIsRememberedWithItsPasswordInTheKeyStore)
{
    QSignalSpy spy(controller.get(), &LanSignInController::finished);
    const LanSignInOutcome outcome = await(controller->signIn(userNameRequest(kPassword)));
    EXPECT_EQ(outcome.result, Result::signedIn);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_TRUE(outcome.passwordRemembered);
    // The outcome arrives twice, through the future and through the signal; the signal must come
    // exactly once, and the next line needs that one entry.
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.front().front().value<LanSignInOutcome>().result, Result::signedIn);
    // The repository's login state is waited for instead of being expected the moment the
    // sign-in's future is done.
    EXPECT_TRUE(waitUntil([this] { return repository->isLogin(); }));
    EXPECT_EQ(SpUtil::getInt(LanSignInController::loginModeKey), 4);

    const std::optional<SdkLoginInfo> newest = await(controller->newestEntry());
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(newest->account, QStringLiteral("tester"));
    EXPECT_EQ(newest->nasSn, QStringLiteral("SN-LAN"));
    EXPECT_EQ(newest->password, kPassword) << "read back from the key store";
    QFile settings(settingsPath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    // Shows that the record was written to this file; without it, the missing password below would
    // also pass on a file with no record at all.
    EXPECT_TRUE(stored.contains("_internalLoginInfo"));
    EXPECT_FALSE(stored.contains(kPassword.toUtf8())) << "the record itself keeps no password";
}

// The device's switches are read once signed in, as after the other sign-ins: a device of the
// domestic edition shows its chat folder at once, not after the next start.
TEST_F(LanSignInControllerTest, ASignInReadsTheDevicesSwitches)
{
    // The tests' server manager routes the signed-in device's calls to the fixture's device.
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/strategy/getStrategy")), [](const DeviceRequest&) {
        const nlohmann::ordered_json module {{"moviewall", {{"enabled", true}, {"language", "CN"}, {"country", "ZH"}}}};
        return DeviceEnvelope::success(
            {{"strategyObj_svr", {{"nasModuleStrategy", module}}}, {"strategy_compose", nlohmann::ordered_json::object()}});
    }, RouteOptions {RouteAccess::open});
    // Rules out that the strategy already said so before the sign-in, which would make the last
    // check worthless.
    ASSERT_FALSE(strategy->isCountryCN());
    const LanSignInOutcome outcome = await(controller->signIn(userNameRequest(kPassword)));
    EXPECT_EQ(outcome.result, Result::signedIn);
    // Read without any wait, so the switches must have been taken over by the time the sign-in's
    // future finishes.
    EXPECT_TRUE(strategy->isCountryCN());
}

// A device refuses a wrong password with MSG_INVALID_USERPWD and an empty data object: that is no
// data, so the text is the wrong password's, not "no password set".
TEST_F(LanSignInControllerTest, AWrongPasswordIsSaidAsOne)
{
    const LanSignInOutcome outcome = await(controller->signIn(userNameRequest(QStringLiteral("wrong-password"))));
    EXPECT_EQ(outcome.result, Result::refused);
    EXPECT_EQ(outcome.message, ErrorExtension::getErrorCode(u"MSG_INVALID_USERPWD"));
    EXPECT_NE(outcome.message, nas_file_manager::t().login().noPwdSet());
    // Exactly one request: the password did reach the device, and the refusal was not followed by
    // another try.
    EXPECT_EQ(signInRequests(), 1U);
    EXPECT_FALSE(await(controller->newestEntry()).has_value()) << "nothing is remembered";
    EXPECT_FALSE(repository->isLogin());
}

// The expected text is a function and not a string, so it is looked up while the test runs, after
// the locale is set, and not when the table is built.
struct RefusalTextCase {
    const char* name;
    const char* msg;
    const char* data;
    QString (*shown)();
};

// Needs no fixture of its own, since refusalText is static and works from the two strings alone.
class LanRefusalTextTest : public ::testing::TestWithParam<RefusalTextCase> { };

TEST_P(LanRefusalTextTest, NamesTheRefusal)
{
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    EXPECT_EQ(LanSignInController::refusalText(QString::fromUtf8(GetParam().msg), QString::fromUtf8(GetParam().data)),
        GetParam().shown());
}

// For the same message the data decides: an empty string and the text "null" both count as no data
// and give the wrong-password text, while "code" gives the text for no password set. The captcha
// message yields an empty text.
INSTANTIATE_TEST_SUITE_P(Answers, LanRefusalTextTest,
    ::testing::Values(
        RefusalTextCase {"NoData", "MSG_INVALID_USERPWD", "",
            [] { return ErrorExtension::getErrorCode(u"MSG_INVALID_USERPWD"); }},
        RefusalTextCase {"NullData", "MSG_INVALID_USERPWD", "null",
            [] { return ErrorExtension::getErrorCode(u"MSG_INVALID_USERPWD"); }},
        RefusalTextCase {"SomeData", "MSG_INVALID_USERPWD", "code", [] { return nas_file_manager::t().login().noPwdSet(); }},
        RefusalTextCase {"NewDeviceCheckSaysNothing", "MSG_CAPTCHA_ERR", "", [] { return QString(); }}),
    [](const ::testing::TestParamInfo<RefusalTextCase>& row) { return std::string(row.param.name); });

TEST_F(LanSignInControllerTest, AFailedCheckSendsNothing)
{
    LanSignInRequest request = userNameRequest(kPassword);
    // 256 is one above the largest value a part of an IPv4 address can have, so the request is
    // stopped by the controller's own check. The result is refusedInput, distinct from the refused
    // of a device that said no.
    request.address = QStringLiteral("192.168.1.256");
    const LanSignInOutcome outcome = await(controller->signIn(request));
    EXPECT_EQ(outcome.result, Result::refusedInput);
    EXPECT_EQ(outcome.message, nas_file_manager::t().login().ip_error());
    EXPECT_EQ(signInRequests(), 0U);
}

} // namespace

// Transport failures become failed envelopes with the client's codes, and start re-probes.
#include "tests/support/network_test_support.h"

#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/network/nas_stream_get.h"
#include "nas_sdk/network/reprobe_runner.h"

#include <QCoreApplication>

#include <QTcpServer>

#include <ostream>

namespace {

using namespace network_test;
using namespace std::chrono_literals;

// The ways a request can fail without a usable answer. The test below sets each one up before
// sending, and two of them need a further push once the request is under way.
enum class Failure {
    refused,          // nothing listens on the device's port
    hangPastTimeout,  // the device never answers; the request allows 500 ms
    cancelInFlight,   // the caller cancels while the device has not answered
    cancelBeforehand, // the token was cancelled before the request
    cutShort,         // the device closes the connection in the middle of the body
    unsupportedScheme // the client cannot even try
};

// One failure, the connectivity reported while it happens, and the error code that the two
// together must give.
struct FailureCase {
    const char* name;
    Failure failure;
    NetworkConnectivity connectivity;
    NasError expected;
    // A path with a "." segment, which goes over the client's own socket.
    bool dotPath = false;
};

// The case's name where a test prints its parameter.
void PrintTo(const FailureCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class FailureTest : public NetworkTest, public ::testing::WithParamInterface<FailureCase> {};

// Runs in three steps: set up the failure, send the request, then trigger the time-out or the
// cancel if the failure needs one. The checks at the end are the same for every case, so callers
// can rely on one shape of failed answer.
TEST_P(FailureTest, FailureBecomesAFailedEnvelopeWithItsCode)
{
    const FailureCase& testCase = GetParam();
    // Set before sending, because the same failure is a network error on wifi but a disconnect
    // when there is no network.
    connectivity->set(testCase.connectivity);
    NasRequest request = requestFor(testCase.dotPath ? QStringLiteral("/echo/.") : QStringLiteral("/echo"));
    // Each case gets a token, used or not. The test keeps its own request object, and the token is
    // shared, so cancelling through it later reaches the request already sent.
    request.option.cancelToken = std::make_shared<NasCancelToken>();

    switch (testCase.failure) {
    case Failure::refused: {
        // A port of 0 would mean that no closed one was found, and the case would then prove
        // nothing about a refused connection.
        const quint16 port = closedPort();
        ASSERT_NE(port, 0);
        serverManager->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        break;
    }
    case Failure::hangPastTimeout:
        // Only the time-out differs from the in-flight cancel. The case falls through because both
        // need a device that stays silent.
        request.option.receiveTimeout = 500ms;
        [[fallthrough]];
    case Failure::cancelInFlight:
        device.misbehave(PathPattern::under("/orvanas/echo"), Misbehaviour::hangUntilStopped());
        break;
    case Failure::cancelBeforehand:
        request.option.cancelToken->cancel();
        break;
    case Failure::cutShort:
        // The body ends after 5 bytes, so the status line and headers have arrived by the time the
        // connection closes.
        device.misbehave(PathPattern::under("/orvanas/echo"), Misbehaviour::cutBodyAfter(5));
        break;
    case Failure::unsupportedScheme:
        // A full address takes the place of the relative path, so the scheme is the request's own
        // and not the device's.
        request.path = QStringLiteral("gopher://127.0.0.1:1/echo");
        break;
    }

    // The task starts to run when it is made, before it is awaited. That leaves room to advance
    // the clock or cancel while the request is in flight.
    QCoro::Task<NasAnswer> running = NasHttp::send(request);
    if (testCase.failure == Failure::hangPastTimeout || testCase.failure == Failure::cancelInFlight) {
        // Waits until the device has the request. Acting sooner could hit it before it was sent,
        // which is the other cancel case.
        ASSERT_TRUE(QTest::qWaitFor([this] { return device.requestCount() == 1; }));
        if (testCase.failure == Failure::hangPastTimeout) {
            // Moves the test clock by exactly the request's own bound, so the time-out fires
            // without half a second of real waiting.
            clock.advance(500ms);
        } else {
            request.option.cancelToken->cancel();
        }
    }
    const NasAnswer answer = await(std::move(running));

    EXPECT_TRUE(answer.transportFailed);
    // A body cut short still had its status line.
    EXPECT_EQ(answer.httpStatus, testCase.failure == Failure::cutShort ? std::optional<int>(200) : std::nullopt);
    // The failed answer has the shape of a device envelope, with an empty map as data, so the same
    // reader can take it. The next lines do just that and get the code back.
    EXPECT_EQ(answer.body, (Json {{"status", false}, {"data", Json::object()}, {"msg", nasErrorCode(testCase.expected).toStdString()}}));
    const SdkDummyResponse envelope = SdkDummyResponse::dummy(answer.body);
    EXPECT_EQ(envelope.err(), testCase.expected);
    EXPECT_EQ(serverManager->reprobeCount(), 1) << "every failure asks for a probe";
    if (testCase.failure == Failure::cancelBeforehand) {
        // A token cancelled in advance must stop the request before it reaches the device, not
        // merely discard the answer.
        EXPECT_EQ(device.requestCount(), 0U);
    }
}

// A refusal on wifi gives networkError, and the same refusal offline gives networkDisconnect. A
// cancel keeps its own code even offline, since it was the caller's choice. The last four cases
// repeat failures from above on a dotted path, whose separate socket must report them in the same
// way.
INSTANTIATE_TEST_SUITE_P(Cases, FailureTest,
    ::testing::Values(FailureCase {"RefusedConnection", Failure::refused, NetworkConnectivity::wifi, NasError::networkError},
        FailureCase {"ReceiveTimeout", Failure::hangPastTimeout, NetworkConnectivity::wifi, NasError::networkError},
        FailureCase {"CancelledInFlight", Failure::cancelInFlight, NetworkConnectivity::wifi, NasError::cancelByUser},
        FailureCase {"CancelledBeforeSending", Failure::cancelBeforehand, NetworkConnectivity::mobile, NasError::cancelByUser},
        FailureCase {"BodyCutShort", Failure::cutShort, NetworkConnectivity::wifi, NasError::networkError},
        FailureCase {"UnsupportedSchemeIsUnknown", Failure::unsupportedScheme, NetworkConnectivity::wifi, NasError::unknown},
        FailureCase {"OfflineRefusalIsADisconnect", Failure::refused, NetworkConnectivity::none, NasError::networkDisconnect},
        FailureCase {"OfflineTimeoutIsADisconnect", Failure::hangPastTimeout, NetworkConnectivity::none, NasError::networkDisconnect},
        FailureCase {"CancelWinsOverOffline", Failure::cancelInFlight, NetworkConnectivity::none, NasError::cancelByUser},
        FailureCase {"DotPathRefused", Failure::refused, NetworkConnectivity::wifi, NasError::networkError, true},
        FailureCase {"DotPathReceiveTimeout", Failure::hangPastTimeout, NetworkConnectivity::wifi, NasError::networkError,
            true},
        FailureCase {"DotPathCancelledInFlight", Failure::cancelInFlight, NetworkConnectivity::wifi,
            NasError::cancelByUser, true},
        FailureCase {"DotPathBodyCutShort", Failure::cutShort, NetworkConnectivity::wifi, NasError::networkError, true}),
    [](const ::testing::TestParamInfo<FailureCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Runs the event loop until nothing is left to do, so that a time-out that had fired would
// have ended its request.
void drainEvents()
{
    // Handling one event can post others, so a single pass might stop short. Each pass returns
    // when nothing is pending and does not wait, so the 20 rounds cost little time.
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Where the bound on silence comes from and the moment it must end the call. A value left out is
// not written or passed at all, which differs from a setting of 0.
struct SilenceCase {
    const char* name;
    std::optional<qint64> settingMs; // the network setting; none: not set
    std::optional<std::chrono::milliseconds> ownTimeout;
    std::chrono::milliseconds endsAfter;
    bool dotPath = false;
};

// Failure messages name the case.
void PrintTo(const SilenceCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class SilenceTest : public NetworkTest, public ::testing::WithParamInterface<SilenceCase> {};

// Checks both sides of the bound. With a setting of 250 ms the call must still run after 249 ms
// and must end with one more. A bound that is too short fails the first check, and one that is too
// long leaves the call without its answer.
TEST_P(SilenceTest, EnvelopeCallToASilentDeviceEndsAsANetworkError)
{
    const SilenceCase& testCase = GetParam();
    if (testCase.settingMs) {
        // Written before the call is made, so that the bound is already in the store when the call
        // needs it. The store goes out of scope here, before the network code reads the same file.
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::receiveTimeoutKey, QString::number(*testCase.settingMs)));
    }
    device.misbehave(PathPattern::under("/orvanas/echo"), Misbehaviour::hangUntilStopped());
    NasOption option;
    option.receiveTimeout = testCase.ownTimeout;

    QCoro::Task<SdkResponse<Json>> running = NasHttp::get(testCase.dotPath ? QStringLiteral("/echo/.") : QStringLiteral("/echo"),
        Json::object(), [](const Json& data) { return data; }, std::move(option));
    // The clock may only move once the device has the request; otherwise part of the time would
    // pass before the silence begins.
    ASSERT_TRUE(QTest::qWaitFor([this] { return device.requestCount() == 1; }));
    clock.advance(testCase.endsAfter - 1ms);
    // Gives a time-out that fired too early the chance to end the task. Without this the check
    // below could pass just because the event was still waiting.
    drainEvents();
    EXPECT_FALSE(running.isReady()) << "silence shorter than the bound keeps the request";

    clock.advance(1ms);
    const SdkResponse<Json> response = await(std::move(running));
    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.err(), NasError::networkError);
}

// The call's own bound comes first, then the setting, then the default. With a setting of 250 ms
// and an own bound of 900 ms the call is still running at 899 ms, so the setting did not cut it. A
// setting of 0 is unusable and gives the default, not an endless or instant time-out.
INSTANTIATE_TEST_SUITE_P(Cases, SilenceTest,
    ::testing::Values(SilenceCase {"DefaultBound", std::nullopt, std::nullopt, NasEndpointsSettings::defaultReceiveTimeout},
        SilenceCase {"SettingBound", 250, std::nullopt, 250ms},
        SilenceCase {"OwnBoundWinsOverTheSetting", 250, 900ms, 900ms},
        SilenceCase {"UnusableSettingKeepsTheDefault", 0, std::nullopt, NasEndpointsSettings::defaultReceiveTimeout},
        SilenceCase {"SettingBoundOnADotPath", 250, std::nullopt, 250ms, true}),
    [](const ::testing::TestParamInfo<SilenceCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A stream can be quiet for long stretches by design, so the 250 ms that would end an envelope
// call must not end it.
TEST_F(NetworkTest, StreamsKeepTheirOwnRulesOnSilence)
{
    {
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::receiveTimeoutKey, QStringLiteral("250")));
    }
    device.misbehave(PathPattern::under("/orvanas/echo"), Misbehaviour::hangUntilStopped());
    NasRequest request = requestFor(QStringLiteral("/echo"));
    request.option.cancelToken = std::make_shared<NasCancelToken>();

    QCoro::Task<StreamResult> running = NasStreamGet::get(request, [](const StreamChunk&) { return true; });
    ASSERT_TRUE(QTest::qWaitFor([this] { return device.requestCount() == 1; }));
    // Far past the setting, short of the stream's own wait for its first answer.
    clock.advance(NasHttpClient::connectTimeout / 2);
    drainEvents();
    EXPECT_FALSE(running.isReady()) << "the silence setting does not cut a stream";

    // The device would stay silent for good, so the stream is ended by hand. The result must name
    // the cancel as its reason and not a failure.
    request.option.cancelToken->cancel();
    EXPECT_EQ(await(std::move(running)).end, StreamEnd::cancelled);
}

// With four failures in a row, the first starts a probe at once. The other three fall into the
// pause after it and together ask for one more. The total is 2 and not 4, so an unreachable device
// is not flooded with probes.
TEST_F(NetworkTest, BurstOfFailuresStartsOneMoreProbeAfterTheFirst)
{
    const quint16 port = closedPort();
    ASSERT_NE(port, 0);
    serverManager->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    ReprobeRunner& runner = NasHttpClient::current()->interceptor().reprobeRunner();

    // Each failure is awaited before the next request, so all four have been reported when the
    // count is read.
    for (int failure = 0; failure < 4; ++failure) {
        EXPECT_EQ(fetch(requestFor(QStringLiteral("/echo"))).body["msg"], nasErrorCode(NasError::networkError).toStdString());
    }
    EXPECT_EQ(serverManager->reprobeCount(), 1) << "the first probe's pause folds the others into one";

    // Ends the first pause, which lets the one folded probe start.
    clock.advance(ReprobeRunner::pauseAfterProbe);
    ASSERT_TRUE(QTest::qWaitFor([this] { return serverManager->reprobeCount() == 2; }));
    // Ends the second pause. Nothing was asked for in the meantime, so the runner must stop and
    // not go round again; waiting for that makes the final count a settled one.
    clock.advance(ReprobeRunner::pauseAfterProbe);
    ASSERT_TRUE(QTest::qWaitFor([&runner] { return !runner.isRunning(); }));
    EXPECT_EQ(serverManager->reprobeCount(), 2);
}

} // namespace

// The QR-code sign-in: the code's ticker on the worker's manual clock, its confirmation socket
// (a WebSocket server on 127.0.0.1 standing in for the device's), and the events of the outcome.
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "nas_sdk/repository/user_login_events.h"

#include <atomic>
#include <chrono>
#include <string>
#include <ostream>

namespace {

using namespace repository_test;
using namespace std::chrono_literals;

// handleScan asks the device for a code and opens the socket that the code names, which leads to
// the confirmations server. An accept message sent there makes the repository sign in at the
// portal, and the UserLoginEvent that follows lands in results.
class QrCodeSignInTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        confirmations.emplace(authority);
        ASSERT_TRUE(confirmations->isListening());
        // Every request gives a new code whose socket path names it.
        const std::string socketBase = confirmations->baseUrl().toStdString();
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/user/getLoginBarcodeInfo"),
            [this, socketBase](const DeviceRequest&) {
                // The count goes up before it is used, so the first request gives "/qr/1.png" and
                // the socket path "/qr/1", the second gives 2. A test can tell from either one
                // which code is shown.
                const std::string code = std::to_string(++codesIssued);
                return DeviceEnvelope::success(
                    {{"png_path", "https://127.0.0.1/qr/" + code + ".png"}, {"ws_path", socketBase + "/qr/" + code}});
            },
            RouteOptions {RouteAccess::open});
        accepted = portal->userRecord();
        portal->addRoute(HttpMethod::post, PathPattern::exact("/orvanas/user/login"),
            [this](const DeviceRequest&) {
                // The flag and the record are read at each request, so a test can set refuseSignIn
                // after SetUp and still change the answer.
                return refuseSignIn ? DeviceEnvelope::failure("MSG_INVALID_PARAMETER") : DeviceEnvelope::success(accepted);
            },
            RouteOptions {RouteAccess::open});
        userLogins = NasEventBus::on<UserLoginEvent>([this](const UserLoginEvent& event) { results.push_back(event); });
        startRepository();
    }

    void TearDown() override
    {
        // The handler writes to results through this fixture, so it is cancelled before the
        // repository and the worker are taken down.
        userLogins.cancel();
        RepositoryTest::TearDown();
    }

    // Shows a code and waits until its socket reached the server.
    void showCode(qsizetype expectedConnections)
    {
        await(repository->handleScan());
        // The expected number is the total accepted since the test began, closed sockets included:
        // a second code waits for 2, not 1.
        ASSERT_TRUE(confirmations->waitForConnections(expectedConnections));
    }

    static QString qrImage(int code) { return QStringLiteral("https://127.0.0.1/qr/%1.png").arg(code); }

    // A null account type leaves the key out instead of sending an empty string, and the event
    // then carries std::nullopt.
    static QString acceptMessage(const char* accountType)
    {
        Json data {{"action", "accept"}, {"login_sid", "qr-session-7"}, {"nas", "SN-QR-1"}};
        if (accountType != nullptr) {
            data["account_type"] = accountType;
        }
        return QString::fromStdString(Json {{"data", data}}.dump());
    }

    std::vector<RecordedRequest> signIns() const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : portal->requests()) {
            if (request.path == "/orvanas/user/login") {
                found.push_back(request);
            }
        }
        return found;
    }

    std::optional<SocketServer> confirmations;
    std::atomic<int> codesIssued = 0;
    std::atomic<bool> refuseSignIn = false;
    Json accepted;
    std::vector<UserLoginEvent> results;
    NasEventSubscription userLogins;
};

TEST_F(QrCodeSignInTest, TheCodeExpiresOnTheSixtiethTickAndItsSocketCloses)
{
    showCode(1);
    EXPECT_EQ(repository->qrCodePath(), qrImage(1));
    EXPECT_FALSE(repository->qrCodeExpired());
    EXPECT_EQ(confirmations->connection(0)->requestUrl().path(), QStringLiteral("/qr/1")) << "the code's own address";

    // The manual clock stops one tick short of the limit: at 59 the code is still valid and its
    // socket open. The next second is the 60th tick, which expires the code, stops the ticker and
    // sets the count back to 0, so 60 is never seen here.
    clock.advance(59s);
    EXPECT_EQ(repository->qrCodeTicks(), 59);
    EXPECT_FALSE(repository->qrCodeExpired());
    EXPECT_TRUE(confirmations->isOpen(0));

    clock.advance(1s);
    EXPECT_TRUE(repository->qrCodeExpired());
    EXPECT_FALSE(repository->isQrCodeTimerActive());
    EXPECT_EQ(repository->qrCodeTicks(), 0);
    EXPECT_EQ(repository->qrCodeSocket(), nullptr);
    ASSERT_TRUE(confirmations->waitForClosed(0)) << "an expired code's socket is closed";

    // Whatever the phone still sends for the expired code reaches nobody.
    confirmations->send(0, acceptMessage("phone"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(signIns().empty());
    EXPECT_TRUE(results.empty());

    showCode(2);
    EXPECT_FALSE(repository->qrCodeExpired()) << "a new code clears the expiry";
    EXPECT_EQ(repository->qrCodePath(), qrImage(2));
}

TEST_F(QrCodeSignInTest, ARefusalFiresLoginEventAndShowsAFreshCodeWithTheCountRestarted)
{
    EventRecorder events;
    showCode(1);
    // Half the lifetime is used up before the refusal. If the count were carried over, the new
    // code would expire after 30 more ticks and the check at 59 below would fail.
    clock.advance(30s);
    EXPECT_EQ(repository->qrCodeTicks(), 30);

    confirmations->send(0, QStringLiteral(R"({"data":{"action":"reject"}})"));
    // The test does not call handleScan again: the refusal itself makes the repository ask for
    // code 2.
    ASSERT_TRUE(waitUntil([this] { return repository->qrCodePath() == qrImage(2); }));
    EXPECT_EQ(events.count<LoginEvent>(), 1U);
    EXPECT_TRUE(results.empty()) << "a refusal is no sign-in result";
    ASSERT_TRUE(confirmations->waitForConnections(2));
    ASSERT_TRUE(confirmations->waitForClosed(0)) << "the refused code's socket is closed for the new one";
    EXPECT_TRUE(confirmations->isOpen(1));

    EXPECT_EQ(repository->qrCodeTicks(), 0);
    clock.advance(59s);
    EXPECT_FALSE(repository->qrCodeExpired());
    clock.advance(1s);
    EXPECT_TRUE(repository->qrCodeExpired()) << "60 ticks after the new code";
}

TEST_F(QrCodeSignInTest, AnAcceptSignsInWithTheConfirmationsSessionAndReportsCodeZero)
{
    showCode(1);
    confirmations->send(0, acceptMessage("phone"));
    ASSERT_TRUE(waitUntil([this] { return !results.empty(); }));
    EXPECT_EQ(results.front().code, UserLoginEvent::signedIn);
    EXPECT_EQ(results.front().accountType, QStringLiteral("phone"));
    // The result event and the signed-in state are awaited separately, since isLogin turns true
    // only once the stored row has come back to the repository.
    ASSERT_TRUE(waitUntil([this] { return repository->isLogin(); })) << "stored, and followed through the row";
    // The session kept is the one the portal answers with. The confirmation's "qr-session-7" only
    // goes out in the request, as mobile_session.
    EXPECT_EQ(repository->sid(), portal->options().sessionId);

    const auto requests = signIns();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests.front().queryValue("nas"), "SN-QR-1");
    const auto body = requests.front().jsonBody();
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->value("mobile_session", ""), "qr-session-7");
    EXPECT_EQ(body->value("account_type", ""), "phone");
    // value() with a default of "" would not tell a missing key from an empty one, so absence is
    // checked with contains().
    EXPECT_FALSE(body->contains("name")) << "an empty name is not sent";
    EXPECT_FALSE(body->contains("pwd_md5"));
    EXPECT_TRUE(repository->isQrCodeTimerActive()) << "the ticker runs until the page closes";

    repository->resetTimer();
    EXPECT_FALSE(repository->isQrCodeTimerActive());
    ASSERT_TRUE(confirmations->waitForClosed(0)) << "the page closing closes the socket";
}

TEST_F(QrCodeSignInTest, ARefusedSignInReportsCodeOneAndStaysSignedOut)
{
    refuseSignIn = true;
    showCode(1);
    confirmations->send(0, acceptMessage(nullptr));
    ASSERT_TRUE(waitUntil([this] { return !results.empty(); }));
    EXPECT_EQ(results.front().code, UserLoginEvent::notSignedIn);
    EXPECT_EQ(results.front().accountType, std::nullopt);
    // Read from the database instead of the repository, to show that the refused sign-in left no
    // current user row behind.
    EXPECT_EQ(storedUser(), std::nullopt);
    EXPECT_FALSE(repository->isLogin());
}

TEST_F(QrCodeSignInTest, UnreadableAndOtherMessagesChangeNothing)
{
    showCode(1);
    // In turn: text that is not JSON, data that is a string, an accept whose nas is a number and
    // which has no login_sid, and an unknown action.
    for (const char* message : {"not json", R"({"data":"accept"})", R"({"data":{"action":"accept","nas":7}})",
             R"({"data":{"action":"scanned"}})"}) {
        confirmations->send(0, QString::fromUtf8(message));
    }
    // A last, good message: once it has been handled, so have the ones before it.
    confirmations->send(0, acceptMessage(nullptr));
    ASSERT_TRUE(waitUntil([this] { return !results.empty(); }));
    EXPECT_EQ(results.size(), 1U);
    EXPECT_EQ(results.front().code, UserLoginEvent::signedIn);
    EXPECT_EQ(results.front().accountType, std::nullopt);
    EXPECT_EQ(signIns().size(), 1U);
}

TEST_F(QrCodeSignInTest, AFailedCodeRequestKeepsTheImageAndClearsTheExpiry)
{
    showCode(1);
    // Sixty ticks expire code 1 and stop its ticker, so the checks below show what the failed
    // request changes: the expiry is cleared, while image 1 stays and no ticker starts.
    clock.advance(60s);
    ASSERT_TRUE(repository->qrCodeExpired());
    // This takes the place of the fixture's route for the same method and path, so the next
    // handleScan gets the failure.
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/user/getLoginBarcodeInfo"),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_INTERNAL_ERR"); }, RouteOptions {RouteAccess::open});
    await(repository->handleScan());
    EXPECT_EQ(repository->qrCodePath(), qrImage(1));
    EXPECT_FALSE(repository->qrCodeExpired());
    EXPECT_FALSE(repository->isQrCodeTimerActive());
}

TEST_F(QrCodeSignInTest, NoSessionOrConfirmationReachesTheLog)
{
    showCode(1);
    confirmations->send(0, acceptMessage("phone"));
    ASSERT_TRUE(waitUntil([this] { return !results.empty(); }));
    repository.reset();
    endWorker();
    const QString logged = loggedText();
    // The sign-in's own line must be there, so the log is known to cover the exchange. Then
    // neither the confirmation's session nor the portal's may appear in it.
    EXPECT_TRUE(logged.contains(QStringLiteral("登录成功")));
    EXPECT_FALSE(logged.contains(QStringLiteral("qr-session-7")));
    EXPECT_FALSE(logged.contains(portal->options().sessionId));
}

} // namespace

namespace {

struct SocketAddressCase {
    const char* name;
    // The confirmation address the code names; "{wss}" stands for the test's secure server.
    const char* address;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const SocketAddressCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes over the whole sign-in fixture, so the server that must stay without connections is the
// one the other tests connect to.
class QrCodeSocketAddressTest : public QrCodeSignInTest, public ::testing::WithParamInterface<SocketAddressCase> { };

TEST_P(QrCodeSocketAddressTest, OnlyASecureSocketOnThePortalHostIsOpened)
{
    QString address = QString::fromUtf8(GetParam().address);
    address.replace(QStringLiteral("{port}"), QString::number(QUrl(confirmations->baseUrl()).port()));
    const std::string named = address.toStdString();
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/user/getLoginBarcodeInfo"),
        [named](const DeviceRequest&) {
            return DeviceEnvelope::success({{"png_path", "https://127.0.0.1/qr/9.png"}, {"ws_path", named}});
        },
        RouteOptions {RouteAccess::open});
    await(repository->handleScan());
    // The image is still taken from the answer; only the socket is refused. This also shows that
    // the new route answered, so the null socket below is not due to a failed request.
    EXPECT_EQ(repository->qrCodePath(), QStringLiteral("https://127.0.0.1/qr/9.png"));
    EXPECT_EQ(repository->qrCodeSocket(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(confirmations->connectionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Addresses, QrCodeSocketAddressTest,
    ::testing::Values(SocketAddressCase {"PlainSocket", "ws://127.0.0.1:{port}/qr/9"},
        SocketAddressCase {"OtherHost", "wss://localhost:{port}/qr/9"},
        SocketAddressCase {"NotASocket", "https://127.0.0.1:{port}/qr/9"}),
    [](const ::testing::TestParamInfo<SocketAddressCase>& row) { return std::string(row.param.name); });

} // namespace

// The repository's socket to the cloud portal (a wss server on 127.0.0.1 trusted through the test
// authority): its address, its USB notice, and its closing.
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/repository/portal_usb_changed_event.h"

namespace {

using namespace repository_test;

// The tests start with a signed-in user and a registered repository but no portal socket. Each
// opens it with initWebSocketFunction, so a recorder or a check can be in place first.
class PortalSocketTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        portalSockets.emplace(authority);
        ASSERT_TRUE(portalSockets->isListening());
        NasEndpointsSettings settings = await(NasEndpoints::load())->settings();
        // The server listens on port 0, so the system picks the port. It must be listening before
        // this address is built and put in use.
        settings.portalHost = portalSockets->hostAndPort();
        NasEndpoints::current()->use(settings);
        // The sid holds "&" and "#" on purpose: unescaped, the first would split the query and the
        // second would start a fragment.
        login(userOf(QStringLiteral("portal&sid#1"), device.options().serial));
        startRepository();
    }

    // Made in SetUp, once the test authority exists.
    std::optional<SocketServer> portalSockets;
};

TEST_F(PortalSocketTest, TheUsbNoticeFiresOnlyItsOwnDatalessEvent)
{
    EventRecorder events;
    repository->initWebSocketFunction();
    ASSERT_TRUE(portalSockets->waitForConnections(1));
    const QUrl address = portalSockets->connection(0)->requestUrl();
    EXPECT_EQ(address.path(), QStringLiteral("/orvanas/websocket"));
    EXPECT_EQ(address.query(QUrl::FullyEncoded), QStringLiteral("sid=portal%26sid%231")) << "one query value, no nas";

    // Empty data, data that is an object, another msg and text that is not JSON must all stay
    // silent. They go out before the good message on the same connection, which keeps their order,
    // so once its event arrives they have been handled and a count of one proves it.
    for (const char* message : {R"({"msg":"MSG_USB_CHANGED","status":true,"data":""})",
             R"({"msg":"MSG_USB_CHANGED","status":true,"data":{"usb":1}})", R"({"msg":"MSG_OTHER","status":true,"data":"x"})",
             "not json"}) {
        portalSockets->send(0, QString::fromUtf8(message));
    }
    portalSockets->send(0, QStringLiteral(R"({"msg":"MSG_USB_CHANGED","status":true,"data":"sdb1"})"));
    ASSERT_TRUE(waitUntil([&events] { return !events.types().empty(); }));
    EXPECT_EQ(events.types().size(), 1U) << "only the last message makes an event";
    EXPECT_EQ(events.count<PortalUsbChangedEvent>(), 1U);
}

TEST_F(PortalSocketTest, ABuildAgainClosesTheEarlierSocketAndSignOutClosesGoingAway)
{
    repository->initWebSocketFunction();
    ASSERT_TRUE(portalSockets->waitForConnections(1));
    repository->initWebSocketFunction();
    // Closed connections stay in the server's list, so this count is a total: 2 means the second
    // socket was accepted, and index 0 is still the first.
    ASSERT_TRUE(portalSockets->waitForConnections(2));
    ASSERT_TRUE(portalSockets->waitForClosed(0)) << "the replaced socket is closed";
    EXPECT_TRUE(portalSockets->isOpen(1));

    await(repository->logout());
    ASSERT_TRUE(portalSockets->waitForClosed(1));
    EXPECT_EQ(portalSockets->connection(1)->closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    EXPECT_EQ(repository->portalSocket(), nullptr);
}

TEST_F(PortalSocketTest, TheSessionIsMaskedInTheLog)
{
    repository->initWebSocketFunction();
    ASSERT_TRUE(portalSockets->waitForConnections(1));
    repository.reset();
    endWorker();
    const QString logged = loggedText();
    // Finding the address first shows that it was logged at all; without that, the two checks for
    // the missing sid would pass on an empty log. The sid is looked for both encoded and plain.
    EXPECT_TRUE(logged.contains(QStringLiteral("/orvanas/websocket?sid=")));
    EXPECT_FALSE(logged.contains(QStringLiteral("portal%26sid")));
    EXPECT_FALSE(logged.contains(QStringLiteral("portal&sid")));
}

} // namespace

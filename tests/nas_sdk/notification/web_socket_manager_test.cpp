/*
 * Drives the push channel through connecting, heartbeats, failures and reconnects, and checks its
 * state, its log and what the portal saw. Two kinds of time are at work: heartbeat,
 * acknowledgement and reconnect delays run on the fixture's manual clock and pass only through
 * advance(), while socket traffic takes real time and is awaited with qWaitFor. Tests therefore
 * let the sockets settle before they advance the clock. The log is read last, since reading it
 * ends the worker.
 */
#include "tests/nas_sdk/notification/push_channel_fixture.h"

#include "nas_sdk/network/nas_endpoints.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;
using push_test::PushChannelTest;
using push_test::socketWaitMs;

int occurrences(const QString& text, const QString& part)
{
    return static_cast<int>(text.count(part));
}

TEST(WebSocketManagerDelayTest, TwiceTheCountedFailuresBetweenTwoAndSixSeconds)
{
    // Twice the count, held between 2 s and 6 s: 0 gives 0 and is raised to 2, 2 gives 4, 3 gives
    // 6, and 4 gives 8 and is cut to 6. The row with 100 shows that the wait stops growing.
    const struct {
        int attempts;
        std::chrono::seconds delay;
    } cases[] = {{0, 2s}, {1, 2s}, {2, 4s}, {3, 6s}, {4, 6s}, {100, 6s}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.attempts);
        EXPECT_EQ(WebSocketManager::reconnectDelay(row.attempts), row.delay);
    }
}

TEST_F(PushChannelTest, OpensTheChannelOnThePortalWithEncodedCredentialsThatNeverReachTheLog)
{
    // Without encoding, the & would end the value, the # would start a fragment and the ? in the
    // device name would blur where the query begins.
    const QString sid = QStringLiteral("secret-session&x=1#/../admin");
    const QString nas = QStringLiteral("SN 42?debug");
    ASSERT_TRUE(connectAndWait(sid, nas));
    EXPECT_TRUE(manager().isConnected());

    const QUrl address = pushPortal->connection(0).requestUrl;
    EXPECT_EQ(address.path(), QStringLiteral("/orvanas/websocket"));
    // Compared in encoded form, because a decoded query would hide a missing escape. A space must
    // arrive as %20.
    EXPECT_EQ(address.query(QUrl::FullyEncoded),
              QStringLiteral("sid=secret-session%26x%3D1%23%2F..%2Fadmin&nas=SN%2042%3Fdebug"));
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("sid"), QUrl::FullyDecoded), sid);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("nas"), QUrl::FullyDecoded), nas);

    const QString log = endAndReadLog();
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket connecting to wss://") + pushPortal->hostAndPort()));
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket connected successfully")));
    // Letters and hyphens are not escaped, so this prefix would be found in the log in both the
    // plain and the encoded form of the session.
    EXPECT_FALSE(log.contains(QStringLiteral("secret-session")));
}

TEST_F(PushChannelTest, TheSameCredentialsTwiceOpenOneConnectionAndNewOnesReplaceIt)
{
    ASSERT_TRUE(connectAndWait(QStringLiteral("sid-one"), QStringLiteral("SN1")));
    // Repeats the open connection's credentials. Had this opened a socket, it would be the
    // portal's connection 1, and the check for sid-two there would fail.
    manager().connect(QStringLiteral("sid-one"), QStringLiteral("SN1"));
    // Index 1 is the portal's second connection, the one that replaces the first.
    ASSERT_TRUE(connectAndWait(QStringLiteral("sid-two"), QStringLiteral("SN1"), 1));

    ASSERT_TRUE(QTest::qWaitFor([&] { return pushPortal->connection(0).closed; }, socketWaitMs));
    EXPECT_FALSE(pushPortal->connection(1).closed);
    EXPECT_EQ(QUrlQuery(pushPortal->connection(1).requestUrl).queryItemValue(QStringLiteral("sid")),
              QStringLiteral("sid-two"));
    EXPECT_TRUE(manager().isConnected());

    const QString log = endAndReadLog();
    // Three connect calls, but only two attempts.
    EXPECT_EQ(occurrences(log, QStringLiteral("WebSocket connecting to")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket switching to new credentials, device SN1")));
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket _isConnecting: false isConnected:true")));
    EXPECT_FALSE(log.contains(QStringLiteral("sid-two")));
}

TEST_F(PushChannelTest, SendsAHeartbeatEveryFiveSecondsWithTheCurrentTime)
{
    pushPortal->setAcknowledgesHeartbeats(true);
    ASSERT_TRUE(connectAndWait(QStringLiteral("sid"), QStringLiteral("SN1")));
    // Taken once the channel is up. The manual clock stands still while the sockets work, so the
    // timestamps below can be compared exactly.
    const qint64 start = clock.nowMs();

    // Split just before the five seconds: a heartbeat sent too early would carry at most start +
    // 4999 and fail the comparison below.
    advance(4999ms);
    advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushPortal->connection(0).received.size() >= 1; }, socketWaitMs));
    // The portal queues its acknowledgement in the handler that records the ping, so a marker sent
    // now follows it. Advancing without this wait could run into the acknowledgement timeout.
    ASSERT_TRUE(roundTrip(0)); // the acknowledgement has arrived
    advance(5s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushPortal->connection(0).received.size() >= 2; }, socketWaitMs));

    EXPECT_EQ(pushPortal->connection(0).received,
              (QStringList {QStringLiteral(R"({"type":"ping","timestamp":%1})").arg(start + 5000),
                            QStringLiteral(R"({"type":"ping","timestamp":%1})").arg(start + 10000)}));
    EXPECT_TRUE(manager().isConnected());
}

TEST_F(PushChannelTest, AnAcknowledgedHeartbeatKeepsTheChannel)
{
    ASSERT_TRUE(connectAndWait(QStringLiteral("sid"), QStringLiteral("SN1")));
    advance(5s);
    // The heartbeat has to reach the portal before the clock moves on. The one second that follows
    // then becomes the logged latency of 1000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushPortal->connection(0).received.size() == 1; }, socketWaitMs));
    advance(1s);
    pushPortal->send(0, QStringLiteral(R"({"msg":"ack_ping","status":true,"data":null})"));
    ASSERT_TRUE(roundTrip(0));

    // One second has passed since the heartbeat, so this ends at 3.5 s, beyond the 3 s wait but
    // before the next heartbeat is due.
    advance(2500ms); // past the end of the acknowledgement wait
    EXPECT_TRUE(manager().isConnected());
    EXPECT_EQ(pushPortal->connectionCount(), 1U);

    const QString log = endAndReadLog();
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket pong received, latency: 1000ms")));
    EXPECT_FALSE(log.contains(QStringLiteral("pong timeout")));
}

TEST_F(PushChannelTest, AMissingAcknowledgementReconnectsAfterTwoSecondsOnANewSocket)
{
    ASSERT_TRUE(connectAndWait(QStringLiteral("sid"), QStringLiteral("SN1")));
    advance(5s);
    // The heartbeat went out at 5 s and the portal does not answer by default. The channel holds
    // for 2999 ms more and is given up at exactly 3000 ms.
    advance(2999ms);
    EXPECT_TRUE(manager().isConnected());
    advance(1ms);
    EXPECT_FALSE(manager().isConnected());
    EXPECT_EQ(manager().reconnectAttempts(), 1);

    // One counted failure means a wait of 2 s, tested again on both sides of the limit.
    advance(1999ms);
    EXPECT_FALSE(manager().isConnected());
    advance(1ms);
    // True as soon as the new attempt starts, before the handshake is over, so the portal's side
    // still has to be awaited.
    EXPECT_TRUE(manager().isConnected());
    ASSERT_TRUE(waitForConnections(2));
    ASSERT_TRUE(roundTrip(1));
    // The abandoned socket was closed when the new one replaced it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushPortal->connection(0).closed; }, socketWaitMs));
    // Read only after the round trip, when the new connection has proved that it works and the
    // count is back to zero.
    EXPECT_EQ(manager().reconnectAttempts(), 0);

    const QString log = endAndReadLog();
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket pong timeout, reconnecting...")));
    EXPECT_TRUE(log.contains(QStringLiteral("Attempting to reconnect in 2 seconds... (Attempt 1)")));
}

TEST_F(PushChannelTest, TheAbandonedConnectionIsClosedAtOnceAndItsEndSchedulesNothingMore)
{
    ASSERT_TRUE(connectAndWait(QStringLiteral("sid"), QStringLiteral("SN1")));
    // Covers 5 s to the heartbeat and 3 s of waiting for its answer in a single step.
    advance(8s); // heartbeat, then no acknowledgement
    ASSERT_EQ(manager().reconnectAttempts(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushPortal->connection(0).closed; }, socketWaitMs));
    // The portal has seen the close, but the client's own socket signals may still be queued. They
    // must run now, or the unchanged count would prove nothing.
    drainEvents();
    EXPECT_EQ(manager().reconnectAttempts(), 1) << "the end of the abandoned stream is no further failure";
    EXPECT_TRUE(manager().isWaitingToReconnect());

    advance(2s); // the one reconnect
    ASSERT_TRUE(waitForConnections(2));
    ASSERT_TRUE(roundTrip(1));
    EXPECT_EQ(manager().reconnectAttempts(), 0);
    EXPECT_FALSE(manager().isWaitingToReconnect()) << "no second reconnect waits behind the first";
    // Stays under the 5 s to the next heartbeat, which this portal would leave unanswered.
    advance(4s); // where a second reconnect, scheduled by the end of the abandoned stream, would fire
    EXPECT_TRUE(manager().isConnected());
    ASSERT_TRUE(roundTrip(1));
    EXPECT_EQ(pushPortal->connectionCount(), 2U);

    const QString log = endAndReadLog();
    EXPECT_EQ(occurrences(log, QStringLiteral("Attempting to reconnect in")), 1);
    EXPECT_EQ(occurrences(log, QStringLiteral("WebSocket connecting to")), 2);
}

// A portal host that takes every connection and drops it at once: each attempt fails twice over
// (an error, then the end of its stream), and used to schedule a reconnect for each.
TEST_F(PushChannelTest, AgainstAFailingPortalOneReconnectWaitsAtATimeBackingOffToSixSeconds)
{
    QTcpServer dropping;
    ASSERT_TRUE(dropping.listen(QHostAddress::LocalHost, 0));
    std::vector<qint64> attemptsAt;
    QObject::connect(&dropping, &QTcpServer::newConnection, &dropping, [&] {
        while (QTcpSocket* socket = dropping.nextPendingConnection()) {
            // Stamped with the manual clock, so the gaps between attempts are exact multiples of
            // the step used below.
            attemptsAt.push_back(clock.nowMs());
            socket->close();
            socket->deleteLater();
        }
    });
    NasEndpointsSettings settings;
    settings.portalHost = QStringLiteral("127.0.0.1:") + QString::number(dropping.serverPort());
    // Replaces the portal address set up by the fixture, and has to happen before the channel
    // connects.
    NasEndpoints::current()->use(settings);

    const qint64 start = clock.nowMs();
    manager().connect(QStringLiteral("sid"), QStringLiteral("SN1"));
    while (clock.nowMs() - start < 60'000) {
        // The clock moves only while a reconnect is pending. The real time a failing socket takes
        // is thus never added to the measured gaps.
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager().isWaitingToReconnect(); }, socketWaitMs));
        drainEvents(); // whatever else the failure reports
        // The waits of 2, 4 and 6 s are all multiples of 500 ms, so an attempt falls exactly on a
        // step.
        advance(500ms);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager().isWaitingToReconnect(); }, socketWaitMs));

    ASSERT_GE(attemptsAt.size(), 2U);
    for (std::size_t i = 0; i < attemptsAt.size(); ++i) {
        // The window leaves out its end. Attempts come at 0, 2, 6, 12 and 18 s: the window from 0
        // holds three, the one from 6 s holds 6 and 12.
        const auto inTenSeconds = std::count_if(attemptsAt.begin(), attemptsAt.end(),
            [from = attemptsAt[i]](qint64 at) { return at >= from && at < from + 10'000; });
        // 2 s, 4 s, then 6 s apart: three in the first 10 s, two in any 10 s after that.
        EXPECT_LE(inTenSeconds, i < 2 ? 3 : 2) << "attempts in the 10 s from attempt " << i;
    }
    for (std::size_t i = 1; i < attemptsAt.size(); ++i) {
        const qint64 expected = i == 1 ? 2000 : i == 2 ? 4000 : 6000;
        EXPECT_EQ(attemptsAt[i] - attemptsAt[i - 1], expected) << "the wait before attempt " << i;
    }
    // Attempts at 0, 2 and 6 s, then every 6 s from 12 s to 60 s, make 3 + 9 = 12.
    EXPECT_LE(attemptsAt.size(), 12U) << "a minute of failures";
    // Each attempt counts as one failure, even though its socket reports both an error and an end.
    EXPECT_EQ(manager().reconnectAttempts(), static_cast<int>(attemptsAt.size()));
}

TEST_F(PushChannelTest, TheEndOfTheStreamReconnectsAfterTwoSeconds)
{
    ASSERT_TRUE(connectAndWait(QStringLiteral("sid"), QStringLiteral("SN1")));
    pushPortal->close(0);
    // The manual clock has not moved since the close, so the 2 s wait starts from here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager().isConnected(); }, socketWaitMs));

    advance(1999ms);
    EXPECT_FALSE(manager().isConnected());
    advance(1ms);
    EXPECT_TRUE(manager().isConnected());
    ASSERT_TRUE(waitForConnections(2));
    ASSERT_TRUE(roundTrip(1));

    const QString log = endAndReadLog();
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket connection closed")));
}

TEST_F(PushChannelTest, DisconnectClosesTheChannelAndAPendingReconnectDoesNothing)
{
    ASSERT_TRUE(connectAndWait(QStringLiteral("sid"), QStringLiteral("SN1")));
    pushPortal->close(0);
    // Makes sure a reconnect is already scheduled, so that disconnect() has something to cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager().reconnectAttempts() >= 1; }, socketWaitMs));
    manager().disconnect();
    // Longer than the longest reconnect wait of 6 s, so a surviving timer would have fired.
    advance(10s);
    EXPECT_FALSE(manager().isConnected());

    // The same credentials as before: after a manual disconnect they open a new connection and are
    // not taken for a repeat.
    manager().connect(QStringLiteral("sid"), QStringLiteral("SN1"));
    ASSERT_TRUE(waitForConnections(2));
    ASSERT_TRUE(roundTrip(1));
    manager().disconnect();
    EXPECT_FALSE(manager().isConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushPortal->connection(1).closed; }, socketWaitMs));
    advance(10s);
    EXPECT_FALSE(manager().isConnected());

    const QString log = endAndReadLog();
    // One line for each connect() call; a reconnect that slipped through would add a third.
    EXPECT_EQ(occurrences(log, QStringLiteral("WebSocket connecting to")), 2);
    EXPECT_EQ(occurrences(log, QStringLiteral("WebSocket manually disconnected")), 2);
}

TEST_F(PushChannelTest, APortalWithAnUntrustedCertificateIsNeverReached)
{
    // Has to come before connect(), since the certificate is judged during the handshake.
    trustTestAuthority(false);
    manager().connect(QStringLiteral("sid"), QStringLiteral("SN1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager().reconnectAttempts() >= 1; }, socketWaitMs));
    EXPECT_FALSE(manager().isConnected());
    // The portal counts a connection only after the WebSocket handshake, so zero means the client
    // gave up before that point.
    EXPECT_EQ(pushPortal->connectionCount(), 0U);

    const QString log = endAndReadLog();
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket stream error: ")));
}

TEST_F(PushChannelTest, AnAddressThatCannotBeOpenedSchedulesAReconnectAtOnce)
{
    NasEndpointsSettings settings;
    // The space, slash and question mark keep this from being a usable host and port.
    settings.portalHost = QStringLiteral("portal host/with?parts");
    NasEndpoints::current()->use(settings);

    manager().connect(QStringLiteral("sid"), QStringLiteral("SN1"));
    // Checked without any waiting: the failure is handled inside connect() itself, before a socket
    // could report anything.
    EXPECT_FALSE(manager().isConnected());
    EXPECT_EQ(manager().reconnectAttempts(), 1);

    const QString log = endAndReadLog();
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket connection error: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Attempting to reconnect in 2 seconds... (Attempt 1)")));
}

TEST_F(PushChannelTest, AHandshakeStillPendingAtTheHeartbeatReconnects)
{
    // A portal that accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    NasEndpointsSettings settings;
    settings.portalHost = QStringLiteral("127.0.0.1:") + QString::number(silent.serverPort());
    NasEndpoints::current()->use(settings);

    manager().connect(QStringLiteral("sid"), QStringLiteral("SN1"));
    // The connection is left pending and never read, so the client's handshake gets no answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, socketWaitMs));
    // An attempt in progress already counts as connected, which is why the heartbeat has to notice
    // that it is stuck.
    EXPECT_TRUE(manager().isConnected());
    advance(5s);
    // The heartbeat cannot be sent on an unfinished handshake, so the channel fails right at 5 s,
    // without the 3 s wait for an acknowledgement.
    EXPECT_FALSE(manager().isConnected());
    EXPECT_EQ(manager().reconnectAttempts(), 1);

    const QString log = endAndReadLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to send heartbeat: ")));
}

} // namespace

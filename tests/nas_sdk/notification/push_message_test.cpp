/*
 * Pushes raw notices through the test portal's socket and checks which typed events come out on
 * the bus. Each test opens a connection with the fixture, sends its notices and ends with a marker
 * round trip. The marker is a barrier: the socket keeps messages in order, so once the marker is
 * counted, everything sent before it has been handled. An expected empty list therefore proves
 * that a notice was dropped, not that it is still on its way.
 */
#include "tests/nas_sdk/notification/push_channel_fixture.h"

namespace {

using push_test::PushChannelTest;

// The user repository's portal socket publishes a data-less event of the same name.
namespace portal_socket {
// Distinct from the push event only by its namespace. It has no data member, so matching events by
// their bare name would mix up two unrelated types.
struct UsbChangedEvent final : NasEvent {};
} // namespace portal_socket

TEST_F(PushChannelTest, EachNoticePublishesTheEventItsCodeAndDataCallFor)
{
    ASSERT_TRUE(connectAndWait(QStringLiteral("sid"), QStringLiteral("SN1")));

    const struct {
        const char* name;
        const char* text;
        // Written in the format of the fixture's subscribers. A progress notice without a status
        // leaves an empty field, hence the two spaces in "progress Plex  100".
        QStringList events;
    } cases[] = {
        {"app download progress",
         R"({"msg":"MSG_THIRD_APP","status":true,"data":{"appName":"Jellyfin","action":"download","status":"downloaded","progress":42.5,"speed":"1.2MB/s"}})",
         {"progress Jellyfin downloaded 42.5"}},
        {"app progress without status", R"({"msg":"MSG_THIRD_APP","data":{"appName":"Plex","progress":100}})",
         {"progress Plex  100"}},
        {"app progress as a list", R"({"msg":"MSG_THIRD_APP","status":true,"data":[{"appName":"Plex"}]})", {}},
        {"disk added", R"({"msg":"MSG_USB_CHANGED","status":true,"data":"add_/dev/sdb1"})", {"usb add_/dev/sdb1"}},
        {"disk removed", R"({"msg":"MSG_USB_CHANGED","status":false,"data":"remove_/dev/sdb1"})", {"usb remove_/dev/sdb1"}},
        {"usb change without text", R"({"msg":"MSG_USB_CHANGED","status":true,"data":""})", {}},
        {"usb change as an object", R"({"msg":"MSG_USB_CHANGED","status":true,"data":{"dev":"sdb1"}})", {}},
        {"other code", R"({"msg":"MSG_SHARE_UPDATED","status":true,"data":{}})", {"other MSG_SHARE_UPDATED"}},
        {"other code with a null status", R"({"msg":"MSG_SYNC","status":null,"data":{"id":1}})", {"other MSG_SYNC"}},
        {"other code with text data", R"({"msg":"MSG_SHARE_UPDATED","status":true,"data":"x"})", {}},
        {"status as a number", R"({"msg":"MSG_USB_CHANGED","status":1,"data":"add_/dev/sdc1"})", {}},
        {"msg as a number", R"({"msg":7,"status":true,"data":{}})", {}},
        {"acknowledgement", R"({"msg":"ack_ping","status":1,"data":{}})", {}},
        {"a list", R"([{"msg":"MSG_SHARE_UPDATED","data":{}}])", {}},
        {"not JSON", "add_/dev/sdb1", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // All rows share one connection and one list, so what the previous row published has to go
        // first.
        events.clear();
        pushPortal->send(0, QString::fromUtf8(row.text));
        ASSERT_TRUE(roundTrip(0));
        EXPECT_EQ(events, row.events);
    }
    // Checked after the last row: none of the refused notices may cost the channel its connection.
    EXPECT_TRUE(manager().isConnected());
}

TEST_F(PushChannelTest, MalformedNoticesAreLoggedMaskedAndDropped)
{
    ASSERT_TRUE(connectAndWait(QStringLiteral("sid"), QStringLiteral("SN1")));
    // The session values inside the broken notices give the masking check at the end something to
    // find if the raw text were logged.
    pushPortal->send(0, QStringLiteral(R"({"msg":"MSG_SHARE_UPDATED","status":"yes","data":{"sid":"leaked-session-1"}})"));
    pushPortal->send(0, QStringLiteral(R"({not json "sid":"leaked-session-2")"));
    // The content would be a valid notice as text, so only the binary frame can be the reason for
    // dropping it.
    pushPortal->sendBinary(0, QByteArrayLiteral(R"({"msg":"MSG_SHARE_UPDATED","data":{}})"));
    ASSERT_TRUE(roundTrip(0));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(manager().isConnected());

    // Ends the worker, so the connection state has to be checked before this call.
    const QString log = endAndReadLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to parse WebSocket message: status is not a boolean")));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to parse WebSocket message: not JSON")));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to parse WebSocket message: not text")));
    EXPECT_FALSE(log.contains(QStringLiteral("leaked-session")));
}

TEST_F(PushChannelTest, ASubscriberOfUsbChangesReceivesOnlyThePushChannelsEvent)
{
    QStringList received;
    // Declared after the list its callback writes to, so it is destroyed before that list.
    const NasEventSubscription usb = NasEventBus::on<push::UsbChangedEvent>(
        [&](const push::UsbChangedEvent& event) { received << event.data; });

    NasEventBus::fire(portal_socket::UsbChangedEvent());
    // Carries the USB code as plain text in another event type; the type decides who receives it,
    // not the code.
    NasEventBus::fire(push::OtherMessageEvent(QStringLiteral("MSG_USB_CHANGED")));
    EXPECT_TRUE(received.isEmpty());

    ASSERT_TRUE(connectAndWait(QStringLiteral("sid"), QStringLiteral("SN1")));
    pushPortal->send(0, QStringLiteral(R"({"msg":"MSG_USB_CHANGED","status":true,"data":"remove_/dev/sdb1"})"));
    ASSERT_TRUE(roundTrip(0));
    // Exactly one entry, which also rules out a late delivery of the two events fired above.
    EXPECT_EQ(received, QStringList {QStringLiteral("remove_/dev/sdb1")});
}

} // namespace

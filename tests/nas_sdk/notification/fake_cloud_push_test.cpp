// The push channel against the fake cloud's push server, reached through the push host setting:
// a message added on the fake device arrives as a coded notice, and the channel stays up.

#include "tests/nas_sdk/notification/push_channel_fixture.h"

#include "nas_sdk/network/nas_endpoints_settings.h"
#include "nas_sdk/notification/push_channel_address.h"
#include "nas_sdk/storage/settings_store.h"
#include "tests/support/fake_device/chat_endpoints.h"
#include "tests/support/fake_device/chat_push_server.h"

#include <QTemporaryDir>

#include <chrono>
#include <optional>

namespace {

using namespace std::chrono_literals;
using push_test::PushChannelTest;
using push_test::socketWaitMs;

// The form in which the fixture records this notice in events: the word "other", a space and the
// server's code.
const QString addedNotice = QStringLiteral("other ") + QString::fromLatin1(ChatPushServer::chatAddedCode);

class FakeCloudPushTest : public PushChannelTest {
protected:
    // Connects the two fakes and points the settings at the push server. The server must be
    // listening before its address is written, and the address must be stored before a test opens
    // the channel.
    void SetUp() override
    {
        PushChannelTest::SetUp();
        // A failed assertion in the base SetUp() leaves only that function, so the failure has to
        // be checked here before its members are used.
        if (HasFatalFailure()) {
            return;
        }
        chat.emplace(device, 0);
        pushServer.emplace(authority, sid, nas);
        ASSERT_TRUE(pushServer->isListening());
        // Links the fakes: each message added to the chat is passed on as a notice to the channels
        // that are open at that moment.
        chat->setAddedObserver([this](std::int64_t id, const std::string& kind) { pushServer->notifyChatAdded(id, kind); });
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::pushHostKey, pushServer->hostAndPort()));
    }

    // Waits for exactly this number of open channels and returns false when the time runs out, so
    // callers must assert the result.
    [[nodiscard]] bool waitForOpenChannels(int count)
    {
        return QTest::qWaitFor([&] { return pushServer->openCount() == count; }, socketWaitMs);
    }

    const QString sid = QStringLiteral("push-session-1");
    const QString nas = QStringLiteral("SN-PUSH");
    std::optional<ChatEndpoints> chat;
    std::optional<ChatPushServer> pushServer;
};

TEST_F(FakeCloudPushTest, AnAddedMessageArrivesAsACodedNoticeOnThePushHost)
{
    // Uses the session the push server was created with. The channel has to be open before the
    // message is added, or nobody would be there to receive the notice.
    manager().connect(sid, nas);
    ASSERT_TRUE(waitForOpenChannels(1));

    // The reply is not empty for a wrong command either, so it does not prove success. The
    // arriving notice and the chat's size do.
    EXPECT_FALSE(chat->command("chat add voice").empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(addedNotice); }, socketWaitMs));
    EXPECT_EQ(chat->size(), 1U);
    // An unknown kind adds nothing and sends nothing.
    EXPECT_FALSE(chat->command("chat add nonsense").empty());
    EXPECT_EQ(chat->size(), 1U);
    // The portal host itself was never asked for the channel.
    EXPECT_EQ(pushPortal->connectionCount(), 0U);

    // The server acknowledges the heartbeat: the channel outlives the acknowledgement wait.
    advance(5s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushServer->acknowledged() == 1; }, socketWaitMs));
    // A marker after the acknowledgement: once it is in, so is the acknowledgement.
    const int expected = markers + 1;
    // notify() returns how many channels it reached. The expected marker count is taken before the
    // call, so that the marker cannot arrive ahead of it and be missed.
    EXPECT_EQ(pushServer->notify(markerCode.toStdString(), nlohmann::ordered_json::object()), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return markers == expected; }, socketWaitMs));
    // Moves time on past the wait for the acknowledgement. If it had been missed, the channel
    // would now be reconnecting and the log would mention a pong timeout.
    advance(3s);
    EXPECT_TRUE(manager().isConnected());
    EXPECT_FALSE(manager().isWaitingToReconnect());
    EXPECT_EQ(pushServer->openCount(), 1);
    EXPECT_EQ(events.count(addedNotice), 1);

    const QString log = endAndReadLog();
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket connecting to wss://") + pushServer->hostAndPort()));
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket pong received")));
    EXPECT_FALSE(log.contains(QStringLiteral("pong timeout")));
    // The session id is a credential and must not appear in the log, not even as part of the
    // connection address.
    EXPECT_FALSE(log.contains(sid));
}

// The serial matches and only the session differs from the one the server expects. The refusal
// shows on the client as waiting to reconnect, and a notice sent meanwhile reaches 0 channels.
TEST_F(FakeCloudPushTest, AnotherSessionIsClosedByTheServerAndHearsNothing)
{
    manager().connect(QStringLiteral("someone-else"), nas);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager().isWaitingToReconnect(); }, socketWaitMs));
    EXPECT_EQ(pushServer->openCount(), 0);
    EXPECT_EQ(pushServer->notifyChatAdded(1, "text"), 0);
    EXPECT_FALSE(events.contains(addedNotice));
}

TEST(PushHostSettingTest, ABlankPushHostIsThePortalHost)
{
    const struct {
        const char* stored;
        const char* host;
    } cases[] = {{nullptr, "portal.example:8443"}, {"", "portal.example:8443"}, {"   ", "portal.example:8443"},
        {" 127.0.0.1:9443 ", "127.0.0.1:9443"}};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int file = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored == nullptr ? "absent" : row.stored);
        // Each row opens its own file, settings-1.conf, settings-2.conf and so on. With a shared
        // file the row without a push host could find one left by another row.
        auto store = SettingsStore::open(folder.filePath(QStringLiteral("settings-%1.conf").arg(++file)));
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::portalHostKey, QStringLiteral("portal.example:8443")));
        if (row.stored != nullptr) {
            ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::pushHostKey, QString::fromLatin1(row.stored)));
        }
        EXPECT_EQ(PushChannelAddress::hostOf(NasEndpointsSettings::read(*store.value())), QString::fromLatin1(row.host));
    }
}

} // namespace

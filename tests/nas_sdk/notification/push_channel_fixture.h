#pragma once

// A test of the push channel: the network test's UI worker and manual clock, the test portal
// as the cloud portal host, and a record of every push event published on the worker's bus.

#include "nas_sdk/notification/download_progress_event.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/notification/other_message_event.h"
#include "nas_sdk/notification/usb_changed_event.h"
#include "nas_sdk/notification/web_socket_manager.h"
#include "tests/nas_sdk/notification/push_test_portal.h"
#include "tests/support/network_test_support.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace push_test {

// How long a test waits for something to happen on the loopback sockets before it fails.
inline constexpr int socketWaitMs = 10000;

class PushChannelTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        pushPortal.emplace(*authority);
        ASSERT_TRUE(pushPortal->listen());
        // The portal host as the settings give it; the channel reads it when it first connects.
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::portalHostKey, pushPortal->hostAndPort()));

        subscriptions.push_back(NasEventBus::on<push::DownloadProgressEvent>([this](const push::DownloadProgressEvent& event) {
            events << QStringLiteral("progress %1 %2 %3")
                          .arg(event.progress.appName(), event.progress.status())
                          .arg(event.progress.progress());
        }));
        subscriptions.push_back(NasEventBus::on<push::UsbChangedEvent>([this](const push::UsbChangedEvent& event) {
            events << QStringLiteral("usb ") + event.data;
        }));
        subscriptions.push_back(NasEventBus::on<push::OtherMessageEvent>([this](const push::OtherMessageEvent& event) {
            if (event.msg == markerCode) {
                ++markers;
            } else {
                events << QStringLiteral("other ") + event.msg;
            }
        }));
    }

    void TearDown() override
    {
        subscriptions.clear();
        NetworkTest::TearDown();
    }

    WebSocketManager& manager() { return WebSocketManager::instance(); }

    // Waits until the portal holds `count` connections.
    [[nodiscard]] bool waitForConnections(std::size_t count)
    {
        return QTest::qWaitFor([&] { return pushPortal->connectionCount() >= count; }, socketWaitMs);
    }

    // Sends a marker notice on the connection and waits until the client has published it: the
    // client has then handled everything the portal sent on it before.
    [[nodiscard]] bool roundTrip(std::size_t connection)
    {
        const int expected = markers + 1;
        pushPortal->send(connection, QStringLiteral(R"({"msg":"%1","status":true,"data":{}})").arg(markerCode));
        return QTest::qWaitFor([&] { return markers >= expected; }, socketWaitMs);
    }

    // Connects with the credentials and waits until connection `index` of the portal is open at
    // both ends.
    [[nodiscard]] bool connectAndWait(const QString& sid, const QString& nas, std::size_t index = 0)
    {
        manager().connect(sid, nas);
        return waitForConnections(index + 1) && roundTrip(index);
    }

    void advance(std::chrono::milliseconds step) { clock.advance(step); }

    // Ends the worker and gives everything it logged.
    QString endAndReadLog()
    {
        subscriptions.clear();
        endWorker();
        return loggedText();
    }

    static inline const QString markerCode = QStringLiteral("MSG_TEST_MARKER");

    std::optional<PushTestPortal> pushPortal;
    std::vector<NasEventSubscription> subscriptions;
    QStringList events;
    int markers = 0;
};

} // namespace push_test

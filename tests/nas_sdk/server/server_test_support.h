#pragma once

// Helpers of the server manager's tests: the fixture of the shared HTTP client's tests, with the
// device's own record as the signed-in user (so its one wired interface is the fake device and
// its portal the fixture's HTTPS portal), and a connectivity manager over a monitor the test sets.

#include "nas_sdk/server/network_manager.h"
#include "nas_sdk/server/server_manager_messages.h"
#include "tests/support/network_test_support.h"

#include <QTest>

#include <algorithm>
#include <any>
#include <variant>
#include <vector>

namespace server_test {

using namespace network_test;

// Collects what a port receives.
class PortInbox {
public:
    PortInbox()
        : port_([this](const PortMessage& message) { messages_.push_back(message); })
    {
    }

    SendPort sendPort() const { return port_.sendPort(); }
    const std::vector<PortMessage>& messages() const { return messages_; }

    // The messages of kind T (one of ServerManagerClientMessage), in arrival order.
    template <class T>
    std::vector<T> received() const
    {
        std::vector<T> found;
        for (const PortMessage& message : messages_) {
            if (const auto* typed = std::any_cast<ServerManagerClientMessage>(&message)) {
                if (const auto* kind = std::get_if<T>(typed)) {
                    found.push_back(*kind);
                }
            }
        }
        return found;
    }
    std::vector<CheckServerResultMessage> statuses() const { return received<CheckServerResultMessage>(); }
    std::optional<CheckServerResultMessage> lastStatus() const
    {
        const auto found = statuses();
        return found.empty() ? std::nullopt : std::optional(found.back());
    }

private:
    std::vector<PortMessage> messages_;
    ReceivePort port_;
};

class ServerTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        monitor = std::make_shared<FixedConnectivityMonitor>(QList<LinkKind> {LinkKind::wifi});
        networkManager = std::make_shared<NetworkManagerImpl>(monitor);
        NetworkConnectivitySource::install(networkManager);
    }

    // Signs in the device's own account, as the device describes it.
    void signInToDevice() { login(SdkUserInfo::fromJson(device.userRecord())); }

    std::size_t probesOf(const FakeDevice& fake) const
    {
        const auto received = fake.requests();
        return static_cast<std::size_t>(std::count_if(received.begin(), received.end(),
            [](const RecordedRequest& request) { return request.path == "/orvanas/user/isHomeNas"; }));
    }

    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20'000)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    QUrl deviceAddress() const { return QUrl(device.baseUrl()); }

    std::shared_ptr<FixedConnectivityMonitor> monitor;
    std::shared_ptr<NetworkManagerImpl> networkManager;
};

} // namespace server_test

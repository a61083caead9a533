#pragma once

// The fixture of the account and cloud tool tests: the network fixture with a terminal id in a
// secure key store of the test's worker, and open routes answering {status: true, data: {}}
// under "/orvanas/user" on the device and the portal, and under "/tools" on the portal and the
// cloud service.

#include "tests/support/network_test_support.h"

#include "nas_sdk/network/terminal_id.h"
#include "nas_sdk/storage/memory_secure_key_store.h"

#include <memory>
#include <string>

namespace user_api_test {

using namespace network_test;

inline const QString terminalId = QStringLiteral("1eeb0c4e-8a3f-6a2c-9d41-0242ac120002");

class UserApiTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        keyStore = useMemoryKeyStore(terminalId);
        addOpenEchoRoute(device, "/orvanas/user");
        addOpenEchoRoute(*portal, "/orvanas/user");
        addOpenEchoRoute(*portal, "/tools");
        addOpenEchoRoute(*cloud, "/tools");
    }

    // Writes one entry of the test's settings file; the worker reads the file at its first
    // request, so this is done before any call.
    void writeSetting(const QString& key, const QString& value)
    {
        auto store = SettingsStore::open(settingsPath());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->writeText(key, value));
    }

    // The only request one fake server received.
    static RecordedRequest onlyRequest(const FakeDevice& server)
    {
        const std::vector<RecordedRequest> received = server.requests();
        EXPECT_EQ(received.size(), 1U);
        return received.empty() ? RecordedRequest {} : received.front();
    }

    std::shared_ptr<MemorySecureKeyStore> keyStore;
};

} // namespace user_api_test

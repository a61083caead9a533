/*
 * Builds a small library behind the fake device and completes the login before a test body runs;
 * the SDK is made only when a test asks for it. That SDK shares the fixture's repository and
 * manual clock and asks the fixture for the device's address. Checks are made afterwards, against
 * the requests the device recorded. Teardown releases the SDK first, while everything it uses
 * still exists.
 */
#pragma once

// The media library against a fake device on loopback: the repository fixture (database, manual
// clock, signed-in administrator), the device's generated library and a PosterWallSdk on them.

#include "tests/nas_sdk/repository/repository_test_support.h"

#include "app/pages/poster/poster_sdk.h"
#include "tests/support/event_drain.h"
#include "tests/support/fake_device/media_library_endpoints.h"

#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace poster_test {

using namespace repository_test;
using namespace std::chrono_literals;

class PosterTest : public RepositoryTest {
protected:
    static constexpr int libraryEntries = 40;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the rest would build on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        device.setEventsFlowWhileStopping(true);
        library.emplace(device, libraryEntries);
        signIn();
    }

    void TearDown() override
    {
        sdk.reset();
        // Drained while the device, library and repository still exist, so work already queued
        // does not find them gone.
        drainEvents();
        device.behave();
        device.stop();
        library.reset();
        RepositoryTest::TearDown();
    }

    void signIn()
    {
        login(userOf(device.options().sessionId, device.options().serial));
        // Calling signIn again in the same test keeps the repository that is already there.
        if (repository == nullptr) {
            startRepository();
        }
        ASSERT_TRUE(waitUntil([this] { return repository->isLogin(); }));
    }

    PosterWallSdk::Services services()
    {
        PosterWallSdk::Services made;
        made.users = repository;
        made.clock = &clock;
        // The address is read whenever this is called. The lambda captures the fixture, which must
        // therefore outlive the SDK.
        made.origin = [this] { return device.baseUrl(); };
        return made;
    }

    PosterWallSdk& makeSdk()
    {
        // A second call replaces the shared pointer, so a reference from an earlier call must not
        // be used after it unless something else still shares that SDK.
        sdk = std::make_shared<PosterWallSdk>(services());
        return *sdk;
    }

    std::size_t requestsTo(const std::string& endpoint) const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == "/orvanas/moviewall/" + endpoint ? 1 : 0;
        }
        return count;
    }

    // Lets the event loop run a few rounds (answers come over real sockets).
    static void settleFor()
    {
        for (int round = 0; round < 5; ++round) {
            QTest::qWait(5);
            drainEvents();
        }
    }

    static std::vector<qint64> idsOf(const ObservableList<SdkFilmsDetailList>& list)
    {
        std::vector<qint64> ids;
        for (const SdkFilmsDetailList& film : list) {
            ids.push_back(film.file_id());
        }
        return ids;
    }

    std::optional<MediaLibraryEndpoints> library;
    std::shared_ptr<PosterWallSdk> sdk;
};

} // namespace poster_test

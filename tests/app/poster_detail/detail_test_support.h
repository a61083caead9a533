/*
 * Prepares a signed-in SDK over a 300-entry library, so that lists run to several pages. Tests
 * change the library through its catalog, make chosen endpoints fail, and then read back the
 * request bodies the device recorded. The detail endpoints work on the catalog owned by the
 * library endpoints, which fixes the order in which both are made and released.
 */
#pragma once

// The film lists and detail screens against a fake device on loopback: the repository fixture
// (database, manual clock, signed-in administrator), the generated library with its detail
// additions (long series, favourites, technical data) and a PosterWallSdk on them.

#include "tests/nas_sdk/repository/repository_test_support.h"

#include "app/pages/poster/poster_sdk.h"
#include "tests/support/event_drain.h"
#include "tests/support/fake_device/media_detail_endpoints.h"
#include "tests/support/fake_device/media_library_endpoints.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace detail_test {

using namespace repository_test;
using namespace std::chrono_literals;

class DetailTest : public RepositoryTest {
protected:
    static constexpr int libraryEntries = 300;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        // Assertions in the base SetUp do not stop this function by themselves.
        if (HasFatalFailure()) {
            return;
        }
        device.setEventsFlowWhileStopping(true);
        library.emplace(device, libraryEntries);
        // Takes the catalog of the library made on the line above, so the two lines cannot change
        // places.
        detail.emplace(device, library->catalog());
        login(userOf(device.options().sessionId, device.options().serial));
        if (repository == nullptr) {
            startRepository();
        }
        ASSERT_TRUE(waitUntil([this] { return repository->isLogin(); }));
        PosterWallSdk::Services services;
        services.users = repository;
        services.clock = &clock;
        services.origin = [this] { return device.baseUrl(); };
        sdk = std::make_shared<PosterWallSdk>(std::move(services));
    }

    void TearDown() override
    {
        sdk.reset();
        drainEvents();
        device.behave();
        device.stop();
        // Released before the library, whose catalog it was given.
        detail.reset();
        library.reset();
        RepositoryTest::TearDown();
    }

    // Exactly `count` favourites: the first `count` entries of the library.
    void makeFavourites(int count)
    {
        // Walks the whole library so that older marks are cleared too. With a count of 5, ids 1000
        // to 1004 are marked and 1005 to 1299 are unmarked.
        for (int i = 0; i < libraryEntries; ++i) {
            library->catalog().setFavourite(1000 + i, i < count);
        }
    }

    std::vector<nlohmann::ordered_json> bodiesTo(const std::string& endpoint) const
    {
        std::vector<nlohmann::ordered_json> bodies;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == "/orvanas/moviewall/" + endpoint) {
                // A request without a JSON body still adds a null entry, so the size equals the
                // number of requests and positions follow the order they were recorded in.
                bodies.push_back(request.jsonBody().value_or(nlohmann::ordered_json()));
            }
        }
        return bodies;
    }

    std::size_t requestsTo(const std::string& endpoint) const { return bodiesTo(endpoint).size(); }

    void failNext(const char* endpoint)
    {
        // The answer is HTTP 200 with status false in its body, so the caller sees a refusal by
        // the API and not a broken connection.
        device.misbehave(PathPattern::exact(std::string("/orvanas/moviewall/") + endpoint),
            Misbehaviour {Misbehaviour::Kind::answer, {}, 0, 200, R"({"status":false,"msg":"MSG_X","data":{}})",
                "application/json"});
    }

    std::optional<MediaLibraryEndpoints> library;
    std::optional<MediaDetailEndpoints> detail;
    std::shared_ptr<PosterWallSdk> sdk;
};

// A template because tests pass both plain Qt lists and the SDK's observable lists; the order of
// the list is kept.
template <class List>
std::vector<qint64> idsOf(const List& films)
{
    std::vector<qint64> ids;
    for (const SdkFilmsDetailList& film : films) {
        ids.push_back(film.file_id());
    }
    return ids;
}

} // namespace detail_test

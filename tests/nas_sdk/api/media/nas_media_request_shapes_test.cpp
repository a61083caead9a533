// Every call of NasPoster and NasMedia puts its method, path, query and body on the wire as the
// device takes them.
#include "nas_sdk/api/media/nas_media.h"
#include "nas_sdk/api/media/nas_poster.h"

#include "tests/support/request_shape.h"

namespace {

using namespace network_test;
using namespace request_shape;

// Tables the wire form of the poster and streaming calls, one row per case. `post` and `get` build
// the expected request of the poster endpoints below the first prefix, while the two streaming
// rows spell theirs out because one of them carries a query. The fixture runs a row's call and
// leaves the comparison to its base class. It signs nobody in, so rows list no session entries.
const std::string movieWall = "/orvanas/moviewall/";
const std::string mediaPlay = "/orvanas/media/play/";

// Poster calls with arguments send them in the JSON body, so the expected query is always empty
// here.
Shape post(const std::string& endpoint, std::string body)
{
    return Shape {"POST", movieWall + endpoint, {}, std::move(body)};
}

Shape get(const std::string& endpoint)
{
    // `std::nullopt` states that no body is expected.
    return Shape {"GET", movieWall + endpoint, {}, std::nullopt};
}

// Tried without a signed-in user: the queries are the calls' own.
class MediaRequestShapeTest : public RequestShapeTest {
protected:
    // `Session::none` keeps the signed-in user's entries out of the requests; with them, the
    // expected queries would no longer be complete.
    MediaRequestShapeTest()
        : RequestShapeTest(Session::none)
    {
    }
};

TEST_P(MediaRequestShapeTest, SendsWhatTheDeviceTakes)
{
    expectTheRowsRequest();
}

using Filters = NasPoster::FilmListFilters;
using Action = NasPoster::FavoriteAction;

// Optional values that are not set are left out of the body, as the first row shows with only page
// and size. An empty id list is different: `checkScrape` takes no argument and still sends
// `"task_idL":[]`.
INSTANTIATE_TEST_SUITE_P(Calls, MediaRequestShapeTest,
    ::testing::Values(
        ShapeCase {"FilmListWithoutFiltersPostsPageAndSizeOnly", [] { await(NasPoster::getFilmList(0, 48)); },
            post("getFilmList", R"({"page":0,"size":48})")},
        ShapeCase {"FilmListWatchingRecord",
            [] { await(NasPoster::getFilmList(0, 27, Filters {.play_history = true})); },
            post("getFilmList", R"({"page":0,"size":27,"play_history":true})")},
        ShapeCase {"FilmListEveryFilterInOrder",
            [] {
                // Three filters are set to 0 or false or sit beside such values on purpose: `type`
                // 0 and `play_history` false must still be written, because being set is what
                // counts, not being non-zero.
                await(NasPoster::getFilmList(2, 25,
                    Filters {.status = 2, .type = 0, .favorite = 1, .play_history = false,
                        .tag = QStringLiteral("Action,Drama"), .orderby = 1}));
            },
            post("getFilmList",
                R"({"page":2,"size":25,"status":2,"type":0,"favorite":1,"play_history":false,"tag":"Action,Drama","orderby":1})")},
        ShapeCase {"FilmsDetail", [] { await(NasPoster::getFilmsDetail({5, 6})); },
            post("getFilmsDetail", R"({"file_idL":[5,6]})")},
        ShapeCase {"PackInfoList", [] { await(NasPoster::getPackInfoList(9)); },
            post("getPackInfo", R"({"pack_id":9})")},
        ShapeCase {"HandleFavoriteAdd", [] { await(NasPoster::handleFavorite({5}, Action::add)); },
            post("handleFavorite", R"({"file_idL":[5],"action":"add"})")},
        ShapeCase {"HandleFavoriteRemove", [] { await(NasPoster::handleFavorite({5, 8}, Action::remove)); },
            post("handleFavorite", R"({"file_idL":[5,8],"action":"remove"})")},
        ShapeCase {"TagList", [] { await(NasPoster::getTagList()); }, get("getTagList")},
        ShapeCase {"ScrapeList", [] { await(NasPoster::getScrapeList()); }, get("getScrapeList")},
        ShapeCase {"StartScrapeOfADeviceFolder",
            [] {
                // The last two arguments are left out, and `storage_user` and `name` are then
                // absent from the body. `force` is sent as 0 although the caller does not pass it.
                await(NasPoster::startScrape(QStringLiteral("/Movies"), QStringLiteral("local"), QStringLiteral("zh")));
            },
            post("startScrape", R"({"absolute_path":"/Movies","storage_type":"local","force":0,"language":"zh"})")},
        ShapeCase {"StartScrapeOfACloudFolder",
            [] {
                // With an account and a name given, both members appear between `storage_type` and
                // `force`.
                await(NasPoster::startScrape(QStringLiteral("/films"), QStringLiteral("Mobile139"), QStringLiteral("en"),
                    QStringLiteral("13800000000"), QStringLiteral("Films")));
            },
            post("startScrape",
                R"({"absolute_path":"/films","storage_type":"Mobile139","storage_user":"13800000000","name":"Films","force":0,"language":"en"})")},
        ShapeCase {"CheckScrape", [] { await(NasPoster::checkScrape()); }, post("checkScrape", R"({"task_idL":[]})")},
        ShapeCase {"RemoveScrape", [] { await(NasPoster::removeScrape({3})); },
            post("removeScrape", R"({"task_idL":[3]})")},
        ShapeCase {"SaveProgress", [] { await(NasPoster::saveProgress(QStringLiteral("/Movies/a.mp4"), 600)); },
            post("saveProgress", R"({"absolute_path":"/Movies/a.mp4","play_pos":600})")},
        ShapeCase {"FilmMetaData", [] { await(NasPoster::getFilmMetaData(QStringLiteral("/Movies/a.mp4"))); },
            post("getFilmMetaData", R"({"absolute_path":"/Movies/a.mp4"})")},
        ShapeCase {"PlayInfo",
            [] {
                // The result is checked inside the row's call because the row itself describes
                // only the request.
                const auto result = await(NasMedia::getPlayInfo(QStringLiteral("U1000/Movies/a.mp4/index.list")));
                EXPECT_TRUE(result.ok());
            },
            Shape {"GET", mediaPlay + "U1000/Movies/a.mp4/index.list", {{"caps", "demin10X"}, {"ffmode", "3"}},
                std::nullopt}},
        ShapeCase {"Stop",
            [] {
                // Stopping sends no `caps` or `ffmode`, unlike the play information call for the
                // same item.
                const auto result = await(NasMedia::stop(QStringLiteral("U1000/Movies/a.mp4/index.stop")));
                EXPECT_TRUE(result.ok());
            },
            Shape {"GET", mediaPlay + "U1000/Movies/a.mp4/index.stop", {}, std::nullopt}}),
    caseName);

} // namespace

/*
 * Checks the film lists from the request a filter makes, through paging, to the tag page that
 * switches between filters. FilmPageLoader turns a request into a listing call and a call for the
 * details, and adds each page to its data. TagListController owns such a loader and changes its
 * request with each choice. The tests read the recorded bodies to see what was asked, and hold or
 * refuse answers to see what a late or failed page leaves behind.
 */
#include "tests/app/poster_detail/detail_test_support.h"

#include "app/pages/poster/all/film_page_loader.h"
#include "app/pages/poster/all/tile_hover_counter.h"
#include "app/pages/poster/detail/film_collect_event.h"
#include "app/pages/poster/tags/tag_list_controller.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QSignalSpy>

#include <algorithm>
#include <set>

namespace {

using namespace detail_test;
using Json = nlohmann::ordered_json;

class FilmListsTest : public DetailTest {};

// ---- the requests of each list -----------------------------------------------------------

struct RequestCase {
    // Used as the test's name, so letters and digits only, with no repeats.
    const char* name;
    std::optional<FilmListRequest> request;
    Json expected; // the listing's filter fields; null: no request
    // Not compared when no request is expected; those cases put 0 here.
    qint64 pageSize;
};

// Leaves out filters that are not set, so a filter sent by mistake fails the comparison just as a
// missing one does. ordered_json objects are equal only if their keys come in the same order, so
// expected values must list their fields in the order used here.
Json fieldsOf(const NasPoster::FilmListFilters& filters)
{
    Json fields = Json::object();
    if (filters.status) {
        fields["status"] = *filters.status;
    }
    if (filters.type) {
        fields["type"] = *filters.type;
    }
    if (filters.favorite) {
        fields["favorite"] = *filters.favorite;
    }
    if (filters.play_history) {
        fields["play_history"] = *filters.play_history;
    }
    if (filters.tag) {
        fields["tag"] = filters.tag->toStdString();
    }
    if (filters.orderby) {
        fields["orderby"] = *filters.orderby;
    }
    return fields;
}

class FilmListRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(FilmListRequestTest, AsksTheFieldsOfItsFilter)
{
    const RequestCase& c = GetParam();
    // A null expectation means the filter has no request at all, and there is nothing further to
    // compare.
    if (c.expected.is_null()) {
        EXPECT_FALSE(c.request.has_value());
        return;
    }
    ASSERT_TRUE(c.request.has_value());
    EXPECT_EQ(fieldsOf(c.request->filters), c.expected);
    EXPECT_EQ(c.request->pageSize, c.pageSize);
}

// The numbers given to ofTag are not the values sent: 1 asks for type 0, 2 for type 2, and 3
// changes the status from 2 to 5. With -1 only the tag counts, so -1 without a tag yields no
// request. Watching is the one list with pages of 27; the others use 48.
INSTANTIATE_TEST_SUITE_P(Filters, FilmListRequestTest,
    ::testing::Values(RequestCase {"Watching", FilmListRequest::ofKind(0), Json {{"play_history", true}}, 27},
        RequestCase {"Recent", FilmListRequest::ofKind(1), Json {{"status", 2}}, 48},
        RequestCase {"Favourites", FilmListRequest::ofKind(2), Json {{"favorite", 1}}, 48},
        RequestCase {"Recommended", FilmListRequest::ofKind(3), Json {{"status", 2}, {"orderby", 1}}, 48},
        RequestCase {"KindFour", FilmListRequest::ofKind(4), Json(), 0},
        RequestCase {"Tag", FilmListRequest::ofTag(QStringLiteral("HDR"), -1), Json {{"status", 2}, {"tag", "HDR"}}, 48},
        RequestCase {"AllMatched", FilmListRequest::ofTag({}, 0), Json {{"status", 2}}, 48},
        RequestCase {"Films", FilmListRequest::ofTag({}, 1), Json {{"status", 2}, {"type", 0}}, 48},
        RequestCase {"Series", FilmListRequest::ofTag({}, 2), Json {{"status", 2}, {"type", 2}}, 48},
        RequestCase {"NotMatched", FilmListRequest::ofTag({}, 3), Json {{"status", 5}}, 48},
        RequestCase {"NoFilter", FilmListRequest::ofTag({}, -1), Json(), 0}),
    [](const ::testing::TestParamInfo<RequestCase>& param) { return std::string(param.param.name); });

// ---- paging --------------------------------------------------------------------------------

TEST_F(FilmListsTest, FavouritesPageUpToTheirCountAndNoFurther)
{
    // 100 favourites at 48 a page come as 48, 48 and 4, so the third page reaches the total and a
    // fourth call must send nothing.
    makeFavourites(100);
    FilmPageLoader loader;
    loader.setRequest(FilmListRequest::ofKind(2));
    await(loader.refresh());
    EXPECT_EQ(loader.getCount(), 48);
    EXPECT_EQ(loader.total.value(), 100);
    await(loader.loadMore());
    await(loader.loadMore());
    EXPECT_EQ(loader.getCount(), 100);
    EXPECT_FALSE(loader.hasMore());
    await(loader.loadMore());
    const auto bodies = bodiesTo("getFilmList");
    ASSERT_EQ(bodies.size(), 3u) << "nothing is asked past tcount";
    for (std::size_t page = 0; page < bodies.size(); ++page) {
        EXPECT_EQ(bodies[page]["page"], page);
        EXPECT_EQ(bodies[page]["size"], 48);
    }
    const auto ids = idsOf(loader.data());
    // A set drops repeated ids, so 100 left over shows that no page overlapped another.
    EXPECT_EQ(std::set<qint64>(ids.begin(), ids.end()).size(), 100u);
}

TEST_F(FilmListsTest, AFailedPageIsAskedAgain)
{
    makeFavourites(100);
    FilmPageLoader loader;
    QSignalSpy loaded(&loader, &FilmPageLoader::pageLoaded);
    loader.setRequest(FilmListRequest::ofKind(2));
    await(loader.refresh());
    // Only the details are refused; the listing call for the page still succeeds. A page counts as
    // loaded when both have worked, so the next call starts again with the listing of page 1.
    failNext("getFilmsDetail");
    await(loader.loadMore());
    EXPECT_EQ(loader.getCount(), 48) << "a failed page keeps the list";
    EXPECT_EQ(loader.pagesLoaded(), 1);
    // Puts the device back to normal answers before the page is tried again.
    device.behave();
    await(loader.loadMore());
    EXPECT_EQ(loader.getCount(), 96);
    const auto bodies = bodiesTo("getFilmList");
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[1]["page"], 1);
    EXPECT_EQ(bodies[2]["page"], 1) << "the failed page, asked again";
    // The signal comes for the failed page too, with false as its second argument, so whoever
    // waits for a page learns that it ended.
    ASSERT_EQ(loaded.count(), 3);
    EXPECT_FALSE(loaded.at(1).at(1).toBool());
}

TEST_F(FilmListsTest, AnEmptyRefreshClearsTheList)
{
    makeFavourites(10);
    FilmPageLoader loader;
    loader.setRequest(FilmListRequest::ofKind(2));
    await(loader.refresh());
    ASSERT_EQ(loader.getCount(), 10);
    // The second answer is a good one that happens to be empty. It has to replace the ten films,
    // unlike a failed page, which keeps them.
    makeFavourites(0);
    await(loader.refresh());
    EXPECT_EQ(loader.getCount(), 0);
    EXPECT_EQ(loader.total.value(), 0);
}

TEST_F(FilmListsTest, AListWithoutRequestAsksNothing)
{
    FilmPageLoader loader;
    QSignalSpy loaded(&loader, &FilmPageLoader::pageLoaded);
    // Kind 7 has no request. The refresh still ends with the signal, carrying false, though the
    // device is never asked.
    loader.setRequest(FilmListRequest::ofKind(7));
    await(loader.refresh());
    EXPECT_EQ(loader.getCount(), 0);
    EXPECT_TRUE(bodiesTo("getFilmList").empty());
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_FALSE(loaded.at(0).at(1).toBool());
}

TEST_F(FilmListsTest, RecentlyAddedPagesAreNewestFirst)
{
    FilmPageLoader loader;
    loader.setRequest(FilmListRequest::ofKind(1));
    await(loader.refresh());
    ASSERT_EQ(loader.getCount(), 48);
    const auto films = loader.data();
    for (qsizetype i = 1; i < films.size(); ++i) {
        // The times are compared as text, and equal times are allowed. This matches the order in
        // time only while the texts sort the way their dates do.
        EXPECT_GE(films.at(i - 1).get("create_time").get<std::string>(), films.at(i).get("create_time").get<std::string>())
            << "at " << i;
    }
}

// Watching records: one tile per film or series over every page, the total counting tiles; a
// series tile shows the newest watched episode's number, whatever order the details came in.
class WatchingMergeTest : public FilmListsTest, public ::testing::WithParamInterface<MediaLibraryCatalog::DetailShape> {};

TEST_P(WatchingMergeTest, OneTilePerSeriesOverPages)
{
    // Set before the first request, as it decides the order in which details are answered. Both
    // shapes must give the same tiles.
    library->catalog().setDetailShape(GetParam());
    FilmPageLoader loader;
    loader.setRequest(FilmListRequest::ofKind(0));
    await(loader.refresh());
    const qint64 longSeries = MediaDetailEndpoints::seriesId(60);
    const auto countOf = [&loader](qint64 id) {
        const auto ids = idsOf(loader.data());
        return std::count(ids.begin(), ids.end(), id);
    };
    ASSERT_EQ(countOf(longSeries), 1);
    const qsizetype firstTiles = loader.getCount();
    await(loader.loadMore());
    await(loader.loadMore());
    EXPECT_GT(loader.getCount(), firstTiles);
    EXPECT_EQ(countOf(longSeries), 1) << "its records on three pages make one tile";
    // The total counts tiles, so it grows with the merged list and is not the number of watching
    // records.
    EXPECT_EQ(loader.total.value(), loader.getCount());
    const auto ids = idsOf(loader.data());
    EXPECT_EQ(std::set<qint64>(ids.begin(), ids.end()).size(), ids.size());
    // The series is known to be in the list exactly once from the count above, so the check inside
    // cannot be skipped unnoticed.
    for (const SdkFilmsDetailList& film : loader.data()) {
        if (film.file_id() == longSeries) {
            EXPECT_EQ(film.totalEpisode(), 30) << "the newest watched episode";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WatchingMergeTest,
    ::testing::Values(MediaLibraryCatalog::DetailShape::full, MediaLibraryCatalog::DetailShape::reversed),
    [](const ::testing::TestParamInfo<MediaLibraryCatalog::DetailShape>& param) {
        // The shape has no printable name of its own, and the test name needs one.
        return param.param == MediaLibraryCatalog::DetailShape::full ? std::string("InOrder") : std::string("Reversed");
    });

TEST_F(FilmListsTest, DetailsPairWithTheListingById)
{
    // The details come back with a different length from the listing, so matching the two by
    // position would give tiles the wrong record. Matching by id keeps each pair together.
    library->catalog().setDetailShape(MediaLibraryCatalog::DetailShape::shortByOne);
    FilmPageLoader loader;
    loader.setRequest(FilmListRequest::ofTag({}, 2));
    await(loader.refresh());
    // The loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(loader.data().isEmpty());
    for (const SdkFilmsDetailList& film : loader.data()) {
        EXPECT_EQ(film.ftype(), 10) << "series only, none mismatched";
    }
    const auto bodies = bodiesTo("getFilmList");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["type"], 2);
    EXPECT_EQ(bodies[0]["status"], 2);
}

TEST_F(FilmListsTest, AnUnfavouritedFilmLeavesTheFavouritesButNotTheTotal)
{
    makeFavourites(5);
    FilmPageLoader favourites;
    favourites.setRequest(FilmListRequest::ofKind(2));
    FilmPageLoader recent;
    recent.setRequest(FilmListRequest::ofKind(1));
    await(favourites.refresh());
    await(recent.refresh());
    const qsizetype recentCount = recent.getCount();
    // No wait follows, so the loader must handle the event before fire returns. Of 1000 to 1004
    // only 1002 goes, which leaves four films under a total that still says 5.
    NasEventBus::fire(FilmCollectEvent(1002));
    EXPECT_EQ(idsOf(favourites.data()), (std::vector<qint64> {1000, 1001, 1003, 1004}));
    EXPECT_EQ(favourites.total.value(), 5);
    EXPECT_EQ(recent.getCount(), recentCount) << "other kinds ignore the event";
}

// ---- the counter and the tag list's rules ---------------------------------------------------

TEST_F(FilmListsTest, TheCounterFollowsAfterHalfASecond)
{
    TileHoverCounter counter(clock);
    // The counter shows positions from one: index 4 is shown as 5, but only once the pointer has
    // rested for 500 ms. At 499 ms it still reads 0.
    counter.entered(4);
    clock.advance(499ms);
    EXPECT_EQ(counter.counter.value(), 0);
    clock.advance(1ms);
    EXPECT_EQ(counter.counter.value(), 5);
    counter.entered(1);
    // Entry 1 would have shown 2. The reset cancels its wait, so even a whole second later the
    // counter stays at 0.
    counter.reset();
    clock.advance(1s);
    EXPECT_EQ(counter.counter.value(), 0) << "a new filter drops the waiting entry";
}

struct HeadingCase {
    // Serves as the test's name, not as the expected heading, which is given in English below.
    const char* name;
    int focusIndex;
    const char* tagName;
    const char* english;
};

class TagHeadingTest : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(TagHeadingTest, ComesFromTheSelection)
{
    // Headings are translated, so the language is fixed before comparing with English text.
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    EXPECT_EQ(TagListController::headingOf(GetParam().focusIndex, QString::fromUtf8(GetParam().tagName)),
        QString::fromUtf8(GetParam().english));
}

// The negative indexes -1 to -4 stand for fixed entries with headings of their own and need no tag
// name. An index from 0 up is a tag, and its name is the heading.
INSTANTIATE_TEST_SUITE_P(Selections, TagHeadingTest,
    ::testing::Values(HeadingCase {"All", -1, "", "All"}, HeadingCase {"Movies", -2, "", "Movies"},
        HeadingCase {"Series", -3, "", "Tv"}, HeadingCase {"NotMatched", -4, "", "Not matched"},
        HeadingCase {"Tag", 3, "Drama", "Drama"}),
    [](const ::testing::TestParamInfo<HeadingCase>& param) { return std::string(param.param.name); });

struct ScrollCase {
    int focusIndex;
    TagListController::DialogScroll scroll;
};

class DialogScrollTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(DialogScrollTest, ScrollsByTheSelection)
{
    EXPECT_EQ(TagListController::dialogScrollOf(GetParam().focusIndex), GetParam().scroll);
}

// Among tags a low index does not scroll, a middle one scrolls half a window and a high one goes
// to the end. The samples 6, 9 and 13 lie inside these ranges and do not fix the exact limits. Of
// the negative entries, -2 stays and -4 goes to the end.
INSTANTIATE_TEST_SUITE_P(Selections, DialogScrollTest,
    ::testing::Values(ScrollCase {-2, TagListController::DialogScroll::none},
        ScrollCase {9, TagListController::DialogScroll::halfWindow},
        ScrollCase {13, TagListController::DialogScroll::toEnd},
        ScrollCase {-4, TagListController::DialogScroll::toEnd},
        ScrollCase {6, TagListController::DialogScroll::none}),
    [](const ::testing::TestParamInfo<ScrollCase>& param) {
        // Test names may not contain a minus sign, so -4 becomes Minus4.
        const int index = param.param.focusIndex;
        return (index < 0 ? std::string("Minus") : std::string()) + std::to_string(index < 0 ? -index : index);
    });

TEST_F(FilmListsTest, TagListArgumentsOpenThePage)
{
    TagListController tags(sdk, clock);
    EXPECT_FALSE(tags.open(QVariant()));
    EXPECT_FALSE(tags.open(QVariantMap {{QStringLiteral("tagType"), 2}})) << "focusIndex is required";
    // A focusIndex of the wrong type is refused just like a missing one.
    EXPECT_FALSE(tags.open(QVariantMap {{QStringLiteral("focusIndex"), QStringLiteral("x")}}));
    ASSERT_TRUE(tags.open(QVariantMap {{QStringLiteral("tagType"), 2}, {QStringLiteral("focusIndex"), -3}}));
    // The selection is kept in the SDK, not just in the page, so it can be read there after
    // opening.
    EXPECT_EQ(sdk->focusIndex, -3);
    EXPECT_EQ(tags.pageType(), 0);
    await(tags.films().refresh());
    const auto bodies = bodiesTo("getFilmList");
    // Exactly one request after the refresh: neither the refused openings nor the accepted one
    // asked for films. Index -3 is the series entry, hence type 2.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["type"], 2);
    EXPECT_EQ(bodies[0]["page"], 0);
}

TEST_F(FilmListsTest, AChoiceDropsTheOlderFiltersAnswer)
{
    TagListController tags(sdk, clock);
    ASSERT_TRUE(tags.open(QVariantMap {{QStringLiteral("tagType"), 3}, {QStringLiteral("focusIndex"), -4}}));
    const auto gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact("/orvanas/moviewall/getFilmList"),
        Misbehaviour {Misbehaviour::Kind::hold, {}, 0, 200, {}, {}, gate});
    // Starts loading with the filter set by open and leaves the answer hanging at the gate.
    auto first = tags.films().refresh();
    ASSERT_TRUE(waitUntil([&gate] { return gate->held() == 1; }));
    // Lets new requests be answered at once while the first stays held, so the newer choice
    // finishes before the older request does.
    device.behave();
    QSignalSpy chosen(&tags, &TagListController::chosen);
    await(tags.choose(0, {}, -1));
    ASSERT_EQ(chosen.count(), 1);
    // Kept as the reference: these 48 films must still be the list after the older answer has come
    // in.
    const auto matched = tags.films().data();
    ASSERT_EQ(matched.size(), 48);
    gate->open();
    // Waits until the older load has really ended; comparing sooner would prove nothing.
    await(std::move(first));
    EXPECT_EQ(idsOf(tags.films().data()), idsOf(matched)) << "the older filter's answer is dropped";
    EXPECT_EQ(sdk->focusIndex, -1);
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    EXPECT_EQ(tags.heading(), QStringLiteral("All"));
    // The late answer must not disturb the page count either: the next page is 1, asked with
    // status 2, and 48 films become 96.
    await(tags.films().loadMore());
    EXPECT_EQ(bodiesTo("getFilmList").back()["page"], 1) << "paging goes on with the new filter";
    EXPECT_EQ(bodiesTo("getFilmList").back()["status"], 2);
    EXPECT_EQ(tags.films().getCount(), 96);
}

TEST_F(FilmListsTest, AFailedChoiceSaysSo)
{
    TagListController tags(sdk, clock);
    ASSERT_TRUE(tags.open(QVariantMap {{QStringLiteral("tagType"), 0}, {QStringLiteral("focusIndex"), -1}}));
    await(tags.films().refresh());
    // There must be films to lose, or the empty list at the end would say nothing about the failed
    // choice.
    ASSERT_FALSE(tags.films().data().isEmpty());
    QSignalSpy chosen(&tags, &TagListController::chosen);
    failNext("getFilmList");
    await(tags.choose(-1, QStringLiteral("HDR"), 2));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_FALSE(chosen.at(0).at(0).toBool());
    // A failed choice differs from a failed further page: the old films belong to another filter,
    // so they go, and the heading already names the new tag.
    EXPECT_TRUE(tags.films().data().isEmpty());
    EXPECT_EQ(tags.heading(), QStringLiteral("HDR"));
}

TEST_F(FilmListsTest, AChoiceEndingAfterItsPageClosedTouchesNothing)
{
    auto tags = std::make_unique<TagListController>(sdk, clock);
    ASSERT_TRUE(tags->open(QVariantMap {{QStringLiteral("tagType"), 0}, {QStringLiteral("focusIndex"), -1}}));
    const auto gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact("/orvanas/moviewall/getFilmList"),
        Misbehaviour {Misbehaviour::Kind::hold, {}, 0, 200, {}, {}, gate});
    // The result is kept apart from the page, so it can still be awaited once the page has been
    // destroyed.
    auto choosing = tags->choose(-1, QStringLiteral("4K"), 0);
    ASSERT_TRUE(waitUntil([&gate] { return gate->held() == 1; }));
    // Closes the page while its request is held at the device; the answer arrives only after the
    // controller is gone.
    tags.reset();
    gate->open();
    await(std::move(choosing));
    // 0 comes from the choice, not from open, which had set -1. It lives in the SDK, which the
    // fixture keeps alive.
    EXPECT_EQ(sdk->focusIndex, 0) << "the library's controller lives on";
}

TEST_F(FilmListsTest, APictureQualityChoiceCarriesTheEpisodeCounts)
{
    TagListController tags(sdk, clock);
    ASSERT_TRUE(tags.open(QVariantMap {{QStringLiteral("pageType"), 1}, {QStringLiteral("focusIndex"), 0},
        {QStringLiteral("tagName"), QStringLiteral("4K")}}));
    EXPECT_EQ(tags.pageType(), 1);
    await(tags.choose(-1, QStringLiteral("HDR"), 1));
    const auto bodies = bodiesTo("getFilmList");
    // Opening with the tag 4K sent nothing, so the only listing is the one for the chosen HDR.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["tag"], "HDR");
    EXPECT_EQ(bodies[0]["size"], 48);
    EXPECT_FALSE(tags.films().data().isEmpty());
    // The expected total is asked of the catalog with the same status and tag, so the test does
    // not depend on how many HDR entries the generated library holds.
    EXPECT_EQ(tags.films().total.value(), library->catalog().filmList(0, 1000, {2, {}, {}, false, "HDR", {}})["tcount"]);
}

} // namespace

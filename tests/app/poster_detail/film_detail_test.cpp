/*
 * Checks the film detail screen from its opening arguments to its actions. The first tests call
 * static functions on hand-made records and need no device: reading arguments, choosing buttons
 * and working out what Play plays. The FilmDetailTest cases run a controller against the fake
 * device and compare its state with the SDK's lists, the event buses and the recorded requests.
 * Many depend on records being shared: a change made through one handle shows in the others.
 */
#include "tests/app/poster_detail/detail_test_support.h"

#include "app/pages/poster/detail/film_collect_event.h"
#include "app/pages/poster/detail/film_detail_controller.h"
#include "app/pages/video_player/player_events.h"
#include "nas_core/state/kit_event_bus.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QSignalSpy>

namespace {

using namespace detail_test;
using Json = nlohmann::ordered_json;
using Outcome = FilmDetailController::FavouriteOutcome;

// Makes a record without asking the device. It starts as no favourite, and its path follows from
// the id: film(7, 2) gets /Movies/7.mkv.
SdkFilmsDetailList film(qint64 id, int ftype, const char* storage = "local")
{
    return SdkFilmsDetailList(Json {{"file_id", id}, {"ftype", ftype}, {"storage_type", storage}, {"favorite", 0},
        {"absolute_path", "/Movies/" + std::to_string(id) + ".mkv"}});
}

// ---- arguments ---------------------------------------------------------------------------------

TEST(DetailArgumentsTest, ReadInOrderUntilOneIsMissingOrMistyped)
{
    EXPECT_FALSE(DetailArguments::read(QVariant()).has_value()) << "no arguments: the screen closes";
    const SdkFilmsDetailList record = film(7, 2);
    const auto whole = DetailArguments::read(DetailArguments::of(record, 3, FilmStatus::favorite, QList {record}));
    ASSERT_TRUE(whole.has_value());
    // Compares addresses, not contents: an equal copy would fail, because the screen and its
    // opener must work on one record.
    EXPECT_EQ(&whole->record.json(), &record.json()) << "the opener's record itself";
    EXPECT_EQ(whole->index, 3);
    EXPECT_EQ(whole->status, FilmStatus::favorite);
    ASSERT_TRUE(whole->allList.has_value());

    // Reading goes record, index, status and stops at the first value of the wrong type. The text
    // "3" is not taken as a number, so the index stays 0 and the valid favorite status after it is
    // never reached.
    QVariantMap mistypedIndex = DetailArguments::of(record, 3, FilmStatus::favorite);
    mistypedIndex[QStringLiteral("index")] = QStringLiteral("3");
    const auto partial = DetailArguments::read(mistypedIndex);
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->record.file_id(), 7);
    EXPECT_EQ(partial->index, 0);
    EXPECT_EQ(partial->status, FilmStatus::recent) << "the values after a mistyped one keep their start values";

    // The record comes first, so without it even the valid index 4 is not read. The result still
    // has a value, with an empty record, unlike the case with no arguments at all.
    const auto missing = DetailArguments::read(QVariantMap {{QStringLiteral("index"), 4}});
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->index, 0);
    EXPECT_TRUE(missing->record.absolutePath().isEmpty());

    const auto text = DetailArguments::read(
        QVariantMap {{QStringLiteral("data"), QStringLiteral(R"({"file_id":9,"ftype":2})")}, {QStringLiteral("index"), 1},
            {QStringLiteral("status"), 9}});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->record.file_id(), 9) << "a record as JSON text";
    EXPECT_EQ(text->index, 1);
    EXPECT_EQ(text->status, FilmStatus::recent) << "a status out of range stops there";
    // Valid JSON is not enough: an array is no record.
    EXPECT_FALSE(DetailArguments::recordOf(QVariantMap {{QStringLiteral("data"), QStringLiteral("[1]")}}).has_value());
}

// ---- buttons -----------------------------------------------------------------------------------

struct ButtonCase {
    // Becomes part of the test's name, so it may hold only letters and digits and must differ from
    // the other cases.
    const char* name;
    int ftype;
    const char* storage;
    bool play, episodes, detail;
};

class DetailButtonsTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(DetailButtonsTest, FollowTheKindAndTheStorage)
{
    const ButtonCase& c = GetParam();
    const auto buttons = FilmDetailController::buttonsOf(film(1, c.ftype, c.storage));
    EXPECT_EQ(buttons.play, c.play);
    EXPECT_EQ(buttons.episodes, c.episodes);
    EXPECT_EQ(buttons.detail, c.detail);
    // Expected in every case, which is why the table has no column for it.
    EXPECT_TRUE(buttons.favourite);
}

// Film and CloudFilm differ only in storage, which takes away the detail button but leaves Play.
// Kind 5 gets neither Play nor episodes, yet keeps the detail button.
INSTANTIATE_TEST_SUITE_P(Kinds, DetailButtonsTest,
    ::testing::Values(ButtonCase {"Film", 2, "local", true, false, true},
        ButtonCase {"Series", 10, "local", false, true, true},
        ButtonCase {"CloudFilm", 2, "Mobile139", true, false, false},
        ButtonCase {"OtherKind", 5, "local", false, false, true}),
    [](const ::testing::TestParamInfo<ButtonCase>& param) { return std::string(param.param.name); });

// ---- what Play plays --------------------------------------------------------------------------

TEST(DetailPlayTest, ByIdentityThenIndexThenAlone)
{
    const QList<SdkFilmsDetailList> list {film(1, 2), film(2, 10), film(3, 2), film(4, 2)};
    // The record itself is found at position 3, so the given index 0 does not count. Once series 2
    // is dropped, the films are 1, 3 and 4 and the index moves from 3 to 2.
    const auto byIdentity = FilmDetailController::playOf(list.at(3), 0, list);
    EXPECT_EQ(idsOf(byIdentity.films), (std::vector<qint64> {1, 3, 4})) << "series left out";
    EXPECT_EQ(byIdentity.index, 2);

    // Same fields but a separate record, so the search by identity finds nothing and the index
    // decides.
    const SdkFilmsDetailList equalCopy = film(4, 2);
    const auto byIndex = FilmDetailController::playOf(equalCopy, 1, list);
    EXPECT_EQ(byIndex.index, 1) << "an equal record is not the same one";
    EXPECT_EQ(byIndex.films.size(), 3);

    // The index is checked against the list without series: 3 would fit the four entries given but
    // not the three films left. A negative or huge index also leaves the record to play alone, at
    // index 0.
    for (const int index : {3, -1, 2147483647}) {
        const auto alone = FilmDetailController::playOf(equalCopy, index, list);
        EXPECT_EQ(idsOf(alone.films), (std::vector<qint64> {4})) << index;
        EXPECT_EQ(alone.index, 0);
    }
    const auto empty = FilmDetailController::playOf(equalCopy, 0, {});
    EXPECT_EQ(empty.films.size(), 1);
}

class FilmDetailTest : public DetailTest {
protected:
    std::unique_ptr<FilmDetailController> controllerFor(DetailArguments arguments)
    {
        return std::make_unique<FilmDetailController>(sdk, std::move(arguments));
    }
};

TEST_F(FilmDetailTest, PlayPicksItsListByStatusOrTheGivenList)
{
    // These calls fill three of the four lists compared below, through the same SDK the controller
    // reads.
    await(sdk->getRecentAddFileList());
    await(sdk->getFavoriteFilmList());
    await(sdk->getRecommendFilmList());
    ASSERT_FALSE(sdk->recommendFilmList.isEmpty());
    struct Case {
        FilmStatus status;
        const ObservableList<SdkFilmsDetailList>* list;
    };
    for (const Case& c : {Case {FilmStatus::recent, &sdk->recentAddFilmList}, Case {FilmStatus::favorite, &sdk->favoriteList},
             Case {FilmStatus::recommend, &sdk->recommendFilmList}, Case {FilmStatus::allFilm, &sdk->allList}}) {
        DetailArguments arguments;
        arguments.status = c.status;
        // allList is not loaded in this test, so a list may be empty here and a made-up record has
        // to stand in for its first entry.
        arguments.record = c.list->isEmpty() ? film(1, 2) : c.list->at(0);
        const auto controller = controllerFor(arguments);
        EXPECT_EQ(controller->playList().size(), c.list->size()) << static_cast<int>(c.status);
    }
    DetailArguments given;
    given.status = FilmStatus::recommend;
    given.allList = QList {film(5, 2), film(6, 2)};
    // Taken from the given list and not built anew, so that Play finds it by identity at index 1.
    given.record = given.allList->at(1);
    const auto controller = controllerFor(given);
    const auto play = controller->play();
    EXPECT_EQ(idsOf(play.films), (std::vector<qint64> {5, 6})) << "allList wins over the status";
    EXPECT_EQ(play.index, 1);
}

TEST_F(FilmDetailTest, RelatedFilmsPlayInTheListTheyWereChosenFrom)
{
    await(sdk->getVideoClipsRandomList(1000));
    ASSERT_FALSE(sdk->videoClips.isEmpty());
    // Copies the values out before the controller starts, so the comparison at the end does not
    // follow later changes to videoClips.
    const QList<SdkFilmsDetailList> shown = sdk->videoClips.values();
    DetailArguments arguments;
    arguments.status = FilmStatus::related;
    arguments.record = shown.at(0);
    const auto controller = controllerFor(arguments);
    controller->start();
    // The count runs over the whole test, including what the clips call above sent.
    ASSERT_TRUE(waitUntil([this] { return requestsTo("getFilmList") >= 2; }));
    EXPECT_EQ(idsOf(controller->playList()), idsOf(shown)) << "the copy taken at the start";
}

TEST_F(FilmDetailTest, FavouriteBothWaysPersistsAndTellsTheLists)
{
    // Clears the library's own marks first, so the favourites list can be expected to go exactly
    // from 0 to 1 and back to 0.
    makeFavourites(0);
    await(sdk->getFavoriteFilmList());
    EXPECT_TRUE(sdk->favoriteList.isEmpty());
    auto records = await(NasPoster::getFilmsDetail({1010}));
    ASSERT_EQ(records.data.size(), 1);
    DetailArguments arguments;
    arguments.record = records.data.at(0);
    // A second handle on the same record, standing for the list the screen was opened from. It is
    // never written here, so the mark can only reach it through sharing.
    const SdkFilmsDetailList openersRecord = arguments.record;
    const auto controller = controllerFor(arguments);
    std::vector<qint64> collected;
    // Declared after the vector, so the subscription is destroyed before the vector its handler
    // writes to.
    const auto subscription = NasEventBus::on<FilmCollectEvent>([&collected](const FilmCollectEvent& event) {
        collected.push_back(event.fileId);
    });
    QSignalSpy changed(controller.get(), &FilmDetailController::recordChanged);

    EXPECT_EQ(await(controller->toggleFavourite()), Outcome::added);
    EXPECT_EQ(openersRecord.favorite(), 1) << "the opener's record shows the mark";
    EXPECT_TRUE(collected.empty()) << "adding posts nothing";
    // The row is loaded by a request of its own, which may still be running when the toggle has
    // its outcome; hence the wait.
    ASSERT_TRUE(waitUntil([this] { return sdk->favoriteList.size() == 1; })) << "the favourites row reloads";
    EXPECT_EQ(bodiesTo("handleFavorite").back()["action"], "add");

    EXPECT_EQ(await(controller->toggleFavourite()), Outcome::removed);
    EXPECT_EQ(openersRecord.favorite(), 0);
    // One post for the two toggles: only the removal announces the film.
    EXPECT_EQ(collected, (std::vector<qint64> {1010}));
    EXPECT_EQ(bodiesTo("handleFavorite").back()["action"], "remove");
    EXPECT_EQ(bodiesTo("handleFavorite").back()["file_idL"], Json::array({1010}));
    ASSERT_TRUE(waitUntil([this] { return sdk->favoriteList.isEmpty(); }));
    EXPECT_GE(changed.count(), 2);
}

TEST_F(FilmDetailTest, AFavouriteTapWhileOneRunsIsIgnoredAndAFailureKeepsTheMark)
{
    DetailArguments arguments;
    arguments.record = film(1010, 2);
    const auto controller = controllerFor(arguments);
    // Holds the device's answer back, which keeps the first toggle running for as long as the test
    // needs.
    const auto gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact("/orvanas/moviewall/handleFavorite"),
        Misbehaviour {Misbehaviour::Kind::hold, {}, 0, 200, {}, {}, gate});
    auto first = controller->toggleFavourite();
    // Without this wait the second tap could come before the first request has reached the device.
    ASSERT_TRUE(waitUntil([&gate] { return gate->held() == 1; }));
    EXPECT_TRUE(controller->isFavouriteRunning());
    EXPECT_EQ(await(controller->toggleFavourite()), Outcome::ignored);
    gate->open();
    EXPECT_EQ(await(std::move(first)), Outcome::added);
    // Two taps, one request: the ignored one never reached the device.
    EXPECT_EQ(bodiesTo("handleFavorite").size(), 1u);

    failNext("handleFavorite");
    EXPECT_EQ(await(controller->toggleFavourite()), Outcome::failed);
    // The first toggle set the mark to 1. The refused removal must leave it there, not at the 0
    // the record began with.
    EXPECT_EQ(controller->record().favorite(), 1);
}

TEST_F(FilmDetailTest, ASavedPositionFetchesTheRecordAgain)
{
    auto records = await(NasPoster::getFilmsDetail({1002}));
    ASSERT_EQ(records.data.size(), 1);
    DetailArguments arguments;
    arguments.record = records.data.at(0);
    const auto controller = controllerFor(arguments);
    controller->start();
    const auto fetches = [this] { return bodiesTo("getFilmsDetail").size(); };
    // Lets the fetches of the start arrive before the device's record is changed, so they are not
    // mistaken for the one the event causes.
    ASSERT_TRUE(waitUntil([&] { return fetches() >= 2; })) << "related films and the record";
    const std::size_t before = fetches();
    Json changed = library->catalog().filmsDetail({1002}).at(0);
    changed["play_pos"] = 1234;
    library->catalog().replaceRecord(1002, changed);
    // The event carries 99 while the device now holds 1234. Seeing 1234 proves that the record was
    // fetched again and that the event's number was not copied in.
    KitEventBus::fire(EventPosterWallRefresh(99));
    ASSERT_TRUE(waitUntil([&] { return controller->record().playPos() == 1234; }))
        << "the device's position, not the one of whichever film was saved";
    EXPECT_GT(fetches(), before);
}

TEST_F(FilmDetailTest, ASeriesDetailOpensItsFirstEpisode)
{
    DetailArguments arguments;
    arguments.record = SdkFilmsDetailList(library->catalog().filmsDetail({MediaDetailEndpoints::seriesId(14)}).at(0));
    const auto controller = controllerFor(arguments);
    const auto first = await(controller->firstEpisode());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->episode(), 1);
    DetailArguments none;
    none.record = film(424242, 10);
    // The temporary controller lives until the end of the full expression, so it is still there
    // while the answer is awaited. A series with no episodes to find gives an empty result.
    EXPECT_FALSE(await(controllerFor(none)->firstEpisode()).has_value());
}

TEST_F(FilmDetailTest, TagsSplitIntoChipsAndRelatedSearch)
{
    DetailArguments arguments;
    // The two tag types are mixed on purpose. Type 1 is joined into one text with commas, type 2
    // becomes a list, and both keep the order of the record.
    arguments.record = SdkFilmsDetailList(Json {{"file_id", 1}, {"tags", Json::array({{{"name", "Drama"}, {"tagType", 1}},
        {{"name", "4K"}, {"tagType", 2}}, {{"name", "History"}, {"tagType", 1}}, {{"name", "HDR"}, {"tagType", 2}}})}});
    const auto controller = controllerFor(arguments);
    EXPECT_EQ(controller->contentTags(), QStringLiteral("Drama,History"));
    EXPECT_EQ(controller->qualityTags(), (QStringList {QStringLiteral("4K"), QStringLiteral("HDR")}));
}

} // namespace

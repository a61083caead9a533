/*
 * Runs the poster wall's controller against the fake media library and checks its lists, its poll
 * of the sources, the refresh, the play lists and the picture addresses. makeSdk() leaves the
 * controller in the fixture's sdk, and the tests await its loads and then read its lists or the
 * signals they caught. Two times run apart: clock drives the controller's timers, while
 * library->advance() moves the device's scan. A fault set with device.misbehave() stays until
 * behave(), so its place between two loads decides which of them it hits.
 */
#include "tests/app/poster/poster_test_support.h"

#include "nas_poster/rules/poster_rules.h"

#include <QSignalSpy>

#include <algorithm>

namespace {

using namespace poster_test;
using PosterList = PosterWallSdk::PosterList;

class PosterWallSdkTest : public PosterTest {};

TEST_F(PosterWallSdkTest, TheHomeLoadsFillEveryRow)
{
    PosterWallSdk& wall = makeSdk();
    // Set by hand, so that the false expected further down proves that a load cleared it.
    wall.isLoading = true;
    await(wall.getWatchingRecordList());
    await(wall.getRecentAddFileList());
    EXPECT_FALSE(wall.isLoading.value()) << "the recently added load ends the first load's ring";
    await(wall.getUnknownFilmList());
    await(wall.getContentTagList());
    await(wall.getFavoriteFilmList());
    await(wall.getRecommendFilmList());

    // Watching: twenty entries asked, fourteen films and six episodes of three series (each
    // series merged into one entry).
    EXPECT_EQ(wall.watchingFiles.size(), 17);
    // Fourteen films plus three merged series make 17. Here both lists have the same length,
    // though the controller also has to cope when they differ.
    EXPECT_EQ(wall.watchingRecordList.size(), 17);
    const auto series = std::count_if(wall.watchingRecordList.begin(), wall.watchingRecordList.end(),
        [](const SdkFilmsDetailList& film) { return film.ftype() == 10; });
    EXPECT_EQ(series, 3);

    ASSERT_EQ(wall.recentAddFilmList.size(), 25);
    for (qsizetype i = 1; i < wall.recentAddFilmList.size(); ++i) {
        // Only a later time than the entry before is an error, so two films with equal times may
        // stand in either order.
        EXPECT_FALSE(PosterRules::isLater(QString::fromStdString(wall.recentAddFilmList.at(i).get("update_time").get<std::string>()),
            QString::fromStdString(wall.recentAddFilmList.at(i - 1).get("update_time").get<std::string>())))
            << "newest first at " << i;
    }
    // The result is dereferenced without a check against end(), so this relies on film 1000 being
    // in the recently added list.
    const SdkFilmsDetailList first = *std::find_if(wall.recentAddFilmList.begin(), wall.recentAddFilmList.end(),
        [](const SdkFilmsDetailList& film) { return film.file_id() == 1000; });
    EXPECT_EQ(first.ultraTag(), QStringLiteral("4K")) << "4K and 8K give 4K";

    EXPECT_EQ(wall.unknownFilmList.size(), 3);
    EXPECT_EQ(idsOf(wall.favoriteList), (std::vector<qint64> {1000, 1014, 1021, 1028, 1035}));
    EXPECT_EQ(wall.recommendFilmList.size(), 13);
    EXPECT_FALSE(wall.contentTagList.isEmpty());
    QStringList quality;
    for (const auto& tag : wall.qualityTagList) {
        quality << tag.name();
    }
    EXPECT_FALSE(quality.contains(QStringLiteral("BluRay")));
    EXPECT_TRUE(quality.contains(QStringLiteral("4K")));
}

TEST_F(PosterWallSdkTest, AnEmptyListingClearsAndAFailureKeeps)
{
    PosterWallSdk& wall = makeSdk();
    await(wall.getFavoriteFilmList());
    ASSERT_EQ(wall.favoriteList.size(), 5);
    // The HTTP status is 200 and the refusal stands in the body, so the controller has to read
    // "status" to notice it. Other paths still answer as usual.
    device.misbehave(PathPattern::exact("/orvanas/moviewall/getFilmsDetail"),
        Misbehaviour {Misbehaviour::Kind::answer, {}, 0, 200, R"({"status":false,"msg":"MSG_X","data":{}})", "application/json"});
    await(wall.getFavoriteFilmList());
    EXPECT_EQ(wall.favoriteList.size(), 5) << "a failed details request leaves the list";
    device.behave();
    // Now the device answers properly with nothing in it, which is a result and not a failure, so
    // the list has to be emptied.
    library->catalog().clear();
    await(wall.getFavoriteFilmList());
    EXPECT_TRUE(wall.favoriteList.isEmpty());
}

TEST_F(PosterWallSdkTest, OnlyTheNewestRequestsAnswerIsTaken)
{
    PosterWallSdk& wall = makeSdk();
    QSignalSpy loaded(&wall, &PosterWallSdk::loaded);
    const auto gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact("/orvanas/moviewall/getFilmList"),
        Misbehaviour {Misbehaviour::Kind::hold, {}, 0, 200, {}, {}, gate});
    // A QCoro task starts running when it is called, so the request goes out now; the task is kept
    // in order to be awaited after the newer one.
    auto late = wall.getRecommendFilmList();
    // The first request must be in the gate before behave() removes the fault, or it would be
    // answered at once and the answers would not change places.
    ASSERT_TRUE(waitUntil([&gate] { return gate->held() == 1; }));
    device.behave();
    await(wall.getRecommendFilmList());
    ASSERT_EQ(wall.recommendFilmList.size(), 13);
    // A copy of the newer answer's films, compared below to show that the late answer did not
    // replace them.
    const auto kept = wall.recommendFilmList.values();
    gate->open();
    await(std::move(late));
    // Both loads report through loaded(), and its second argument tells whether the answer was
    // taken. Row 0 is the newer request, which finished first.
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_TRUE(loaded.at(0).at(1).toBool());
    EXPECT_FALSE(loaded.at(1).at(1).toBool()) << "the older answer came last and was dropped";
    EXPECT_EQ(wall.recommendFilmList.at(0).json().dump(), kept.at(0).json().dump());
}

TEST_F(PosterWallSdkTest, OneBadRecordNeverAbortsALoad)
{
    PosterWallSdk& wall = makeSdk();
    // Each field has the wrong shape: text for a number, text for a time and for a list, numbers
    // in place of poster objects, and an episode one above the largest 32-bit signed value,
    // 2147483647.
    library->catalog().replaceRecord(1000, SdkObject::Json {{"file_id", 1000}, {"vote_average", "high"},
        {"update_time", "whenever"}, {"tags", "4K"}, {"poster", {1, 2}}, {"episode", 2147483648LL}});
    await(wall.getRecentAddFileList());
    // The same count as with sound records, so the malformed one costs the row none of its
    // entries.
    EXPECT_EQ(wall.recentAddFilmList.size(), 25);
    await(wall.getVideoClipsRandomList(1001));
    EXPECT_FALSE(wall.videoClips.isEmpty());
    const auto ids = idsOf(wall.videoClips);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1001), 0) << "the film shown is left out";
}

// ---- sources and the poll ------------------------------------------------------------------------

TEST_F(PosterWallSdkTest, ThePartnersFolderIsLeftOutButNotItsNamesakes)
{
    PosterWallSdk& wall = makeSdk();
    await(wall.getScrapeList());
    QStringList paths;
    for (const auto& source : wall.scrapeList) {
        paths << source.absolute_path();
    }
    // The folder is matched by its whole path. "/m3u8x" starts with the same letters, so a
    // comparison by prefix would wrongly drop it too.
    EXPECT_FALSE(paths.contains(QStringLiteral("/m3u8")));
    EXPECT_TRUE(paths.contains(QStringLiteral("/m3u8x")));
    EXPECT_EQ(paths.size(), 5);
    EXPECT_TRUE(wall.isPolling());
}

TEST_F(PosterWallSdkTest, ThePollTicksEveryFiveSecondsUntilNoSourceScrapes)
{
    PosterWallSdk& wall = makeSdk();
    // Set before the sources are loaded and still in force at the first tick, which is then
    // expected to find a scan running and keep the poll alive.
    library->catalog().setSourceStatus("/Movies", 1);
    await(wall.getScrapeList());
    ASSERT_TRUE(wall.isPolling());
    QSignalSpy ticks(&wall, &PosterWallSdk::pollTicked);
    QSignalSpy stopped(&wall, &PosterWallSdk::pollStopped);
    QSignalSpy loaded(&wall, &PosterWallSdk::loaded);
    // A tick also reloads other lists, and these report through loaded() as well, so only the
    // signals for the sources are counted.
    const auto scrapeAnswers = [&loaded] {
        return std::count_if(loaded.begin(), loaded.end(),
            [](const QList<QVariant>& args) { return args.at(0).value<PosterList>() == PosterList::scrape; });
    };
    // 4999 ms and then 1 ms test both sides of the limit: nothing just before five seconds, a tick
    // exactly at them.
    clock.advance(4999ms);
    EXPECT_EQ(ticks.count(), 0);
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return scrapeAnswers() == 1; }));
    EXPECT_EQ(wall.scrapingList.size(), 1);
    EXPECT_TRUE(wall.isPolling());
    ASSERT_TRUE(waitUntil([&] { return requestsTo("getFilmsDetail") >= 2; })) << "recently added and unmatched";

    // The scan ends on the device's clock; the next tick reloads and stops.
    library->advance(std::chrono::seconds(20));
    // Read after the first tick's reloads have reached their details requests, so the three
    // counted below belong to the second tick.
    const auto recommendBefore = requestsTo("getFilmList");
    clock.advance(5000ms);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }));
    EXPECT_TRUE(wall.scrapingList.isEmpty());
    EXPECT_FALSE(wall.isPolling());
    ASSERT_TRUE(waitUntil([&] { return requestsTo("getFilmList") == recommendBefore + 3; }))
        << "recently added, unmatched and recommended";
    // Four more periods pass without a tick: the two counted are those at 5 and at 10 seconds.
    clock.advance(20000ms);
    EXPECT_EQ(ticks.count(), 2);
}

TEST_F(PosterWallSdkTest, OnePollTickRunsAtATime)
{
    PosterWallSdk& wall = makeSdk();
    library->catalog().setSourceStatus("/Movies", 0);
    await(wall.getScrapeList());
    const auto gate = std::make_shared<AnswerGate>();
    // The gate is set after the first load, so that load starts the poll normally and it is the
    // first tick's request that is held.
    device.misbehave(PathPattern::exact("/orvanas/moviewall/getScrapeList"),
        Misbehaviour {Misbehaviour::Kind::hold, {}, 0, 200, {}, {}, gate});
    const auto before = requestsTo("getScrapeList");
    clock.advance(5000ms);
    ASSERT_TRUE(waitUntil([&gate] { return gate->held() == 1; }));
    clock.advance(5000ms);
    clock.advance(5000ms);
    settleFor();
    EXPECT_EQ(gate->held(), 1) << "the later ticks wait for the one on its way";
    gate->open();
    device.behave();
    ASSERT_TRUE(waitUntil([&] { return !wall.scrapingList.isEmpty(); }));
    // The two ticks that came due meanwhile were dropped, not saved up: opening the gate brings no
    // further request until the next period.
    EXPECT_EQ(requestsTo("getScrapeList"), before + 1);
    clock.advance(5000ms);
    ASSERT_TRUE(waitUntil([&] { return requestsTo("getScrapeList") == before + 2; }));
}

TEST_F(PosterWallSdkTest, ThePollStopsWithTheControllerAndWithAChangeOfUser)
{
    {
        // The inner block ends the life of this reference, which dangles once sdk.reset() has
        // destroyed the controller.
        PosterWallSdk& wall = makeSdk();
        library->catalog().setSourceStatus("/Movies", 1);
        await(wall.getScrapeList());
        ASSERT_TRUE(wall.isPolling());
        const auto asked = requestsTo("getScrapeList");
        sdk.reset();
        // Two whole periods, so a timer left behind by the controller would have fired here.
        clock.advance(10000ms);
        settleFor();
        EXPECT_EQ(requestsTo("getScrapeList"), asked) << "no tick after the controller went";
    }
    PosterWallSdk& wall = makeSdk();
    await(wall.getScrapeList());
    ASSERT_TRUE(wall.isPolling());
    QSignalSpy stopped(&wall, &PosterWallSdk::pollStopped);
    repository->setUserInfo(std::nullopt);
    // Checked without waiting: the poll stops within the call that takes the user away.
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(wall.isPolling());
}

// ---- the header's refresh -------------------------------------------------------------------

TEST_F(PosterWallSdkTest, RefreshWhileScrapingSendsNothing)
{
    PosterWallSdk& wall = makeSdk();
    library->catalog().setSourceStatus("/Movies", 1);
    await(wall.getScrapeList());
    clock.advance(5000ms);
    // The refresh is tried only after a tick has filled scrapingList, so the controller itself
    // knows of the running scan.
    ASSERT_TRUE(waitUntil([&wall] { return !wall.scrapingList.isEmpty(); }));
    const auto before = device.requestCount();
    EXPECT_EQ(await(wall.refreshLibrary()), PosterWallSdk::RefreshOutcome::scraping);
    settleFor();
    EXPECT_EQ(library->checkScrapeCount(), 0);
    // The tick reloads the recently added and the unmatched row, each with a list and a details
    // request, so up to 2 x 2 = 4 may still arrive after the count was taken.
    EXPECT_LE(device.requestCount(), before + 4) << "only the poll's own reloads";
}

TEST_F(PosterWallSdkTest, RefreshChecksWaitsFifteenSecondsAndReloads)
{
    PosterWallSdk& wall = makeSdk();
    std::optional<PosterWallSdk::RefreshOutcome> outcome;
    // The lambda captures nothing and gets pointers as arguments: a coroutine keeps copies of its
    // arguments, but the closure object dies at the end of this statement, and captures would go
    // with it.
    auto refreshing = [](PosterWallSdk* target, std::optional<PosterWallSdk::RefreshOutcome>* into) -> QCoro::Task<> {
        auto running = target->refreshLibrary();
        *into = co_await std::move(running);
    }(&wall, &outcome);
    ASSERT_TRUE(waitUntil([this] { return library->checkScrapeCount() == 1; }));
    // Leaves time for the check's answer to come back, so that the wait is running before the
    // clock moves; time advanced earlier would not count towards the 15 seconds.
    settleFor();
    const auto listed = requestsTo("getFilmList");
    clock.advance(14999ms);
    settleFor();
    EXPECT_EQ(requestsTo("getFilmList"), listed) << "nothing before the 15 s";
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&outcome] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, PosterWallSdk::RefreshOutcome::done);
    // Five lists are asked for again once the wait is over, all of them after the last
    // millisecond.
    EXPECT_EQ(requestsTo("getFilmList"), listed + 5);
    EXPECT_TRUE(wall.isPolling()) << "the sources' reload restarts the poll";
}

TEST_F(PosterWallSdkTest, AControllerClosedDuringTheWaitIsUntouched)
{
    // The returned reference is not kept, because the controller is destroyed in the middle of
    // this test.
    makeSdk();
    std::optional<PosterWallSdk::RefreshOutcome> outcome;
    auto refreshing = [](PosterWallSdk* target, std::optional<PosterWallSdk::RefreshOutcome>* into) -> QCoro::Task<> {
        auto running = target->refreshLibrary();
        *into = co_await std::move(running);
    }(sdk.get(), &outcome);
    ASSERT_TRUE(waitUntil([this] { return library->checkScrapeCount() == 1; }));
    settleFor();
    const auto listed = requestsTo("getFilmList");
    // The refresh is suspended in its wait at this moment. When it resumes it must not touch the
    // controller, and it reports gone instead of reloading.
    sdk.reset();
    clock.advance(15000ms);
    ASSERT_TRUE(waitUntil([&outcome] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, PosterWallSdk::RefreshOutcome::gone);
    EXPECT_EQ(requestsTo("getFilmList"), listed);
}

// ---- the watching row's plays -----------------------------------------------------------------

TEST_F(PosterWallSdkTest, AFilmPlaysTheRowsFilmsFromTheClickedOne)
{
    PosterWallSdk& wall = makeSdk();
    await(wall.getWatchingRecordList());
    const auto& records = wall.watchingRecordList.values();
    const auto firstSeries = std::find_if(records.begin(), records.end(),
        [](const SdkFilmsDetailList& film) { return film.ftype() == 10; });
    ASSERT_NE(firstSeries, records.end());
    // The first film after a series.
    const auto clicked = std::find_if(firstSeries, records.end(),
        [](const SdkFilmsDetailList& film) { return film.ftype() != 10; });
    ASSERT_NE(clicked, records.end());
    // The position given is that in the row, while play->index counts films only: with one series
    // ahead of it, the film at row position 3 is at index 2.
    const auto play = await(wall.watchingPlayOf(static_cast<int>(clicked - records.begin())));
    ASSERT_TRUE(play.has_value());
    EXPECT_EQ(play->films.size(), 14) << "the series are left out";
    EXPECT_EQ(play->films.at(play->index).film()->name(), clicked->title());
    const SdkFilmsDetailList& made = *play->films.at(play->index).film();
    EXPECT_EQ(made.absolutePath(), clicked->absolutePath());
    EXPECT_EQ(made.playPos(), clicked->playPos());
    // The thumbnail is the file of the film's first poster, or empty when it has none.
    EXPECT_EQ(made.thumbnail(), clicked->poster().isEmpty() ? QString() : clicked->poster().first().file());
    EXPECT_FALSE(made.json().contains("title")) << "only the keys the player reads";
}

TEST_F(PosterWallSdkTest, ASeriesPlaysItsEpisodesFromTheWatchedOne)
{
    PosterWallSdk& wall = makeSdk();
    await(wall.getWatchingRecordList());
    const auto& records = wall.watchingRecordList.values();
    const auto series = std::find_if(records.begin(), records.end(),
        [](const SdkFilmsDetailList& film) { return film.ftype() == 10; });
    ASSERT_NE(series, records.end());
    // The row shows one merged entry per series, so the number of the watched episode has to be
    // found through the watching files; here it is episode 1.
    EXPECT_EQ(wall.watchingEpisodeOf(*series), 1);
    const auto play = await(wall.watchingPlayOf(static_cast<int>(series - records.begin())));
    ASSERT_TRUE(play.has_value());
    EXPECT_EQ(play->films.size(), 5) << "the episode without a number is left out";
    EXPECT_EQ(play->index, 0);
    EXPECT_EQ(play->films.at(0).film()->episode(), 1);
    EXPECT_FALSE(play->films.at(0).film()->oriUrl().isEmpty()) << "the series' poster for the episodes";
}

TEST_F(PosterWallSdkTest, UnequalListsFindTheEpisodeByIdAndASeriesWithoutEpisodesPlaysNothing)
{
    // This order applies to the first load only. The shape is changed before the second, and the
    // checks below read what the second load left.
    library->catalog().setDetailShape(MediaLibraryCatalog::DetailShape::reversed);
    PosterWallSdk& wall = makeSdk();
    await(wall.getWatchingRecordList());
    library->catalog().setDetailShape(MediaLibraryCatalog::DetailShape::shortByOne);
    await(wall.getWatchingRecordList());
    // With one detail fewer than files, the same position in both lists may mean different films,
    // so the lookup has to go by id.
    ASSERT_EQ(wall.watchingRecordList.size() + 1, wall.watchingFiles.size());
    for (const SdkFilmsDetailList& record : wall.watchingRecordList) {
        EXPECT_EQ(wall.watchingEpisodeOf(record), record.ftype() == 10 ? 1 : -1) << record.file_id();
    }
    // An id that appears in no watching file gives -1, the same answer as for a plain film.
    const SdkFilmsDetailList stranger(SdkObject::Json {{"file_id", 5}, {"ftype", 2}});
    EXPECT_EQ(wall.watchingEpisodeOf(stranger), -1);

    const auto& records = wall.watchingRecordList.values();
    const auto series = std::find_if(records.begin(), records.end(),
        [](const SdkFilmsDetailList& film) { return film.ftype() == 10; });
    ASSERT_NE(series, records.end());
    // A successful answer with no episodes in it: there is nothing to play, so the result is empty
    // rather than a list of length zero.
    device.misbehave(PathPattern::exact("/orvanas/moviewall/getPackInfo"),
        Misbehaviour {Misbehaviour::Kind::answer, {}, 0, 200, R"({"status":true,"msg":"","data":[]})", "application/json"});
    EXPECT_FALSE(await(wall.watchingPlayOf(static_cast<int>(series - records.begin()))).has_value());
}

// ---- pictures ----------------------------------------------------------------------------------

TEST_F(PosterWallSdkTest, PictureAddressesCarryTheSessionOnlyToTheDevice)
{
    PosterWallSdk& wall = makeSdk();
    await(wall.getRecentAddFileList());
    const SdkFilmsDetailList film = wall.recentAddFilmList.at(0);
    const QString poster = wall.getPosterUrl(film);
    EXPECT_TRUE(poster.startsWith(device.baseUrl() + QStringLiteral("/orvanas/fs/file/.moviewall/poster/")));
    EXPECT_TRUE(poster.contains(QStringLiteral("sid=") + device.options().sessionId));
    EXPECT_EQ(wall.getImageUrl(QString(), QStringLiteral("http://localhost/web.jpg")), QStringLiteral("http://localhost/web.jpg"));
    // A file path that climbs with ".." gives an empty address. It does not fall back to the web
    // address passed beside it.
    EXPECT_EQ(wall.getImageUrl(QStringLiteral("/a/../b.jpg"), QStringLiteral("x")), QString());
    // The first poster has only a web address and the second only a file. The first one's web
    // address is expected, so a later poster's file does not win over it.
    const SdkFilmsDetailList webOnly(SdkObject::Json {{"poster",
        {{{"file", ""}, {"oriUrl", "https://images.example/1.jpg"}}, {{"file", "/b.jpg"}, {"oriUrl", ""}}}}});
    EXPECT_EQ(wall.getPosterUrl(webOnly), QStringLiteral("https://images.example/1.jpg"));
    EXPECT_EQ(PosterWallSdk::getMarkImage(QStringLiteral("HDR")), QStringLiteral("poster/icon_mark_8k"));
}

TEST_F(PosterWallSdkTest, TheMetadataLeavesOutPictureStreams)
{
    PosterWallSdk& wall = makeSdk();
    // Loading is true from the start, before anything is asked, and only the finished request
    // turns it off.
    EXPECT_TRUE(wall.isMetaLoading.value());
    await(wall.getFilmMetaData(QStringLiteral("/Movies/a.mkv")));
    EXPECT_FALSE(wall.isMetaLoading.value());
    EXPECT_FALSE(wall.isMetaError.value());
    ASSERT_EQ(wall.videoStreams.size(), 1);
    EXPECT_EQ(wall.videoStreams.at(0).codec_name(), QStringLiteral("hevc"));
    EXPECT_EQ(wall.audioStreams.size(), 1);
    EXPECT_EQ(wall.metaFormat.value().format_name(), QStringLiteral("matroska,webm"));
}

} // namespace

// The sources' rows and the rules of adding and removing a source, against the fake device.
#include "tests/app/poster/poster_sources_support.h"

#include "app/pages/poster/scrape/event_delete_poster.h"
#include "app/pages/poster/scrape/poster_add_and_remove_source.h"
#include "app/pages/poster/scrape/poster_library_sources.h"
#include "app/pages/poster/scrape/poster_source_rules.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/model/strategy_model.h"

#include <QSignalSpy>

namespace {

using namespace poster_test;
using Rules = PosterSourceRules::Row;
using Json = nlohmann::ordered_json;
using AddOutcome = PosterAddAndRemoveSource::AddOutcome;
using RemoveOutcome = PosterAddAndRemoveSource::RemoveOutcome;

const nas_file_manager::Translations& texts()
{
    return nas_file_manager::t();
}

SdkScrapeListData sourceOf(Json record)
{
    return SdkScrapeListData(std::move(record));
}

// A local source with two different pairs of numbers, so that a row shows which pair it used:
// detail gives index 3 of 40, while the record itself gives 12 scraped of 40 videos. Tests erase
// or overwrite single keys to reach the edge cases.
Json baseSource(int status)
{
    return Json {{"task_id", 7}, {"name", "Movies"}, {"absolute_path", "/Movies"}, {"status", status},
        {"storage_type", "local"}, {"storage_user", ""}, {"video_count", 40}, {"scrape_count", 12},
        {"detail", {{"progress", 30}, {"currentFile", "/Movies/a.mkv"}, {"index", 3}, {"total", 40}}}};
}

TEST(PosterSourceRows, EveryStatusInBothLanguages)
{
    // Each pass builds its expected texts after the switch, since the translations are read from
    // the current locale.
    for (const bool chinese : {false, true}) {
        setLanguage(chinese);
        const auto& poster = texts().poster();
        struct Case {
            const char* what;
            Json record;
            QString count;
            QString status;
            QString second;
            bool bar;
            int progress;
        };
        // With both keys gone the count reads "0/0", but with only the total gone it reads "3/-1".
        // The two cases are kept apart because the fallback for a missing total depends on whether
        // the index is there.
        Json noCounts = baseSource(0);
        noCounts["detail"].erase("index");
        noCounts["detail"].erase("total");
        Json noTotal = baseSource(0);
        noTotal["detail"].erase("total");
        // Progress is limited to 0 through 100: -5 is shown as 0, and 500 further down is shown as
        // 100.
        Json below = baseSource(1);
        below["detail"]["progress"] = -5;
        Json above = baseSource(0);
        above["detail"]["progress"] = 500;
        // A scanning row without detail still has a bar, at 0, and its second line is the bare
        // label with no file name after it.
        Json noDetail = baseSource(1);
        noDetail.erase("detail");
        // A missing status must not fall back to 0, which would show the source as waiting. It
        // gives the same row as the unknown status 9: no status text, the location and no bar.
        Json missing = baseSource(2);
        missing.erase("status");
        // English labels end in ": ", Chinese ones in the full-width colon of their table.
        const QString scraping = chinese ? poster.scrapingInProgress() : QStringLiteral("Scraping in progress: ");
        const QString local = (chinese ? poster.localPath() : QStringLiteral("Local path: ")) + QStringLiteral("/Movies");
        // Status 0 counts from detail (3/40) and the others from the record (12/40). Only 0 and 1
        // show the bar; the rest report progress 0 although the record says 30, and put the
        // location on the second line. Statuses 2 and 3 share one text, while 4 has none.
        const Case cases[] = {
            {"waiting", baseSource(0), QStringLiteral("3/40"), poster.waiting(), poster.scanningLocalFiles(), true, 30},
            {"waiting without counts", noCounts, QStringLiteral("0/0"), poster.waiting(), poster.scanningLocalFiles(), true, 30},
            {"waiting without total", noTotal, QStringLiteral("3/-1"), poster.waiting(), poster.scanningLocalFiles(), true, 30},
            {"scanning", baseSource(1), QStringLiteral("12/40"), poster.scanningInProgress(),
                scraping + QStringLiteral("/Movies/a.mkv"), true, 30},
            {"progress below", below, QStringLiteral("12/40"), poster.scanningInProgress(),
                scraping + QStringLiteral("/Movies/a.mkv"), true, 0},
            {"progress above", above, QStringLiteral("3/40"), poster.waiting(), poster.scanningLocalFiles(), true, 100},
            {"no detail", noDetail, QStringLiteral("12/40"), poster.scanningInProgress(), scraping, true, 0},
            {"complete", baseSource(2), QStringLiteral("12/40"), poster.scanComplete(), local, false, 0},
            {"complete too", baseSource(3), QStringLiteral("12/40"), poster.scanComplete(), local, false, 0},
            {"four", baseSource(4), QStringLiteral("12/40"), QString(), local, false, 0},
            {"error", baseSource(5), QStringLiteral("12/40"), poster.error(), local, false, 0},
            {"missing status", missing, QStringLiteral("12/40"), QString(), local, false, 0},
            {"unknown status", baseSource(9), QStringLiteral("12/40"), QString(), local, false, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (chinese ? " (zh)" : " (en)"));
            const Rules row = PosterSourceRules::rowOf(sourceOf(c.record));
            EXPECT_EQ(row.count, c.count);
            EXPECT_EQ(row.statusText, c.status);
            EXPECT_EQ(row.secondLine, c.second);
            EXPECT_EQ(row.showsBar, c.bar);
            EXPECT_EQ(row.progress, c.progress);
        }

        // For a cloud source the second line names the account and the drive instead of the path.
        // Word order differs between the languages, so each sentence is spelled out in full rather
        // than joined from a shared label.
        Json cloud = baseSource(2);
        cloud["storage_type"] = "Mobile139";
        cloud["storage_user"] = "13800000000";
        const QString location = PosterSourceRules::rowOf(sourceOf(cloud)).secondLine;
        if (chinese) {
            EXPECT_EQ(location, QStringLiteral("来自13800000000的") + texts().cloud().mobileCloud());
        } else {
            EXPECT_EQ(location, QStringLiteral("13800000000 from ") + texts().cloud().mobileCloud());
        }
        cloud["status"] = 1;
        EXPECT_EQ(PosterSourceRules::rowOf(sourceOf(cloud)).secondLine, scraping + QStringLiteral("/Movies/a.mkv"))
            << "scanning shows the file, not the account";
    }
    // This test has no fixture whose TearDown would restore the language, so it does so itself.
    setLanguage(false);
}

TEST(PosterSourceRows, NamesAreCutAfterFiftyAndNeverInsideAPair)
{
    const QString fifty(50, QLatin1Char('a'));
    // Exactly fifty characters stay as they are; the fifty-first brings the cut and the dots. A
    // name of 10000 therefore ends up as 50 + 3 = 53.
    EXPECT_EQ(PosterSourceRules::shownName(fifty), fifty);
    EXPECT_EQ(PosterSourceRules::shownName(fifty + QLatin1Char('b')), fifty + QStringLiteral("..."));
    EXPECT_EQ(PosterSourceRules::shownName(QString(10000, QLatin1Char('x'))).size(), 53);
    // The emoji takes two UTF-16 units, at positions 49 and 50. A cut after fifty units would
    // leave half of it behind, so the name is cut one unit earlier, to 49 letters and the dots.
    const QString pair = QString(49, QLatin1Char('a')) + QString::fromUtf8("😀") + QStringLiteral("tail");
    EXPECT_EQ(PosterSourceRules::shownName(pair), QString(49, QLatin1Char('a')) + QStringLiteral("..."));
    // U+202E reverses the direction of the text after it and could disguise a name, so it is
    // written out visibly. Control characters such as the line break and the bell each become
    // U+FFFD, which keeps the row on one line.
    EXPECT_EQ(PosterSourceRules::shownName(QStringLiteral("a\u202Eb")), QStringLiteral("a<U+202E>b"));
    EXPECT_EQ(PosterSourceRules::shownName(QStringLiteral("a\nb\u0007")), QStringLiteral("a\uFFFDb\uFFFD"));
}

TEST(PosterSourceRows, ThePartnerFolderAndWhatLiesBelowIt)
{
    // The folder matches only as the whole first part of the path. "/m3u8x" merely shares its
    // leading letters, and "/Movies/m3u8" has the name at a deeper level, so neither counts.
    EXPECT_TRUE(PosterSourceRules::isPartnerFolder(QStringLiteral("/m3u8")));
    EXPECT_TRUE(PosterSourceRules::isPartnerFolder(QStringLiteral("/m3u8/films")));
    EXPECT_FALSE(PosterSourceRules::isPartnerFolder(QStringLiteral("/m3u8x")));
    EXPECT_FALSE(PosterSourceRules::isPartnerFolder(QStringLiteral("/Movies/m3u8")));
}

TEST(PosterSourceRows, TheChooserListsFoldersAndTheFourNames)
{
    struct Case {
        Json entry;
        bool listed;
    };
    const auto item = [](const char* name, bool file, bool system, bool usb) {
        return Json {{"file_name", name}, {"is_file", file}, {"is_sys_dir", system}, {"is_usb", usb}};
    };
    // Plain folders are listed, while files, system folders and USB entries are not. Four names
    // are listed whatever their flags say: vdata despite being a system folder, Usb_Copy despite
    // USB, 下载 even when marked as a file, and Download with two flags set. Names that are empty,
    // are dots, or contain a slash or a NUL are left out, as they could not stand for one child
    // folder. The NUL case gives its length explicitly because the literal would otherwise end
    // after "a".
    const Case cases[] = {
        {item("Films", false, false, false), true},
        {item("a.mkv", true, false, false), false},
        {item("System", false, true, false), false},
        {item("Disk", false, false, true), false},
        {item("vdata", false, true, false), true},
        {item("Usb_Copy", false, false, true), true},
        {item("下载", true, false, false), true},
        {item("Download", false, true, true), true},
        {item("", false, false, false), false},
        {item(".", false, false, false), false},
        {item("..", false, false, false), false},
        {item("a/b", false, false, false), false},
        {Json {{"file_name", std::string("a\0b", 3)}, {"is_file", false}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PosterSourceRules::isListedFolder(SdkFileItem(c.entry)), c.listed) << c.entry.dump();
    }
    // Joining at the root must not produce "//Films", and going up from the root stays at the
    // root, so repeated steps upwards never yield an empty path.
    EXPECT_EQ(PosterSourceRules::childPath(QStringLiteral("/"), QStringLiteral("Films")), QStringLiteral("/Films"));
    EXPECT_EQ(PosterSourceRules::childPath(QStringLiteral("/Films"), QStringLiteral("2024")), QStringLiteral("/Films/2024"));
    EXPECT_EQ(PosterSourceRules::parentPath(QStringLiteral("/Films/2024")), QStringLiteral("/Films"));
    EXPECT_EQ(PosterSourceRules::parentPath(QStringLiteral("/Films")), QStringLiteral("/"));
    EXPECT_EQ(PosterSourceRules::parentPath(QStringLiteral("/")), QStringLiteral("/"));
}

class PosterAddAndRemoveSourceTest : public PosterSourcesTest {
protected:
    // Needs sdk to be set first, since the flow is given that pointer. A second call replaces the
    // flow, which leaves earlier references dangling.
    PosterAddAndRemoveSource& makeFlow()
    {
        flow = std::make_unique<PosterAddAndRemoveSource>(PosterAddAndRemoveSource::Services {sdk});
        return *flow;
    }
    void releaseControllers() override { flow.reset(); }

    // Reads the flow's current folders in their listed order, so makeFlow must have run.
    QStringList listedNames() const
    {
        QStringList names;
        for (const SdkFileItem& entry : flow->folders) {
            names << entry.fileName();
        }
        return names;
    }

    std::unique_ptr<PosterAddAndRemoveSource> flow;
};

TEST_F(PosterAddAndRemoveSourceTest, TheChooserWalksDownAndUpAndAddsTheCurrentFolder)
{
    makeFolders({QStringLiteral("Films/2024"), QStringLiteral("Download")});
    QFile file(device.rootPath() + QStringLiteral("/Films/a.mkv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    makeSdk();
    PosterAddAndRemoveSource& chooser = makeFlow();
    await(chooser.getFileList());
    EXPECT_TRUE(listedNames().contains(QStringLiteral("Films")));
    EXPECT_TRUE(listedNames().contains(QStringLiteral("Download")));

    // Later checks compare against this count, so requests made during setup do not matter.
    const std::size_t adds = requestsTo("startScrape");
    const auto atRoot = await(chooser.addScrape());
    EXPECT_EQ(atRoot.outcome, AddOutcome::selectDirectory);
    EXPECT_EQ(requestsTo("startScrape"), adds) << "the root is never sent";
    EXPECT_TRUE(chooser.closeRequested()) << "an outside click at the root closes";

    await(chooser.openFolder(QStringLiteral("Films")));
    EXPECT_EQ(chooser.currentPath(), QStringLiteral("/Films"));
    EXPECT_EQ(listedNames(), QStringList {QStringLiteral("2024")}) << "files are not listed";
    await(chooser.openFolder(QStringLiteral("2024")));
    EXPECT_EQ(chooser.currentPath(), QStringLiteral("/Films/2024"));
    EXPECT_TRUE(chooser.folders.isEmpty());
    // The call does two things: it returns false so that the chooser stays open, and it starts
    // moving to the parent. The path changes at once but the folder list arrives later, hence the
    // wait below for both the end of loading and the expected names.
    EXPECT_FALSE(chooser.closeRequested()) << "an outside click below the root goes up";
    EXPECT_EQ(chooser.currentPath(), QStringLiteral("/Films"));
    ASSERT_TRUE(waitUntil([&] { return !chooser.isLoading.value() && listedNames() == QStringList {QStringLiteral("2024")}; }));
    // The name is rejected before it reaches the path; otherwise "/Films" would lead back to the
    // root.
    await(chooser.openFolder(QStringLiteral("..")));
    EXPECT_EQ(chooser.currentPath(), QStringLiteral("/Films")) << "unsafe names open nothing";

    // Both calls start before either is awaited, as with a double click. The second finds the
    // first still running and gives up as busy, so the device gets exactly one request.
    auto first = chooser.addScrape();
    auto second = chooser.addScrape();
    EXPECT_EQ(await(std::move(second)).outcome, AddOutcome::busy);
    EXPECT_EQ(await(std::move(first)).outcome, AddOutcome::added);
    EXPECT_EQ(requestsTo("startScrape"), adds + 1);
    // The reload may finish after addScrape has already returned its outcome, so the list is
    // polled for the new source with status 0.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(sdk->scrapeList.begin(), sdk->scrapeList.end(),
            [](const SdkScrapeListData& s) { return s.absolute_path() == QLatin1String("/Films") && s.status() == 0; });
    })) << "the sources reload with the new one waiting";
    EXPECT_TRUE(sdk->isPolling());

    // The folder is a source by now, so the device turns it down, and the outcome carries a
    // message to show to the user.
    const auto again = await(chooser.addScrape());
    EXPECT_EQ(again.outcome, AddOutcome::refused);
    EXPECT_FALSE(again.message.isEmpty());

    await(chooser.goBack());
    EXPECT_EQ(chooser.currentPath(), QStringLiteral("/"));
    await(chooser.openFolder(QStringLiteral("Films")));
    chooser.chooserClosed();
    EXPECT_EQ(sdk->currentPath, QStringLiteral("/")) << "a closed chooser opens again at the root";
}

TEST_F(PosterAddAndRemoveSourceTest, TheDevicesLanguageGoesWithTheFolderEvenBeforeTheSwitchesWereRead)
{
    makeFolders({QStringLiteral("Films")});
    // The SDK is built by hand with its own strategy model, and nothing reads the switches before
    // the add. The flow therefore has to fetch them itself before it can send a language.
    PosterWallSdk::Services withSwitches = services();
    withSwitches.strategy = std::make_shared<StrategyModel>();
    sdk = std::make_shared<PosterWallSdk>(withSwitches);
    PosterAddAndRemoveSource& chooser = makeFlow();
    await(chooser.openFolder(QStringLiteral("Films")));
    ASSERT_EQ(await(chooser.addScrape()).outcome, AddOutcome::added);
    std::string language;
    // The language is taken from the recorded request body, so the check covers what the device
    // really received. If there were several adds, the last one would count.
    for (const RecordedRequest& request : device.requests()) {
        if (request.path == "/orvanas/moviewall/startScrape") {
            language = Json::parse(request.body).value("language", std::string());
        }
    }
    EXPECT_EQ(language, "EN") << "the device's switches say EN; unread switches would have said CN";
}

TEST_F(PosterAddAndRemoveSourceTest, TheChooserPagesOnInStepsOfTwoHundred)
{
    QStringList many;
    for (int i = 0; i < 250; ++i) {
        // The number is padded to three digits, from folder-000 to folder-249, so that each name
        // is distinct and sorts in numeric order.
        many << QStringLiteral("Big/folder-%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    makeFolders(many);
    makeSdk();
    PosterAddAndRemoveSource& chooser = makeFlow();
    await(chooser.openFolder(QStringLiteral("Big")));
    // The 250 folders arrive as 200 and then 50, after which hasMore turns false. A further
    // loadMore must leave the list alone rather than append the last page again.
    EXPECT_EQ(chooser.folders.size(), 200);
    EXPECT_TRUE(chooser.hasMore());
    await(chooser.loadMore());
    EXPECT_EQ(chooser.folders.size(), 250);
    EXPECT_FALSE(chooser.hasMore());
    await(chooser.loadMore());
    EXPECT_EQ(chooser.folders.size(), 250);
}

TEST_F(PosterAddAndRemoveSourceTest, RemovalKeepsThePartnersFolderAndFailuresKeepTheRow)
{
    Json list = library->catalog().scrapeList();
    list.push_back(Json {{"task_id", 40}, {"name", "films"}, {"absolute_path", "/m3u8/films"}, {"status", 2},
        {"storage_type", "local"}, {"storage_user", ""}, {"video_count", 1}, {"scrape_count", 1}, {"detail", Json::object()}});
    // The extra source has to be in the catalog before getScrapeList runs, or the wall would not
    // know it.
    library->catalog().setSources(list);
    PosterWallSdk& wall = makeSdk();
    await(wall.getScrapeList());
    PosterAddAndRemoveSource& remover = makeFlow();
    // Returns a copy, so the record can still be passed to removeSource after the wall's list has
    // changed. An empty result means that the row is gone.
    const auto find = [&](const char* path) {
        for (const SdkScrapeListData& source : wall.scrapeList) {
            if (source.absolute_path() == QLatin1String(path)) {
                return std::optional<SdkScrapeListData>(source);
            }
        }
        return std::optional<SdkScrapeListData>();
    };
    int deleted = 0;
    // Counts the announcements of a removal. The subscription is declared after the counter it
    // refers to, and so is destroyed before it.
    const auto subscription = NasEventBus::on<EventDeletePoster>([&](const EventDeletePoster&) { ++deleted; });

    const auto partner = find("/m3u8/films");
    ASSERT_TRUE(partner);
    EXPECT_EQ(PosterAddAndRemoveSource::removalAskOf(*partner), PosterAddAndRemoveSource::RemovalAsk::partnerNotice);
    // The refusal comes before any request, so the folder stays protected even if a caller skips
    // the notice.
    EXPECT_EQ(await(remover.removeSource(*partner)), RemoveOutcome::protectedFolder);
    EXPECT_EQ(requestsTo("removeScrape"), 0U);

    const auto lookalike = find("/m3u8x");
    ASSERT_TRUE(lookalike);
    EXPECT_EQ(PosterAddAndRemoveSource::removalAskOf(*lookalike), PosterAddAndRemoveSource::RemovalAsk::confirm);

    // The answer has HTTP status 200 and reports the failure only in its body, so a check of the
    // HTTP status alone would take it for a success and drop the row.
    device.misbehave(PathPattern::exact("/orvanas/moviewall/removeScrape"),
        Misbehaviour {Misbehaviour::Kind::answer, {}, 0, 200, R"({"status":false,"msg":"MSG_X","data":{}})", "application/json"});
    EXPECT_EQ(await(remover.removeSource(*lookalike)), RemoveOutcome::failed);
    EXPECT_TRUE(find("/m3u8x")) << "a failed removal keeps the row";
    EXPECT_EQ(deleted, 0);
    device.behave();

    // The same record is tried again once the device behaves normally, which shows that a failure
    // does not block a later attempt.
    EXPECT_EQ(await(remover.removeSource(*lookalike)), RemoveOutcome::removed);
    EXPECT_FALSE(find("/m3u8x")) << "gone at once";
    EXPECT_EQ(deleted, 1);
    // The wall's list could have been changed locally alone, so the device's own list is checked
    // too, including that another source is still there.
    const auto still = deviceSources();
    EXPECT_TRUE(std::none_of(still.begin(), still.end(), [](const SdkScrapeListData& s) { return s.absolute_path() == QLatin1String("/m3u8x"); }));
    EXPECT_TRUE(std::any_of(still.begin(), still.end(), [](const SdkScrapeListData& s) { return s.absolute_path() == QLatin1String("/Movies"); }));

    // Without a task id there is nothing to name in the request, so the flow stops before sending
    // one. The total of 2 is the failed attempt plus the successful one; the protected folder and
    // this record add none.
    Json noTask = baseSource(2);
    noTask.erase("task_id");
    EXPECT_EQ(await(remover.removeSource(sourceOf(noTask))), RemoveOutcome::noTask);
    EXPECT_EQ(requestsTo("removeScrape"), 2U);
}

TEST_F(PosterAddAndRemoveSourceTest, ACloudDrivesRemoverTakesOnlyItsKind)
{
    makeSdk();
    // The remover is given a function instead of the SDK itself, so it can ask for the library
    // that is open when a removal runs.
    const auto remove = PosterLibrarySources::remover([this] { return sdk; });
    EXPECT_TRUE(await(remove(QStringLiteral("Mobile139"))));
    const auto left = deviceSources();
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const SdkScrapeListData& s) { return s.storageType() == QLatin1String("Mobile139"); }));
    // The five sources that remain show that the storage type decides what goes. The repeated call
    // finds no match and still reports success, so unbinding a drive without sources does not
    // fail.
    EXPECT_EQ(left.size(), 5);
    EXPECT_TRUE(await(remove(QStringLiteral("Mobile139")))) << "none left: nothing to do";
}

TEST_F(PosterAddAndRemoveSourceTest, ACloudDrivesSourcesGoEvenWithoutTheLibraryOpen)
{
    makeSdk();
    // The function returns null here, as when no library is open. The sources must still leave the
    // device's list, so the remover cannot depend on the wall's SDK, and the result has to match
    // the previous test: success, with five left.
    const auto remove = PosterLibrarySources::remover([] { return std::shared_ptr<PosterWallSdk>(); });
    EXPECT_TRUE(await(remove(QStringLiteral("Mobile139"))));
    const auto left = deviceSources();
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const SdkScrapeListData& s) { return s.storageType() == QLatin1String("Mobile139"); }));
    EXPECT_EQ(left.size(), 5) << "the others stay";
}

} // namespace

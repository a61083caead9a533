// Media-library sources on the fake device: a served folder added, waited for, scanned and
// completed on the device's clock, its videos then in the film list; removal by task id; the
// feature switches kept as written; the 139 account's answers in each state.
#include "tests/support/fake_device_tests/device_client.h"

#include "tests/support/fake_device/media_library_endpoints.h"
#include "tests/support/fake_device/media_sources_endpoints.h"
#include "tests/support/fake_device/pan_endpoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// The helpers speak to the device over HTTP as a client would, while the endpoint objects give the
// tests direct control of its clock and stored state.
class FakeMediaSources : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device.start()); }

    // The HTTP status is not looked at; success or refusal is read from "status" in the JSON. A
    // null value means that no answer came at all.
    Json call(const std::string& path, const Json& body)
    {
        auto client = clientFor(device);
        const auto answer = client.Post(withSession(device, "/orvanas" + path), body.dump(), "application/json");
        return answer ? jsonOf(answer->body) : Json();
    }
    Json get(const std::string& path)
    {
        auto client = clientFor(device);
        const auto answer = client.Get(withSession(device, "/orvanas" + path));
        return answer ? jsonOf(answer->body) : Json();
    }
    // Fetches the list anew on each call, so a test sees the state after its latest advance. Null
    // means that no source has this path, which the removal test relies on.
    Json sourceAt(const std::string& path)
    {
        const Json listed = get("/moviewall/getScrapeList");
        for (const Json& source : listed["data"]) {
            if (source["absolute_path"] == path) {
                return source;
            }
        }
        return Json();
    }

    // The listing of matched films, as the library's "recently added" row asks for it.
    Json matchedFilms()
    {
        return call("/moviewall/getFilmList", Json {{"page", 0}, {"size", 100}, {"status", 2}})["data"];
    }
    // Keeps the order of the listing, which the newest-first check depends on.
    static std::vector<std::string> pathsOf(const Json& listing)
    {
        std::vector<std::string> paths;
        for (const Json& film : listing["files"]) {
            paths.push_back(film["absolute_path"].get<std::string>());
        }
        return paths;
    }
    // Creates empty files, with their parent folders. A failed ASSERT leaves this helper but not
    // the test that called it.
    void makeFiles(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const QString path = device.rootPath() + QLatin1Char('/') + QLatin1String(name);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    FakeDevice device;
    MediaLibraryEndpoints library {device, 0};
    // Must come after the library, whose catalog it shares: that is how a source added through one
    // set of endpoints puts films into the list served by the other.
    MediaSourcesEndpoints sources {device, library.sharedCatalog()};
};

TEST_F(FakeMediaSources, AServedFolderWaitsScansAndCompletes)
{
    ASSERT_TRUE(QDir(device.rootPath()).mkpath(QStringLiteral("Films/2024")));
    // The text file is there to be passed over: three files are made, but the source must count
    // two videos.
    for (const char* name : {"Films/a.mkv", "Films/2024/b.mp4", "Films/notes.txt"}) {
        QFile file(device.rootPath() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Puts the sources already in the catalog at 2, the status a finished scan shows below, before
    // the new one is added.
    library.catalog().setAllSourcesStatus(2);
    const Json added = call("/moviewall/startScrape",
        Json {{"absolute_path", "/Films"}, {"storage_type", "local"}, {"force", 0}, {"language", "EN"}});
    ASSERT_EQ(added["status"], true) << added.dump();
    Json source = sourceAt("/Films");
    // The status runs from 0 for waiting through 1 for scanning to 2 for completed.
    EXPECT_EQ(source["status"], 0);
    EXPECT_EQ(source["name"], "Films");
    EXPECT_EQ(source["video_count"], 2);
    EXPECT_EQ(source["task_id"], added["data"]["task_id"]);

    // Time is moved by hand, so nothing really waits. One second ends the waiting and ten more end
    // the scan, eleven in total.
    library.advance(1s);
    EXPECT_EQ(sourceAt("/Films")["status"], 1);
    library.advance(10s);
    EXPECT_EQ(sourceAt("/Films")["status"], 2);

    // Adding a folder that is already a source is refused with its own message, even after its
    // scan has completed.
    EXPECT_EQ(call("/moviewall/startScrape", Json {{"absolute_path", "/Films"}, {"storage_type", "local"}, {"language", "EN"}})["msg"],
        "MSG_ALREADY_EXIST");
    // The root itself, a folder that does not exist, a path climbing out of the served root, and a
    // file instead of a folder.
    for (const char* refused : {"/", "/Nowhere", "/../etc", "/Films/a.mkv"}) {
        EXPECT_EQ(call("/moviewall/startScrape", Json {{"absolute_path", refused}, {"storage_type", "local"}, {"language", "EN"}})["status"],
            false) << refused;
    }
    EXPECT_EQ(call("/moviewall/startScrape", Json {{"absolute_path", "/Films/2024"}, {"storage_type", "local"}, {"language", "FR"}})["status"],
        false) << "only CN and EN";
}

TEST_F(FakeMediaSources, ACompletedScanAddsTheFolderVideosToTheFilmList)
{
    // The readme makes /Empty a real folder that holds no video.
    makeFiles({"Films/a.mkv", "Films/2024/b.mp4", "Films/notes.txt", "Empty/readme.txt"});
    library.catalog().setAllSourcesStatus(2);
    // Later totals are compared with this one, so the test does not depend on what the library
    // holds at the start.
    const auto before = matchedFilms()["tcount"].get<std::int64_t>();
    const Json added = call("/moviewall/startScrape",
        Json {{"absolute_path", "/Films"}, {"storage_type", "local"}, {"force", 0}, {"language", "EN"}});
    ASSERT_EQ(added["status"], true) << added.dump();

    library.advance(1s); // waiting -> scanning
    EXPECT_EQ(matchedFilms()["tcount"], before) << "nothing before the scan completes";
    // Five of the ten scanning seconds have passed, so one of the two videos is counted: 2 * 5 /
    // 10 = 1.
    library.advance(5s);
    const Json halfway = sourceAt("/Films");
    EXPECT_EQ(halfway["status"], 1);
    EXPECT_EQ(halfway["scrape_count"], 1) << "counted against the folder's own two videos";
    EXPECT_EQ(halfway["video_count"], 2);
    EXPECT_EQ(halfway["detail"]["index"], 1);
    library.advance(5s);
    ASSERT_EQ(sourceAt("/Films")["status"], 2);
    EXPECT_EQ(sourceAt("/Films")["scrape_count"], 2);

    const Json listing = matchedFilms();
    EXPECT_EQ(listing["tcount"], before + 2);
    const std::vector<std::string> paths = pathsOf(listing);
    // Needed before the iterator arithmetic below, which would run past the end of a shorter list.
    ASSERT_GE(paths.size(), 2U);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 2),
        (std::vector<std::string> {"/Films/a.mkv", "/Films/2024/b.mp4"})) << "newest first";
    // The first entry is the newest, /Films/a.mkv, so the title expected is its file name without
    // the extension.
    const Json detail = call("/moviewall/getFilmsDetail", Json {{"file_idL", Json::array({listing["files"][0]["file_id"]})}});
    ASSERT_EQ(detail["data"].size(), 1U) << detail.dump();
    EXPECT_EQ(detail["data"][0]["title"], "a");
    EXPECT_EQ(detail["data"][0]["storage_type"], "local");

    // An empty folder reads 0/0 at every step.
    ASSERT_EQ(call("/moviewall/startScrape", Json {{"absolute_path", "/Empty"}, {"storage_type", "local"}, {"language", "EN"}})["status"], true);
    // Checks seconds 0 to 11 and ends at 12, which takes the folder through waiting and scanning
    // to completion, so zero videos must be handled in every state.
    for (int second = 0; second < 12; ++second) {
        const Json empty = sourceAt("/Empty");
        EXPECT_EQ(empty["scrape_count"], 0) << second;
        EXPECT_EQ(empty["video_count"], 0) << second;
        EXPECT_EQ(empty["detail"]["index"], 0) << second;
        library.advance(1s);
    }
    EXPECT_EQ(sourceAt("/Empty")["status"], 2);

    // Asks for another scan, then moves the clock far beyond the eleven seconds the first one
    // took, so that a film added twice would show in the total.
    library.catalog().checkScrape();
    library.advance(200s);
    EXPECT_EQ(sourceAt("/Films")["status"], 2);
    EXPECT_EQ(matchedFilms()["tcount"], before + 2) << "a scan again adds nothing twice";

    // The id is the one startScrape returned. /Empty remains a source but brought no films, so the
    // total falls back to its starting value.
    EXPECT_EQ(call("/moviewall/removeScrape", Json {{"task_idL", Json::array({added["data"]["task_id"]})}})["status"], true);
    EXPECT_EQ(matchedFilms()["tcount"], before) << "removal takes the source's films out";
}

TEST_F(FakeMediaSources, ACloudFolderAddsItsVideosOnTheCloud)
{
    // A cloud folder is given by its id on the drive, so the request has to supply the name to
    // show; that name also begins the names of its videos.
    ASSERT_EQ(call("/moviewall/startScrape", Json {{"absolute_path", "m-lib-002"}, {"storage_type", "Mobile139"},
                                                 {"storage_user", PanEndpoints::mobileAccountNumber}, {"name", "Season 002"},
                                                 {"language", "CN"}})["status"],
        true);
    // One second more than the eleven a scan takes.
    library.advance(12s);
    ASSERT_EQ(sourceAt("m-lib-002")["status"], 2);
    const Json listing = matchedFilms();
    // The total is exact here, with no starting count taken off, so index 11 is the last entry,
    // which must be the folder's first episode.
    ASSERT_EQ(listing["tcount"], 12);
    const Json detail = call("/moviewall/getFilmsDetail", Json {{"file_idL", Json::array({listing["files"][11]["file_id"]})}});
    ASSERT_EQ(detail["data"].size(), 1U);
    EXPECT_EQ(detail["data"][0]["storage_type"], "Mobile139");
    EXPECT_EQ(detail["data"][0]["fs_id"], "m-lib-002-video-01");
    EXPECT_EQ(detail["data"][0]["name"], "Season 002 E01.mp4");
}

// One state of the 139 account with the message that each of two calls must give in it.
struct CloudAccountCase {
    const char* name;
    PanAccount account;
    const char* userInfoMsg; // "" : success
    // Empty means success here too.
    const char* fileInfoMsg;
};

class FakeCloudAccount : public FakeMediaSources, public ::testing::WithParamInterface<CloudAccountCase> {};

TEST_P(FakeCloudAccount, AnswersAsTheAccountStands)
{
    PanEndpoints pan {device};
    MediaSourcesEndpoints::addCloudFilmAddresses(device, pan);
    pan.setAccount(PanEndpoints::mobile139, GetParam().account);
    const Json user = get("/pan/getUserInfo?panType=Mobile139");
    const Json file = call("/pan/getFileInfo?panType=Mobile139", Json {{"fs_id", "m-lib-002-video-01"}});
    const std::string userMsg = GetParam().userInfoMsg;
    const std::string fileMsg = GetParam().fileInfoMsg;
    // An empty expected message stands for success, so one comparison covers both the good and the
    // refused cases.
    EXPECT_EQ(user["status"], userMsg.empty()) << user.dump();
    EXPECT_EQ(file["status"], fileMsg.empty()) << file.dump();
    if (userMsg.empty()) {
        EXPECT_EQ(user["data"]["msisdn"], PanEndpoints::mobileAccountNumber);
        // The address must lead back to the fake device itself, with the file's id at the end.
        EXPECT_EQ(file["data"]["presentURL"],
            device.baseUrl().toStdString() + MediaSourcesEndpoints::cloudFilmPath + "m-lib-002-video-01");
    } else {
        EXPECT_EQ(user["msg"], userMsg);
        EXPECT_EQ(file["msg"], fileMsg);
    }
    // Both drives are now set to expired, yet the Baidu one must still answer with success.
    if (GetParam().account == PanAccount::expired) {
        pan.setAccount(PanEndpoints::baidu, PanAccount::expired);
        EXPECT_EQ(get("/pan/getUserInfo?panType=Baidu")["status"], true) << "the other drive keeps its answer";
    }
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(States, FakeCloudAccount,
    ::testing::Values(CloudAccountCase {"Unbound", PanAccount::unbound, "MSG_PAN_NEED_LOGIN", "MSG_PAN_NEED_LOGIN"},
        CloudAccountCase {"Bound", PanAccount::bound, "", ""},
        CloudAccountCase {"Expired", PanAccount::expired, "INVALID_THIRD_PARTY_ACCESS", "INVALID_THIRD_PARTY_ACCESS"}),
    [](const ::testing::TestParamInfo<CloudAccountCase>& param) { return std::string(param.param.name); });

TEST_F(FakeMediaSources, RemovalTakesOnlyTheGivenTasks)
{
    // Coming back to this size at the end shows that no other source was removed.
    const auto before = get("/moviewall/getScrapeList")["data"].size();
    ASSERT_EQ(call("/moviewall/startScrape", Json {{"absolute_path", "m-lib-001"}, {"storage_type", "Mobile139"},
                                                 {"storage_user", PanEndpoints::mobileAccountNumber}, {"name", "Season 001"},
                                                 {"language", "CN"}})["status"],
        true);
    const Json cloud = sourceAt("m-lib-001");
    EXPECT_EQ(cloud["storage_type"], "Mobile139");
    EXPECT_EQ(cloud["storage_user"], PanEndpoints::mobileAccountNumber);
    // The extra id 999 must neither make the call fail nor take another source away.
    EXPECT_EQ(call("/moviewall/removeScrape", Json {{"task_idL", Json::array({cloud["task_id"], 999})}})["status"], true);
    EXPECT_TRUE(sourceAt("m-lib-001").is_null());
    EXPECT_EQ(get("/moviewall/getScrapeList")["data"].size(), before);
    // An empty list is refused, so it cannot be taken to mean every source.
    EXPECT_EQ(call("/moviewall/removeScrape", Json {{"task_idL", Json::array()}})["status"], false);
}

TEST_F(FakeMediaSources, TheSwitchesKeepWhatWasWritten)
{
    // The whole object is read, changed in one field and written back. Comparing it in full
    // afterwards shows that the modules left alone survive the write.
    Json modules = get("/strategy/getStrategy")["data"]["strategyObj_svr"]["nasModuleStrategy"];
    ASSERT_EQ(modules["moviewall"]["language"], "EN");
    modules["moviewall"]["language"] = "CN";
    const Json body {{"desc", "x"}, {"nasModuleStrategy", modules}, {"strategyId", 1}};
    ASSERT_EQ(call("/strategy/setNasStrategy", body)["status"], true);
    EXPECT_EQ(get("/strategy/getStrategy")["data"]["strategyObj_svr"]["nasModuleStrategy"], modules);
    // The recorded request keeps the fields beside the modules as well, such as "desc" and
    // "strategyId".
    EXPECT_EQ(sources.lastStrategyWrite(), body);

    sources.refuseStrategyWrites(true);
    modules["moviewall"]["language"] = "EN";
    EXPECT_EQ(call("/strategy/setNasStrategy", Json {{"nasModuleStrategy", modules}})["msg"], "MSG_PERMISSION_ERR");
    // Still the value of the earlier write: a refused one must leave the stored switches as they
    // were.
    EXPECT_EQ(get("/strategy/getStrategy")["data"]["strategyObj_svr"]["nasModuleStrategy"]["moviewall"]["language"], "CN");
}

TEST_F(FakeMediaSources, TheCloudLibraryFolderPagesItsFolders)
{
    PanEndpoints pan {device};
    pan.setAccount(PanEndpoints::mobile139, PanAccount::bound);
    int folders = 0;
    std::size_t entries = 0;
    // At 100 a page, 260 entries need three pages. The fourth request goes past the end: it must
    // still succeed, and an entry repeated there would push the total over 260.
    for (int page = 0; page < 4; ++page) {
        const Json answer = call("/pan/getDirList?panType=Mobile139", Json {{"page", page}, {"size", 100}, {"dir", "m-library"}});
        ASSERT_EQ(answer["status"], true);
        const Json& list = answer["data"]["list"];
        for (const Json& entry : list) {
            // An entry without the flag counts as a file; 250 folders out of 260 entries leave ten
            // of those.
            folders += entry.value("isDir", false) ? 1 : 0;
            ++entries;
        }
    }
    EXPECT_EQ(folders, 250);
    EXPECT_EQ(entries, 260U);
}

} // namespace

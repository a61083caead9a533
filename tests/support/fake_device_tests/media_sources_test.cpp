// Media-library sources on the fake device: a served folder added, waited for, scanned and
// completed on the device's clock; removal by task id; the feature switches kept as written.
#include "tests/support/fake_device_tests/device_client.h"

#include "tests/support/fake_device/media_library_endpoints.h"
#include "tests/support/fake_device/media_sources_endpoints.h"
#include "tests/support/fake_device/pan_endpoints.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class FakeMediaSources : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device.start()); }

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

    FakeDevice device;
    MediaLibraryEndpoints library {device, 0};
    MediaSourcesEndpoints sources {device, library.sharedCatalog()};
};

TEST_F(FakeMediaSources, AServedFolderWaitsScansAndCompletes)
{
    ASSERT_TRUE(QDir(device.rootPath()).mkpath(QStringLiteral("Films/2024")));
    for (const char* name : {"Films/a.mkv", "Films/2024/b.mp4", "Films/notes.txt"}) {
        QFile file(device.rootPath() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    library.catalog().setAllSourcesStatus(2);
    const Json added = call("/moviewall/startScrape",
        Json {{"absolute_path", "/Films"}, {"storage_type", "local"}, {"force", 0}, {"language", "EN"}});
    ASSERT_EQ(added["status"], true) << added.dump();
    Json source = sourceAt("/Films");
    EXPECT_EQ(source["status"], 0);
    EXPECT_EQ(source["name"], "Films");
    EXPECT_EQ(source["video_count"], 2);
    EXPECT_EQ(source["task_id"], added["data"]["task_id"]);

    library.advance(1s);
    EXPECT_EQ(sourceAt("/Films")["status"], 1);
    library.advance(10s);
    EXPECT_EQ(sourceAt("/Films")["status"], 2);

    EXPECT_EQ(call("/moviewall/startScrape", Json {{"absolute_path", "/Films"}, {"storage_type", "local"}, {"language", "EN"}})["msg"],
        "MSG_ALREADY_EXIST");
    for (const char* refused : {"/", "/Nowhere", "/../etc", "/Films/a.mkv"}) {
        EXPECT_EQ(call("/moviewall/startScrape", Json {{"absolute_path", refused}, {"storage_type", "local"}, {"language", "EN"}})["status"],
            false) << refused;
    }
    EXPECT_EQ(call("/moviewall/startScrape", Json {{"absolute_path", "/Films/2024"}, {"storage_type", "local"}, {"language", "FR"}})["status"],
        false) << "only CN and EN";
}

TEST_F(FakeMediaSources, RemovalTakesOnlyTheGivenTasks)
{
    const auto before = get("/moviewall/getScrapeList")["data"].size();
    ASSERT_EQ(call("/moviewall/startScrape", Json {{"absolute_path", "m-lib-001"}, {"storage_type", "Mobile139"},
                                                 {"storage_user", PanEndpoints::mobileAccountNumber}, {"name", "Season 001"},
                                                 {"language", "CN"}})["status"],
        true);
    const Json cloud = sourceAt("m-lib-001");
    EXPECT_EQ(cloud["storage_type"], "Mobile139");
    EXPECT_EQ(cloud["storage_user"], PanEndpoints::mobileAccountNumber);
    EXPECT_EQ(call("/moviewall/removeScrape", Json {{"task_idL", Json::array({cloud["task_id"], 999})}})["status"], true);
    EXPECT_TRUE(sourceAt("m-lib-001").is_null());
    EXPECT_EQ(get("/moviewall/getScrapeList")["data"].size(), before);
    EXPECT_EQ(call("/moviewall/removeScrape", Json {{"task_idL", Json::array()}})["status"], false);
}

TEST_F(FakeMediaSources, TheSwitchesKeepWhatWasWritten)
{
    Json modules = get("/strategy/getStrategy")["data"]["strategyObj_svr"]["nasModuleStrategy"];
    ASSERT_EQ(modules["moviewall"]["language"], "EN");
    modules["moviewall"]["language"] = "CN";
    const Json body {{"desc", "x"}, {"nasModuleStrategy", modules}, {"strategyId", 1}};
    ASSERT_EQ(call("/strategy/setNasStrategy", body)["status"], true);
    EXPECT_EQ(get("/strategy/getStrategy")["data"]["strategyObj_svr"]["nasModuleStrategy"], modules);
    EXPECT_EQ(sources.lastStrategyWrite(), body);

    sources.refuseStrategyWrites(true);
    modules["moviewall"]["language"] = "EN";
    EXPECT_EQ(call("/strategy/setNasStrategy", Json {{"nasModuleStrategy", modules}})["msg"], "MSG_PERMISSION_ERR");
    EXPECT_EQ(get("/strategy/getStrategy")["data"]["strategyObj_svr"]["nasModuleStrategy"]["moviewall"]["language"], "CN");
}

TEST_F(FakeMediaSources, TheCloudLibraryFolderPagesItsFolders)
{
    PanEndpoints pan {device};
    pan.setAccount(PanEndpoints::mobile139, PanAccount::bound);
    int folders = 0;
    std::size_t entries = 0;
    for (int page = 0; page < 4; ++page) {
        const Json answer = call("/pan/getDirList?panType=Mobile139", Json {{"page", page}, {"size", 100}, {"dir", "m-library"}});
        ASSERT_EQ(answer["status"], true);
        const Json& list = answer["data"]["list"];
        for (const Json& entry : list) {
            folders += entry.value("isDir", false) ? 1 : 0;
            ++entries;
        }
    }
    EXPECT_EQ(folders, 250);
    EXPECT_EQ(entries, 260U);
}

} // namespace

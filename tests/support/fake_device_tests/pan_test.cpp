// The fake device's cloud-drive service: sign-in through its own page, folders, import tasks on
// the device's clock, counters and switches.
#include "tests/support/fake_device_tests/device_client.h"

#include "tests/support/fake_device/pan_endpoints.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Each test gets its own device and cloud service. Tests reach the service through the HTTP
// helpers below, and set accounts, limits and switches directly on pan where a request would only
// be a detour.
class FakePan : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.start());
        // From here device time moves by advance(), so a test can look at imports while they are
        // still active and then finish them without waiting.
        device.storage().clock().takeOver();
    }

    // An unanswered request gives a null Json. Indexing that temporary with a key yields null
    // again, so a comparison with the expected text fails instead of crashing the test.
    Json get(const std::string& target)
    {
        auto client = clientFor(device);
        const auto answer = client.Get(withSession(device, "/orvanas/pan/" + target));
        return answer ? jsonOf(answer->body) : Json();
    }
    Json post(const std::string& target, const Json& body)
    {
        auto client = clientFor(device);
        const auto answer = client.Post(withSession(device, "/orvanas/pan/" + target), body.dump(), "application/json");
        return answer ? jsonOf(answer->body) : Json();
    }
    // Asks for the first page of 100, which is enough for the handful of tasks these tests create.
    Json tasks(const std::string& status, const std::string& panType = "Baidu")
    {
        return get("getTaskList?status=" + status + "&panType=" + panType + "&size=100&page=0")["data"]["list"];
    }
    // ASSERT_EQ returns from the function it stands in, so this helper must return void, and its
    // failure does not by itself stop the calling test.
    void importInto(const std::string& dst, const std::vector<std::string>& ids, const std::string& panType = "Baidu")
    {
        Json entries = Json::array();
        for (const auto& id : ids) {
            // The double braces make an object, {"fs_id": id}, one per chosen entry.
            entries.push_back(Json {{"fs_id", id}});
        }
        ASSERT_EQ(post("createDownloadTask?panType=" + panType, Json {{"dst_dir", dst}, {"pathInfoL", entries}})["status"], true);
    }

    FakeDevice device;
    // Declared after device because it is built on it. It is therefore in place before SetUp()
    // starts the server, and it is destroyed first.
    PanEndpoints pan {device};
};

TEST_F(FakePan, BindsOnceWithTheTokenOfItsOwnSignInPage)
{
    EXPECT_EQ(get("getUserInfo?panType=Baidu")["msg"], "MSG_PAN_NEED_LOGIN");
    const Json login = get("getLoginUrl?panType=Baidu");
    const std::string url = login["data"]["LoginUrl"];
    // rfind with position 0 can only match at the very start, so 0 means "begins with" and npos
    // means it does not.
    ASSERT_EQ(url.rfind(device.baseUrl().toStdString() + "/pan-sign-in?state=", 0), 0U) << url;

    auto client = clientFor(device);
    // The client already points at the device, so the base is cut off and the request gets just
    // "/pan-sign-in?state=...".
    const auto page = client.Get(url.substr(device.baseUrl().size()));
    ASSERT_TRUE(page);
    const std::string link = pan.latestCallbackLink();
    // The 6 is the length of "state=". The value must come back in the callback link, which ties
    // the link to this one sign-in.
    const std::string state = url.substr(url.find("state=") + 6);
    EXPECT_EQ(link.rfind("tarveloobrix://cloud/callback#access_token=", 0), 0U);
    EXPECT_NE(link.find("&state=" + state), std::string::npos);
    EXPECT_NE(page->body.find("#access_token="), std::string::npos);
    // Takes what lies between the first '=' and the first '&': "...#access_token=T&state=S" gives
    // T. The prefix check above makes sure that the first '=' is the one after access_token.
    const std::string token = link.substr(link.find('=') + 1, link.find('&') - link.find('=') - 1);

    // The made-up token goes first, to show that a refused attempt neither binds the account nor
    // uses up the real token.
    EXPECT_EQ(post("panInit", Json {{"panType", "Baidu"}, {"access_token", "made-up"}})["status"], false);
    EXPECT_EQ(post("panInit", Json {{"panType", "Baidu"}, {"access_token", token}})["status"], true);
    EXPECT_EQ(get("getUserInfo?panType=Baidu")["data"]["baidu_name"], PanEndpoints::baiduAccountName);
    // A token binds once. The repeat is refused and leaves no second entry in acceptedSecrets().
    EXPECT_EQ(post("panInit", Json {{"panType", "Baidu"}, {"access_token", token}})["status"], false);
    EXPECT_EQ(pan.acceptedSecrets(), std::vector<std::string> {token});
}

TEST_F(FakePan, FoldersPageAndTheCloudOfPhonesHasTwoFoldersOfOneName)
{
    pan.setAccount("Baidu", PanAccount::bound);
    pan.setAccount("Mobile139", PanAccount::bound);
    const auto page = [&](int n) {
        return post("getDirList?panType=Baidu", Json {{"page", n}, {"size", 100}, {"dir", "/Big folder"}})["data"]["list"];
    };
    // Pages count from 0. With full pages 0 and 1 and 50 entries on page 2, the folder holds 250
    // entries, and a page past the end is an empty list rather than an error.
    EXPECT_EQ(page(0).size(), 100U);
    EXPECT_EQ(page(2).size(), 50U);
    EXPECT_EQ(page(3).size(), 0U);

    const Json top = post("getDirList?panType=Mobile139", Json {{"page", 0}, {"size", 100}, {"dir", "/"}})["data"]["list"];
    ASSERT_EQ(top[0]["file_name"], "Shows");
    // This cloud's folder is opened by its fs_id, not by a path. Only the id tells the outer
    // "Shows" from the one inside it.
    const Json inner = post("getDirList?panType=Mobile139",
        Json {{"page", 0}, {"size", 100}, {"dir", top[0]["fs_id"]}})["data"]["list"];
    EXPECT_EQ(inner[0]["file_name"], "Shows");
    EXPECT_EQ(inner[0]["isDir"], true);
    EXPECT_NE(inner[0]["fs_id"], top[0]["fs_id"]);

    // The listing that needs a bound account must now report the expired access by its own
    // message, not as an empty folder.
    pan.setAccount("Baidu", PanAccount::expired);
    EXPECT_EQ(post("getDirList?panType=Baidu", Json {{"page", 0}, {"size", 100}, {"dir", "/"}})["msg"],
        "INVALID_THIRD_PARTY_ACCESS");
}

TEST_F(FakePan, ImportsRunOnTheClockAndWriteIntoTheChosenFolder)
{
    pan.setAccount("Baidu", PanAccount::bound);
    // Two chosen ids become three tasks, because the folder b-films is unfolded into its two
    // files.
    importInto("/Imported", {"b-films", "b-broken"});
    const Json active = tasks("Active");
    ASSERT_EQ(active.size(), 3U); // Trip.mp4, Extras/clip.mp4, broken.bin
    EXPECT_EQ(get("getGlobalInfo?uname=u")["data"]["Baidu"]["runningNum"], 3);

    // Ten seconds of device time are enough for every task to end, either finished or failed.
    device.storage().clock().advance(10s);

    const Json finished = tasks("Finished");
    ASSERT_EQ(finished.size(), 2U);
    // The chosen folder keeps its own name and its subfolders below the target, so the files land
    // in /Imported/Films and /Imported/Films/Extras.
    EXPECT_TRUE(QFileInfo(device.rootPath() + QStringLiteral("/Imported/Films/Trip.mp4")).isFile());
    EXPECT_EQ(QFileInfo(device.rootPath() + QStringLiteral("/Imported/Films/Extras/clip.mp4")).size(), 2 * 1024 * 1024);
    const Json failed = tasks("Failed");
    ASSERT_EQ(failed.size(), 1U);
    EXPECT_EQ(failed[0]["status"], PanEndpoints::failedCode);
    // broken.bin was chosen itself, so it sits directly under the target with no folder between.
    EXPECT_EQ(failed[0]["dst_path"], "/Imported/broken.bin");

    // With an empty id list the flag picks the tasks. The failure happens on the first run only:
    // the retried task joins the two finished ones, which makes 3.
    EXPECT_EQ(post("startTasks", Json {{"panType", "Baidu"}, {"task_idL", Json::array()}, {"allFailedTasks", true}})["status"], true);
    device.storage().clock().advance(10s);
    EXPECT_EQ(tasks("Finished").size(), 3U);
}

TEST_F(FakePan, StoppedTasksWaitAndLentSlotsQueueTheRest)
{
    pan.setAccount("Baidu", PanAccount::bound);
    importInto("/", {"b-trip"});
    const auto id = tasks("Active")[0]["task_id"];
    post("stopTasks", Json {{"panType", "Baidu"}, {"task_idL", Json::array({id})}});
    EXPECT_EQ(tasks("Stopped")[0]["status"], PanEndpoints::stoppedCode);

    // With the slots lent, a restarted task must queue instead of run.
    pan.setSlotsLent(true);
    post("startTasks", Json {{"panType", "Baidu"}, {"task_idL", Json::array({id})}});
    // Twice the time that ended the imports in the test above, and the task is still waiting: time
    // alone does not move a queued task.
    device.storage().clock().advance(20s);
    const Json global = get("getGlobalInfo?uname=u")["data"];
    EXPECT_EQ(global["panTaskNum"], 3);
    EXPECT_EQ(global["Baidu"]["runningNum"], 0);
    EXPECT_EQ(global["Baidu"]["waitingNum"], 1);
    // No account was set for this cloud here, and the counters carry no entry for it.
    EXPECT_FALSE(global.contains("Mobile139"));

    post("removeTasks", Json {{"panType", "Baidu"}, {"task_idL", Json::array()}, {"allWaitingTasks", true}});
    EXPECT_TRUE(tasks("Active").empty());
}

TEST_F(FakePan, LimitsAndRefusals)
{
    pan.setAccount("Baidu", PanAccount::bound);
    pan.setTaskLimit(2);
    // Only two ids, but b-films alone stands for two files, so together with b-readme this asks
    // for more than the two tasks allowed.
    EXPECT_EQ(post("createDownloadTask?panType=Baidu",
                  Json {{"dst_dir", "/"}, {"pathInfoL", Json::array({Json {{"fs_id", "b-films"}}, Json {{"fs_id", "b-readme"}}})}})["msg"],
        "MSG_PAN_ERR");
    // The refusal stands until it is set to nullopt. While it stands the request must change
    // nothing, so the account stays bound.
    pan.setRefusal("panLogout", "MSG_INTERNAL_ERR");
    EXPECT_EQ(post("panLogout", Json {{"panType", "Baidu"}})["status"], false);
    EXPECT_EQ(pan.account("Baidu"), PanAccount::bound);
    pan.setRefusal("panLogout", std::nullopt);
    EXPECT_EQ(post("panLogout", Json {{"panType", "Baidu"}})["status"], true);
    EXPECT_EQ(pan.account("Baidu"), PanAccount::unbound);
    // The text command names no cloud and answers for Baidu.
    EXPECT_EQ(pan.command("pan expire"), "Baidu: expired");
}

} // namespace

#pragma once

#include "tests/support/fake_device/pan_cloud_tree.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class FakeDevice;
struct DeviceRequest;
struct DeviceAnswer;

// How the device holds a drive's authorisation.
enum class PanAccount {
    unbound, // getUserInfo answers MSG_PAN_NEED_LOGIN
    bound,
    expired, // the account is known, its listings (and the 139 drive's getUserInfo) answer INVALID_THIRD_PARTY_ACCESS
};

// The device's cloud-drive service ("/pan") on a fake device, for both drives ("Baidu" and
// "Mobile139"): accounts, a sign-in page of its own on the device's address whose button gives
// the application's link, folder trees, and import tasks that run on the device's clock and
// write their files into the chosen device folder. Safe to script from the test's thread while
// the device serves.
class PanEndpoints {
public:
    static constexpr const char* baidu = "Baidu";
    static constexpr const char* mobile139 = "Mobile139";
    static constexpr const char* baiduAccountName = "fake_baidu_user";
    static constexpr const char* mobileAccountNumber = "13800000000";
    // Task status codes: 10 can be started, 13 retried.
    static constexpr int waitingCode = 0;
    static constexpr int runningCode = 1;
    static constexpr int finishedCode = 2;
    static constexpr int stoppedCode = 10;
    static constexpr int failedCode = 13;
    static constexpr std::int64_t bytesPerSecond = 1024 * 1024;
    static constexpr int deviceSlots = 3;

    explicit PanEndpoints(FakeDevice& device);
    PanEndpoints(const PanEndpoints&) = delete;
    PanEndpoints& operator=(const PanEndpoints&) = delete;

    void setAccount(const std::string& panType, PanAccount account);
    PanAccount account(const std::string& panType) const;
    // While on, another account of the device takes all three task slots: this user's tasks wait.
    void setSlotsLent(bool lent);
    // The msg that refuses an endpoint ("panLogout", "createDownloadTask" ...); none: served.
    void setRefusal(const std::string& endpoint, std::optional<std::string> msg);
    // Live tasks (not finished) a drive may hold; more are refused with MSG_PAN_ERR.
    void setTaskLimit(int limit);
    // The link form the sign-in page's button leads to; its fragment or query follows.
    void setCallbackBase(std::string base);

    // The sign-in page of the newest getLoginUrl and the link its button gives; empty before.
    std::string latestLoginUrl() const;
    std::string latestCallbackLink() const;
    // The access tokens and uuids panInit accepted, in order (for checking that none leaks).
    std::vector<std::string> acceptedSecrets() const;

    // A "pan ..." line typed into the fake device program; the text to print back ("" when the
    // line is not one of these).
    std::string command(std::string_view line);
    static std::string helpText();

private:
    struct Task {
        std::int64_t id = 0;
        std::string panType;
        std::string dstPath; // the device path of the file it writes
        std::int64_t size = 0;
        std::int64_t curSize = 0;
        int code = waitingCode;
        bool breaks = false;
        std::int64_t updateMs = 0;
    };
    struct SignIn {
        std::string panType;
        std::string token; // Baidu's access token; the 139 cloud's uuid
    };

    void addRoutes();
    DeviceAnswer serve(std::string_view endpoint, const DeviceRequest& request);
    DeviceAnswer loginUrl(const std::string& panType);
    DeviceAnswer init(const std::string& panType, const nlohmann::ordered_json& body);
    DeviceAnswer dirList(const std::string& panType, const nlohmann::ordered_json& body);
    DeviceAnswer createTasks(const std::string& panType, const nlohmann::ordered_json& body);
    DeviceAnswer taskList(const std::string& panType, const DeviceRequest& request);
    DeviceAnswer changeTasks(std::string_view endpoint, const std::string& panType, const nlohmann::ordered_json& body);
    nlohmann::ordered_json globalInfo() const;
    std::string signInPage(const std::string& target) const;

    void advance(); // moves the tasks to the device's time; lock held
    void finish(Task& task);
    std::string updateTime(std::int64_t ms) const;
    std::string randomText() const;
    const PanCloudTree& treeOf(const std::string& panType) const;

    FakeDevice& device_;
    mutable std::mutex mutex_;
    PanCloudTree baiduTree_ = PanCloudTree::baidu();
    PanCloudTree mobileTree_ = PanCloudTree::mobile139();
    std::map<std::string, PanAccount> accounts_;
    std::map<std::string, std::string> refusals_;
    std::map<std::string, SignIn> pendingByState_; // state (Baidu) or uuid (139) -> sign-in
    std::vector<std::string> accepted_;
    std::vector<Task> tasks_;
    std::string callbackBase_ = "tarveloobrix://cloud/callback";
    std::string latestLoginUrl_;
    std::string latestLink_;
    std::int64_t nextId_ = 1;
    std::int64_t lastMs_ = 0;
    int taskLimit_ = 500;
    bool slotsLent_ = false;
};

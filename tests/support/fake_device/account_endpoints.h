#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FakeDevice;
class SentCodes;

// The signed-in user's own account on a fake device: nickname, password, avatar, the binding of
// a phone number, an e-mail address or a user name, their change, the device's messages and
// sign-out. Every change lands in the user record that "/user/getInfo" serves. Codes are those
// the fake cloud sent (SentCodes). Safe to script from the test's thread while the device serves.
class AccountEndpoints {
public:
    // The `msg` of the data of a change refused because another account of the device holds the
    // phone number or address.
    static constexpr const char* alreadyInThisNas = "Already in this nas";
    // ... and of one that names what the account already has.
    static constexpr const char* sameAsCurrent = "Same as the current one";
    static constexpr std::chrono::hours userNameChangePeriod {24 * 7};
    // Where the uploaded avatar is served: below the root, followed by a number.
    static constexpr const char* photoRoot = "/orvanas/user/photo";
    static constexpr const char* photoPath = "/orvanas/user/photo/";
    // The largest avatar the device takes.
    static constexpr std::size_t maxPhotoBytes = 8 * 1024 * 1024;

    using Now = std::function<std::chrono::system_clock::time_point()>;

    AccountEndpoints(FakeDevice& device, std::shared_ptr<SentCodes> codes);
    AccountEndpoints(const AccountEndpoints&) = delete;
    AccountEndpoints& operator=(const AccountEndpoints&) = delete;

    // The account's password as a sign-in sends it (the MD5 of the MD5); none: the account has
    // none, and any current password is taken. Starts as the device's `passwordMd5` option.
    void setSignInDigest(std::optional<std::string> digest);
    std::optional<std::string> signInDigest() const;
    // Phone numbers, addresses and user names held by other accounts of the device.
    void setTakenAccounts(std::set<std::string> accounts);
    // While on, "/user/accountBinding" answers MSG_OUTER_SERVICE_ERR (the cloud behind it failed).
    void setBindingServiceFails(bool fails);
    // The clock of the user-name rule (default: the system's).
    void setNow(Now now);
    // The messages of "/misc/getMessageList".
    void setMessages(nlohmann::ordered_json messages);
    // `count` messages "Message <n>" with a body each.
    void setMessageCount(int count);
    // Called when "/user/logout" arrives, on the server's thread; its texts are kept in order.
    void setLogoutWitness(std::function<std::string()> witness);
    std::vector<std::string> logoutWitnesses() const;
    // The bytes of the newest avatar uploaded; empty before the first.
    std::string photo() const;

private:
    void addRoutes(FakeDevice& device);

    FakeDevice& device_;
    std::shared_ptr<SentCodes> codes_;
    mutable std::mutex mutex_;
    std::optional<std::string> signInDigest_;
    std::set<std::string> taken_;
    bool bindingServiceFails_ = false;
    Now now_;
    std::optional<std::chrono::system_clock::time_point> userNameChanged_;
    nlohmann::ordered_json messages_ = nlohmann::ordered_json::array();
    std::function<std::string()> logoutWitness_;
    std::vector<std::string> logoutWitnesses_;
    std::string photo_;
    std::string photoType_;
    int photos_ = 0;
};

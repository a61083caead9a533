#pragma once

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <functional>
#include <mutex>
#include <string>

class FakeDevice;

// The device's accounts as its administrator manages them on a fake device: the list, a new
// account by user name, phone or e-mail, disabling, enabling, removal and the remark. Disabling,
// enabling and removal want the administrator's password digest (MD5 applied once) in `pwd_md5`,
// and take none only after a sign-in with a code. A disabled account can be removed from the
// next local midnight after its disabling on, by the device's clock. Safe to script from the
// test's thread while the device serves.
class MemberEndpoints {
public:
    // The administrator's password of the trials by hand.
    static constexpr const char* demoAdminPassword = "Admin2026";
    static constexpr const char* duplicateUser = "MSG_DUPLICATE_USER";
    static constexpr const char* invalidPwd = "MSG_INVALID_PWD";
    static constexpr const char* removeForbid = "MSG_REMOVEUSER_FORBID";
    static constexpr const char* removeNotYet = "MSG_REMOVEUSER_FORBID_NOTTIME";
    static constexpr const char* userNotFound = "MSG_USER_NOTFOUND";
    // How the device writes `create_time` and `forbid_time`.
    static inline const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

    // The device's local time; its time zone decides where midnight falls.
    using Now = std::function<QDateTime()>;

    explicit MemberEndpoints(FakeDevice& device);
    MemberEndpoints(const MemberEndpoints&) = delete;
    MemberEndpoints& operator=(const MemberEndpoints&) = delete;

    // The records of "/user/getUserList", in order (the administrator among them).
    void setMembers(nlohmann::ordered_json members);
    nlohmann::ordered_json members() const;
    // One record by its `name`; null when there is none.
    nlohmann::ordered_json member(const std::string& name) const;
    // The administrator and one account of each kind the page tells apart: inactive, normal,
    // disabled today and yesterday (by the device's clock), phone-only, e-mail-only and
    // user-name accounts.
    void seedDemo();
    // The digest that proves the administrator's password; starts as that of demoAdminPassword.
    void setAdminPasswordMd5(std::string digest);
    // After a sign-in with a code no password is asked for.
    void setCodeSignIn(bool codeSignIn);
    void setNow(Now now);

    // The first moment at which an account disabled at `forbidTime` (device time) may go.
    static QDateTime releaseMoment(const QDateTime& forbidTime);

private:
    void addRoutes(FakeDevice& device);
    // Null when `body` proves the administrator, else the refusal's code.
    const char* refusal(const nlohmann::ordered_json& body) const;
    // The index of the account that `body` names (`uname` first, then `phone_no`), or -1.
    int find(const nlohmann::ordered_json& body) const;
    QDateTime now() const;

    mutable std::mutex mutex_;
    nlohmann::ordered_json members_ = nlohmann::ordered_json::array();
    std::string adminDigest_;
    bool codeSignIn_ = false;
    Now now_;
    int nextId_ = 1010;
};

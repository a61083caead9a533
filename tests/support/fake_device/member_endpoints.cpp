/*
 * Keeps the user accounts of a fake device as a JSON array and serves the routes that list, add,
 * disable, enable, remove and rename them. The mutex guards the array, the administrator's digest,
 * the sign-in mode and the clock, which tests can change while requests run. A changing handler
 * checks the body first, then takes the lock and keeps it from the lookup to the change.
 * Disabling, enabling and removing check the password before the member is looked up. The handlers
 * capture `this`, so the object must outlive the device's use of its routes.
 */
#include "tests/support/fake_device/member_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QTimeZone>

namespace {

using Json = nlohmann::ordered_json;

// Also gives an empty string for a record that is no object, since find then returns end. Tests
// can therefore set malformed members without making a lookup throw.
std::string textOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Gives 32 lower-case hex digits. Digests are compared as text, so the same digest in upper case
// doesn't match.
std::string md5Hex(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toStdString();
}

std::string timeText(const QDateTime& time)
{
    return time.toString(MemberEndpoints::timeFormat).toStdString();
}

// Starts from a full set of defaults so that each record has all the keys, then lets `fields`
// overwrite them. A member is thus in status 5 and no administrator unless `fields` says
// otherwise.
Json makeMember(const std::string& name, Json fields)
{
    Json record {{"name", name}, {"user_name", ""}, {"phone", ""}, {"phone_name", ""}, {"email", ""},
        {"memo_name", ""}, {"profile_photo", ""}, {"create_time", "2026-03-01 09:30:00"}, {"is_admin", false},
        {"status", 5}, {"forbid_time", ""}, {"used_mbytes", 0}};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        record[it.key()] = it.value();
    }
    return record;
}

bool isAdmin(const Json& record)
{
    const auto found = record.find("is_admin");
    return found != record.end() && found->is_boolean() && found->get<bool>();
}

// The -1 for a missing or non-integer status equals none of the states the handlers test for, so
// such a member can be neither disabled, enabled nor removed.
int statusOf(const Json& record)
{
    const auto found = record.find("status");
    return found != record.end() && found->is_number_integer() ? found->get<int>() : -1;
}

std::optional<Json> objectBody(const DeviceRequest& request)
{
    std::optional<Json> body = request.request.jsonBody();
    if (!body || !body->is_object()) {
        return std::nullopt;
    }
    return body;
}

} // namespace

MemberEndpoints::MemberEndpoints(FakeDevice& device)
    : adminDigest_(md5Hex(demoAdminPassword))
    , now_([] { return QDateTime::currentDateTime(); })
{
    // The administrator becomes the first record, the one seedDemo carries over. No lock is
    // needed, as the routes are added afterwards.
    const std::string admin = device.options().uname.toStdString();
    members_.push_back(makeMember(admin, Json {{"user_name", device.options().userName.toStdString()}, {"is_admin", true},
        {"memo_name", ""}, {"used_mbytes", 20480}}));
    addRoutes(device);
}

// Anything but an array becomes an empty list, so the loops over the members always have an array
// to walk.
void MemberEndpoints::setMembers(Json members)
{
    const std::lock_guard lock(mutex_);
    members_ = members.is_array() ? std::move(members) : Json::array();
}

Json MemberEndpoints::members() const
{
    const std::lock_guard lock(mutex_);
    return members_;
}

// Returns a copy, or a null value for an unknown name; later changes don't show in it.
Json MemberEndpoints::member(const std::string& name) const
{
    const std::lock_guard lock(mutex_);
    for (const Json& record : members_) {
        if (textOf(record, "name") == name) {
            return record;
        }
    }
    return nullptr;
}

void MemberEndpoints::seedDemo()
{
    const std::lock_guard lock(mutex_);
    // One reading of the clock for the whole set, so the two disabled members lie exactly one day
    // apart.
    const QDateTime at = now();
    // Keeps whatever record comes first, with its changes, and makes up an administrator only for
    // an empty list.
    Json admin = members_.empty() ? makeMember("U1000", Json {{"is_admin", true}}) : members_.front();
    // The set covers each outcome of a removal: U1002 can go at once, U1003 was disabled today and
    // has to wait, U1004 was disabled yesterday and can go, and the active ones are refused.
    members_ = Json::array({admin,
        makeMember("U1001", Json {{"user_name", "familyshare"}, {"memo_name", "Living room"}, {"used_mbytes", 5120}}),
        makeMember("U1002", Json {{"phone", "+8613800138001"}, {"phone_name", "13800138001"}, {"status", 0}}),
        makeMember("U1003", Json {{"phone", "+8613800138002"}, {"phone_name", "13800138002"}, {"status", 10},
            {"forbid_time", timeText(at)}, {"used_mbytes", 1536}}),
        makeMember("U1004", Json {{"email", "grandma@example.com"}, {"status", 10},
            {"forbid_time", timeText(at.addDays(-1))}, {"used_mbytes", 300}}),
        makeMember("U1005", Json {{"email", "kid@example.com"}, {"memo_name", "Kid"}, {"used_mbytes", 12}}),
        makeMember("U1006", Json {{"user_name", "guestroom"}, {"phone", "+12025550143"}, {"phone_name", "2025550143"},
            {"email", "guest@example.com"}, {"used_mbytes", 870}})});
}

// Takes the digest itself, not the password; it must be in lower case to match what md5Hex would
// give.
void MemberEndpoints::setAdminPasswordMd5(std::string digest)
{
    const std::lock_guard lock(mutex_);
    adminDigest_ = std::move(digest);
}

void MemberEndpoints::setCodeSignIn(bool codeSignIn)
{
    const std::lock_guard lock(mutex_);
    codeSignIn_ = codeSignIn;
}

// The clock is called with the lock held, so it must not call back into a method that locks: the
// mutex isn't recursive.
void MemberEndpoints::setNow(Now now)
{
    const std::lock_guard lock(mutex_);
    now_ = std::move(now);
}

// Doesn't lock; the callers already hold the mutex that guards `now_`.
QDateTime MemberEndpoints::now() const
{
    return now_();
}

// Midnight after the day of disabling, in the same time zone, not 24 hours later. Disabled on 1
// March at 09:30 or at 23:59, a member can be removed from 2 March 00:00 on.
QDateTime MemberEndpoints::releaseMoment(const QDateTime& forbidTime)
{
    return QDateTime(forbidTime.date().addDays(1), QTime(0, 0), forbidTime.timeZone());
}

// Returns the error to answer with, or null when the request may go on. A missing password passes
// only in code sign-in mode, but one that is given must match in either mode. The lock must be
// held.
const char* MemberEndpoints::refusal(const Json& body) const
{
    const std::string given = textOf(body, "pwd_md5");
    if (given.empty()) {
        return codeSignIn_ ? nullptr : invalidPwd;
    }
    return given == adminDigest_ ? nullptr : invalidPwd;
}

// A non-empty `uname` decides alone, and `phone_no` is then ignored; otherwise `phone_no` is
// compared with both phone and email. Gives the first match or -1. The index holds only while the
// caller keeps the lock.
int MemberEndpoints::find(const Json& body) const
{
    const std::string uname = textOf(body, "uname");
    const std::string phone = textOf(body, "phone_no");
    for (std::size_t index = 0; index < members_.size(); ++index) {
        const Json& record = members_[index];
        const bool named = !uname.empty() && textOf(record, "name") == uname;
        const bool byPhone = uname.empty() && !phone.empty()
            && (textOf(record, "phone") == phone || textOf(record, "email") == phone);
        if (named || byPhone) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

void MemberEndpoints::addRoutes(FakeDevice& device)
{
    // members() takes the lock itself, so this handler must not hold it.
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/user/getUserList")),
        [this](const DeviceRequest&) { return DeviceEnvelope::success(members()); });

    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/addUser")),
        [this](const DeviceRequest& request) {
            const std::optional<Json> body = objectBody(request);
            // Only the length of an MD5 hex digest is checked here; the value isn't compared with
            // the administrator's.
            if (!body || textOf(*body, "pwd_md5").size() != 32) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            const std::string userName = textOf(*body, "user_name");
            const std::string phone = textOf(*body, "phone_no");
            const std::string email = textOf(*body, "email");
            // Exactly one of user name, phone and email has to be given; none or two are both
            // refused.
            const int kinds = int(!userName.empty()) + int(!phone.empty()) + int(!email.empty());
            if (kinds != 1) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            const std::lock_guard lock(mutex_);
            // The lock spans this search and the push_back below, so two requests at once can't
            // both add the same user. The empty-string tests keep unused fields from matching each
            // other.
            for (const Json& record : members_) {
                if ((!userName.empty() && textOf(record, "user_name") == userName)
                    || (!phone.empty() && textOf(record, "phone") == phone)
                    || (!email.empty() && textOf(record, "email") == email)) {
                    return DeviceEnvelope::failure(duplicateUser);
                }
            }
            const std::string name = "U" + std::to_string(nextId_++);
            std::string national = phone;
            // Drops the three characters of `+86`; a number with another prefix keeps its full
            // form.
            if (phone.rfind("+86", 0) == 0) {
                national = phone.substr(3);
            }
            // A member added by user name starts in status 5, one added by phone or email in
            // status 0, which neither forbidUser nor deForbidUser accepts.
            members_.push_back(makeMember(name, Json {{"user_name", userName}, {"phone", phone},
                {"phone_name", phone.empty() ? std::string() : national}, {"email", email},
                {"memo_name", textOf(*body, "memo")}, {"create_time", timeText(now())},
                {"status", userName.empty() ? 0 : 5}}));
            return DeviceEnvelope::success(Json {{"msg", ""}, {"display_phone_name", national}});
        });

    // Builds the handler for one direction of the change. The inner lambda copies `from` and `to`,
    // as it outlives this call.
    const auto changeStatus = [this](int from, int to) {
        return [this, from, to](const DeviceRequest& request) {
            const std::optional<Json> body = objectBody(request);
            if (!body) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            const std::lock_guard lock(mutex_);
            // The password comes before the lookup, so a wrong one gives the same answer for known
            // and unknown users.
            if (const char* refused = refusal(*body)) {
                return DeviceEnvelope::failure(refused);
            }
            const int index = find(*body);
            if (index < 0) {
                return DeviceEnvelope::failure(userNotFound);
            }
            Json& record = members_[static_cast<std::size_t>(index)];
            // Repeating a request fails: after the first forbidUser the status is 10, no longer
            // the 5 it starts from.
            if (isAdmin(record) || statusOf(record) != from) {
                return DeviceEnvelope::failure(DeviceCodes::permissionError);
            }
            record["status"] = to;
            // Records the moment of disabling, which removeUser reads back, and empties it again
            // on enabling.
            record["forbid_time"] = to == 10 ? timeText(now()) : std::string();
            return DeviceEnvelope::success(nullptr);
        };
    };
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/forbidUser")), changeStatus(5, 10));
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/deForbidUser")), changeStatus(10, 5));

    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/removeUser")),
        [this](const DeviceRequest& request) {
            const std::optional<Json> body = objectBody(request);
            if (!body) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            const std::lock_guard lock(mutex_);
            if (const char* refused = refusal(*body)) {
                return DeviceEnvelope::failure(refused);
            }
            const int index = find(*body);
            if (index < 0) {
                return DeviceEnvelope::failure(userNotFound);
            }
            const Json& record = members_[static_cast<std::size_t>(index)];
            const int status = statusOf(record);
            // An active member has to be disabled first; status 0 may be removed without waiting.
            if (isAdmin(record) || (status != 0 && status != 10)) {
                return DeviceEnvelope::failure(removeForbid);
            }
            if (status == 10) {
                const QDateTime nowHere = now();
                QDateTime disabled = QDateTime::fromString(QString::fromStdString(textOf(record, "forbid_time")), timeFormat);
                // The text carries no zone of its own here, so the clock's zone is put on it with
                // the date and time unchanged. Otherwise a test clock in another zone would shift
                // the midnight.
                disabled.setTimeZone(nowHere.timeZone());
                // An empty or unreadable time counts as not yet due, so the member stays.
                if (!disabled.isValid() || nowHere < releaseMoment(disabled)) {
                    return DeviceEnvelope::failure(removeNotYet);
                }
            }
            members_.erase(members_.begin() + index);
            return DeviceEnvelope::success(nullptr);
        });

    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/modifyUserMemo")),
        [this](const DeviceRequest& request) {
            const std::optional<Json> body = objectBody(request);
            // An empty memo is a bad request, so this route can change a memo but not clear it. No
            // password is asked for, and the administrator's own memo can be changed too.
            if (!body || textOf(*body, "memo").empty()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            const std::lock_guard lock(mutex_);
            const int index = find(*body);
            if (index < 0) {
                return DeviceEnvelope::failure(userNotFound);
            }
            members_[static_cast<std::size_t>(index)]["memo_name"] = textOf(*body, "memo");
            return DeviceEnvelope::success(nullptr);
        });
}

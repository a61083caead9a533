/*
 * Answers a fake device's account requests from state that a test can script. The constructor
 * registers the handlers with the device; a handler for a change checks the request, then the
 * scripted state where it has a rule for it, and writes to the device's user record last, so a
 * refused change leaves that record as it was. Setters and handlers share the members through
 * `mutex_`, which is not recursive, so code that runs while it is held must not call back into the
 * public methods here. The handlers keep `this`, so the object has to live as long as the device
 * may call them.
 */
#include "tests/support/fake_device/account_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/sent_codes.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <cctype>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* invalidPwd = "MSG_INVALID_PWD";
constexpr const char* duplicateUser = "MSG_DUPLICATE_USER";
// Shared by three refusals: a failing binding service, an account held by somebody else, and one
// that equals the current value. The `msg` in the data tells them apart.
constexpr const char* outerServiceError = "MSG_OUTER_SERVICE_ERR";
constexpr const char* captchaError = "MSG_CAPTCHA_ERR";
constexpr const char* modifyFrequently = "MSG_ACCOUNT_MODIFY_FREQUENTLY";

// A missing key, a value of another type and an empty text all come back as "", so callers test
// for empty once and need no separate type check.
std::string textOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string md5Hex(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toStdString();
}

// Lower case only, as md5Hex() writes it: the text itself is hashed again, so "AB..." and "ab..."
// would give different digests for the same password.
bool isDigest(const std::string& text)
{
    return text.size() == 32
        && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool isUserName(const std::string& text)
{
    // Six to twenty characters, so "abcde" fails and "abcdef" passes. The cast matters:
    // std::isalnum is undefined for a negative char, which bytes of UTF-8 text can be.
    return text.size() >= 6 && text.size() <= 20
        && std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A refusal whose data carries the device's reason in `msg`, as the account changes answer.
DeviceAnswer refusedWith(const char* code, const std::string& reason)
{
    DeviceAnswer answer;
    answer.body = DeviceEnvelope::text(DeviceEnvelope::make(false, code, Json {{"msg", reason}}));
    return answer;
}

// The body as a JSON object, or none.
std::optional<Json> objectBody(const DeviceRequest& request)
{
    std::optional<Json> body = request.request.jsonBody();
    // An array or a plain value is valid JSON too, but has no fields to read, so it counts as no
    // body.
    if (!body || !body->is_object()) {
        return std::nullopt;
    }
    return body;
}

std::string imageType(const std::string& bytes)
{
    // rfind with position 0 can match only at the start, which makes it a prefix test that does
    // not search the rest of the photo.
    if (bytes.rfind("\x89PNG", 0) == 0) {
        return "image/png";
    }
    if (bytes.rfind("\xFF\xD8", 0) == 0) {
        return "image/jpeg";
    }
    // The four bytes shared by "GIF87a" and "GIF89a".
    if (bytes.rfind("GIF8", 0) == 0) {
        return "image/gif";
    }
    return "application/octet-stream";
}

} // namespace

AccountEndpoints::AccountEndpoints(FakeDevice& device, std::shared_ptr<SentCodes> codes)
    : device_(device)
    , codes_(std::move(codes))
    , now_([] { return std::chrono::system_clock::now(); })
{
    // With an empty option the digest stays none and the account starts without a password. The
    // write takes no lock because no route that could read it exists yet.
    if (!device.options().passwordMd5.isEmpty()) {
        signInDigest_ = device.options().passwordMd5.toStdString();
    }
    setMessageCount(3);
    // Last, since a request can reach the handlers once they are registered, and they read the
    // state set above.
    addRoutes(device);
}

void AccountEndpoints::setSignInDigest(std::optional<std::string> digest)
{
    const std::lock_guard lock(mutex_);
    signInDigest_ = std::move(digest);
}

std::optional<std::string> AccountEndpoints::signInDigest() const
{
    const std::lock_guard lock(mutex_);
    return signInDigest_;
}

void AccountEndpoints::setTakenAccounts(std::set<std::string> accounts)
{
    const std::lock_guard lock(mutex_);
    taken_ = std::move(accounts);
}

void AccountEndpoints::setBindingServiceFails(bool fails)
{
    const std::lock_guard lock(mutex_);
    bindingServiceFails_ = fails;
}

// The function must hold a callable, and it runs while `mutex_` is held, so it must not use this
// object.
void AccountEndpoints::setNow(Now now)
{
    const std::lock_guard lock(mutex_);
    now_ = std::move(now);
}

void AccountEndpoints::setMessages(Json messages)
{
    const std::lock_guard lock(mutex_);
    messages_ = std::move(messages);
}

void AccountEndpoints::setMessageCount(int count)
{
    // Built in a local array and handed over whole, so a request sees either the old list or the
    // new one. A count of zero or less gives an empty list.
    Json messages = Json::array();
    for (int index = 1; index <= count; ++index) {
        messages.push_back(Json {{"title", "Message " + std::to_string(index)},
            {"body", "The device reports event " + std::to_string(index) + "."}});
    }
    setMessages(std::move(messages));
}

void AccountEndpoints::setLogoutWitness(std::function<std::string()> witness)
{
    const std::lock_guard lock(mutex_);
    logoutWitness_ = std::move(witness);
}

std::vector<std::string> AccountEndpoints::logoutWitnesses() const
{
    const std::lock_guard lock(mutex_);
    return logoutWitnesses_;
}

std::string AccountEndpoints::photo() const
{
    const std::lock_guard lock(mutex_);
    return photo_;
}

void AccountEndpoints::addRoutes(FakeDevice& device)
{
    // `device` is captured by reference, which is enough: `post` is used only during this call,
    // while the handlers it passes on capture what they need themselves.
    const auto post = [&device](const char* path, RouteHandler handler) {
        device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath(path)), std::move(handler));
    };

    // The record the changes land in, served again here so that it answers before any route a
    // test added for the whole "/user" family.
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/user/getInfo")),
        [this](const DeviceRequest&) { return DeviceEnvelope::success(device_.userRecord()); });

    // Takes no lock, since it touches nothing that `mutex_` guards.
    post("/user/modifyNickname", [this](const DeviceRequest& request) {
        const std::optional<Json> body = objectBody(request);
        const std::string name = body ? textOf(*body, "nick_name") : std::string();
        if (name.empty()) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        device_.setUserRecordEntries(Json {{"nick_name", name}});
        return DeviceEnvelope::success(Json::object());
    });

    post("/user/modifyPwd", [this](const DeviceRequest& request) {
        const std::optional<Json> body = objectBody(request);
        const std::string next = body ? textOf(*body, "new_pwd_md5") : std::string();
        if (!isDigest(next)) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        const std::lock_guard lock(mutex_);
        // The stored digest is the MD5 of the hex text a client sends, so the old password is
        // hashed once more before the comparison. Without a stored digest the comparison is
        // skipped and any old password, even a missing one, passes.
        if (signInDigest_ && md5Hex(textOf(*body, "old_pwd_md5")) != *signInDigest_) {
            return DeviceEnvelope::failure(invalidPwd);
        }
        // Hashed the same way as above, so that the next change can send this `new_pwd_md5` as its
        // `old_pwd_md5` and match.
        signInDigest_ = md5Hex(next);
        device_.setUserRecordEntries(Json {{"havePwd", true}});
        return DeviceEnvelope::success(Json::object());
    });

    post("/user/accountBinding", [this](const DeviceRequest& request) {
        const std::optional<Json> body = objectBody(request);
        if (!body) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        const std::string kind = textOf(*body, "addType");
        const std::lock_guard lock(mutex_);
        // Tested before `addType` is looked at, so while the service fails even an unknown kind
        // gets this answer.
        if (bindingServiceFails_) {
            return refusedWith(outerServiceError, "outer service failed");
        }
        if (kind == "addUserName") {
            const std::string name = textOf(*body, "user_name");
            if (!isUserName(name)) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            if (taken_.count(name) != 0) {
                return DeviceEnvelope::failure(duplicateUser);
            }
            // Binding a name leaves `userNameChanged_` alone, so it does not start the waiting
            // period of "/user/modifyUserName".
            device_.setUserRecordEntries(Json {{"user_name", name}});
            return DeviceEnvelope::success(Json::object());
        }
        const bool phone = kind == "addPhone";
        if (!phone && kind != "addEMail") {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        const std::string account = textOf(*body, phone ? "phone" : "email");
        if (account.empty()) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        // The code is tested before the account is looked up among the taken ones, so a wrong code
        // for a taken number answers with the captcha error. Without a SentCodes object no code is
        // accepted.
        if (!codes_ || !codes_->accepts(account, textOf(*body, "captcha"))) {
            return DeviceEnvelope::failure(captchaError);
        }
        if (taken_.count(account) != 0) {
            return DeviceEnvelope::failure(duplicateUser);
        }
        if (phone) {
            Json entries {{"phone", account}};
            // An existing `phone_name` is kept; only an empty or missing one is filled with the
            // number.
            if (textOf(device_.userRecord(), "phone_name").empty()) {
                entries["phone_name"] = account;
            }
            device_.setUserRecordEntries(std::move(entries));
        } else {
            device_.setUserRecordEntries(Json {{"email", account}});
        }
        return DeviceEnvelope::success(Json::object());
    });

    // The change of the phone number or the e-mail address the account signs in with.
    const auto change = [this](const DeviceRequest& request, bool phone) {
        const std::optional<Json> body = objectBody(request);
        // The phone number is named `phone_no` here but `phone` in "/user/accountBinding"; the
        // address is `email` in both.
        const std::string account = body ? textOf(*body, phone ? "phone_no" : "email") : std::string();
        if (account.empty()) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        const std::lock_guard lock(mutex_);
        if (!codes_ || !codes_->accepts(account, textOf(*body, "captcha"))) {
            return DeviceEnvelope::failure(captchaError);
        }
        // Comes before the comparison with the current value: an account that is both taken and
        // the user's own is answered with `alreadyInThisNas`.
        if (taken_.count(account) != 0) {
            return refusedWith(outerServiceError, alreadyInThisNas);
        }
        if (textOf(device_.userRecord(), phone ? "phone" : "email") == account) {
            return refusedWith(outerServiceError, sameAsCurrent);
        }
        if (phone) {
            // Unlike a first binding, a change overwrites `phone_name` too, whatever it held.
            device_.setUserRecordEntries(
                Json {{"phone", account}, {"phone_name", account}, {"display_phone_name", account}});
        } else {
            device_.setUserRecordEntries(Json {{"email", account}});
        }
        return DeviceEnvelope::success(Json {{"msg", ""}, {"display_phone_name", phone ? account : std::string()}});
    };
    post("/user/modifyPhoneNo", [change](const DeviceRequest& request) { return change(request, true); });
    post("/user/modifyEMail", [change](const DeviceRequest& request) { return change(request, false); });

    post("/user/modifyUserName", [this](const DeviceRequest& request) {
        const std::optional<Json> body = objectBody(request);
        const std::string name = body ? textOf(*body, "user_name") : std::string();
        if (!isUserName(name)) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        const std::lock_guard lock(mutex_);
        // Tested before the waiting period, so a taken name is reported as a duplicate even when
        // no change would be allowed yet.
        if (taken_.count(name) != 0) {
            return DeviceEnvelope::failure(duplicateUser);
        }
        const auto now = now_();
        // Strictly less, so a change exactly 168 hours after the last one passes, and one at 167
        // hours is refused. The first change has no predecessor and passes.
        if (userNameChanged_ && now - *userNameChanged_ < userNameChangePeriod) {
            return DeviceEnvelope::failure(modifyFrequently);
        }
        // Set only for an accepted change; a refused attempt does not make the wait longer.
        userNameChanged_ = now;
        device_.setUserRecordEntries(Json {{"user_name", name}});
        return DeviceEnvelope::success(Json {{"msg", ""}, {"display_phone_name", ""}});
    });

    post("/user/uploadPhoto", [this](const DeviceRequest& request) {
        const std::string& bytes = request.request.body;
        if (bytes.empty() || bytes.size() > maxPhotoBytes) {
            return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
        }
        const std::lock_guard lock(mutex_);
        photo_ = bytes;
        photoType_ = imageType(bytes);
        ++photos_;
        // The counter gives each upload its own address: the first ends in "/1", the second in
        // "/2". A client that caches by address therefore loads the new avatar.
        device_.setUserRecordEntries(Json {{"profile_photo", std::string(photoPath) + std::to_string(photos_)}});
        return DeviceEnvelope::success(Json::object());
    });

    // The number in the path is not read: any address below the root answers with the newest
    // photo, older numbers included.
    device.addRoute(HttpMethod::get, PathPattern::under(photoRoot),
        [this](const DeviceRequest&) {
            const std::lock_guard lock(mutex_);
            if (photo_.empty()) {
                return DeviceEnvelope::failure(DeviceCodes::notFound, 404);
            }
            DeviceAnswer answer;
            answer.contentType = photoType_;
            answer.body = photo_;
            return answer;
        },
        RouteOptions {.access = RouteAccess::session, .refusalStatus = 403});

    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getMessageList")),
        [this](const DeviceRequest& request) {
            const auto number = [&request](const char* key, long long fallback) {
                const std::optional<std::string> value = request.request.queryValue(key);
                try {
                    // std::stoll throws for text that is no number or is out of range, which gives
                    // the fallback. Trailing text is ignored, so "12abc" reads as 12.
                    return value ? std::stoll(*value) : fallback;
                } catch (const std::exception&) {
                    return fallback;
                }
            };
            const long long page = std::max(0LL, number("page", 0));
            const long long size = std::max(0LL, number("size", 20));
            const std::lock_guard lock(mutex_);
            Json list = Json::array();
            const auto total = static_cast<long long>(messages_.size());
            // Pages count from 0. With three messages and size 2, page 0 gives indexes 0 and 1,
            // page 1 gives index 2, and page 2 starts at 4 and gives an empty list. A size of 0 is
            // an empty list as well.
            for (long long index = page * size; index < total && index < (page + 1) * size; ++index) {
                list.push_back(messages_[static_cast<std::size_t>(index)]);
            }
            return DeviceEnvelope::success(std::move(list));
        });

    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/user/logout")),
        [this](const DeviceRequest&) {
            // Copied under the lock and called after its release, so that the witness may take its
            // time or read this object's state; calling it under `mutex_` would lock up in the
            // second case.
            std::function<std::string()> witness;
            {
                const std::lock_guard lock(mutex_);
                witness = logoutWitness_;
            }
            const std::string seen = witness ? witness() : std::string();
            {
                const std::lock_guard lock(mutex_);
                // One entry for each sign-out, with an empty text when no witness is set, so the
                // length of the list counts the sign-outs.
                logoutWitnesses_.push_back(seen);
            }
            return DeviceEnvelope::success(Json::object());
        },
        RouteOptions {.access = RouteAccess::open});
}
